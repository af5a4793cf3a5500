// The pause dialog over a dimmed battlefield, as the battle scene shows it, in both languages: its wood
// frame, its title ribbon in the game's language and three buttons on the page; only a finished touch acts.
#include <gtest/gtest.h>

#include <string>

#include "battle/BattleLayer.h"
#include "battle/Lane.h"
#include "battle/MainGame.h"
#include "battle/PauseLayer.h"
#include "battle/Unit.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "game/look/BattleLookFixture.h"

namespace {

using look::inside;
using look::overlap;
using look::worldRect;

// About half of 255, so the battlefield still shows through the black.
constexpr std::uint8_t kDimmerOpacity = 128;
// In their order on the page from left to right, which the layout test relies on.
constexpr const char* kButtons[] = {PauseLayer::QUIT_NAME, PauseLayer::RESTART_NAME, PauseLayer::RESUME_NAME};

class PauseLayerLookTest : public BattleLookTest {
  protected:
    /// A three-lane battlefield with a few units, and over it the dialog centred on the screen with its
    /// dimmer, as the battle scene builds and shows it.
    void showDialog() {
        // The field comes first, since the units below are raised in its lanes.
        buildField(MainGame::PVE_TYPE_THREE_LANES);
        raise(lanes()[0], Unit::UNIT_CAMP_FOOTMAN, 0, false, 420);
        raise(lanes()[1], Unit::UNIT_CAMP_SHOOTER, 0, false, 380);
        raise(lanes()[1], Unit::UNIT_CAMP_FOOTMAN, 1, true, 760);
        raise(lanes()[2], Unit::UNIT_CAMP_RIDER, 0, true, 820);
        dialog = PauseLayer::create(PauseLayer::PAUSE_LAYER_BATTLE);
        ASSERT_NE(dialog, nullptr);
        const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
        const eng::Size size = dialog->getContentSize();
        // Half of the space left over on each side centres the dialog.
        dialog->setPosition((visible.width - size.width) / 2, (visible.height - size.height) / 2);
        eng::LayerColor* dimmer =
            eng::LayerColor::create(eng::Color4B{0, 0, 0, 255}, visible.width, visible.height);
        dimmer->setOpacity(kDimmerOpacity);
        // A child's position counts from its parent, so the negated one brings the dimmer back to
        // the screen's corner: with the dialog at (400, 200) it sits at (-400, -200).
        dimmer->setPosition(-dialog->getPosition());
        // Below zero, the dimmer is drawn behind the dialog's own parts but still over the
        // battlefield.
        dialog->addChild(dimmer, -1);
        show(dialog, MainGame::kPauseLayerZ);
        run(0.1f);
    }
    /// The wood frame the dialog puts behind its buttons.
    [[nodiscard]] eng::Rect frame() const {
        // A missing frame is reported without ending the test, because a fatal assertion cannot be
        // used in a function that returns a value. The empty rectangle then fails the size check
        // too.
        const eng::Node* backdrop = find("small_dlg_bg_2.png");
        EXPECT_NE(backdrop, nullptr);
        return backdrop ? worldRect(backdrop) : eng::Rect{};
    }

    // Set anew by each showDialog, so a pointer kept from the previous language must not be used.
    PauseLayer* dialog = nullptr;
};

TEST_F(PauseLayerLookTest, ButtonsSitOnThePageUnderTheTitleInBothLanguages) {
    for (const char* language : {"en", "zh"}) {
        start(language);
        showDialog();
        const eng::Rect box = frame();
        EXPECT_NEAR(box.size.width, 520, 40) << language;
        const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
        EXPECT_NEAR(box.getMidX(), visible.width / 2, 1) << "centred";
        EXPECT_NEAR(box.getMidY(), visible.height / 2, 1) << "centred";

        // The std::string makes this a comparison of the text; two plain char pointers would be
        // compared by address.
        const eng::Node* title =
            find(language == std::string("en") ? "en_pause_title_text.png" : "pause_title_text.png");
        ASSERT_NE(title, nullptr) << language;
        const eng::Rect ribbon = worldRect(title);
        // Both checks together put the edge inside the ribbon: its bottom lies below the edge and
        // its top above it.
        EXPECT_LT(ribbon.getMinY(), box.getMaxY()) << "the ribbon lies across the frame's top edge";
        EXPECT_GT(ribbon.getMaxY(), box.getMaxY());
        // Starts empty at the origin, so the first button only has to begin right of 0; each later
        // one has to begin right of the one before it.
        eng::Rect previous{};
        for (const char* name : kButtons) {
            const eng::Node* node = find(name);
            ASSERT_NE(node, nullptr) << name;
            const eng::Rect button = worldRect(node);
            EXPECT_TRUE(inside(button, box)) << name;
            EXPECT_FALSE(overlap(button, ribbon)) << name;
            EXPECT_GT(button.getMinX(), previous.getMaxX()) << name << " stands apart, left to right";
            EXPECT_NEAR(button.getMidY(), box.getMidY(), 15) << name << " on the middle of the page";
            previous = button;
        }
        shot("pause_dialog");
    }
}

TEST_F(PauseLayerLookTest, OnlyAFinishedTouchActs) {
    start("en");
    showDialog();
    // Every touch type here other than a finished one has to leave the handlers without effect, so
    // they are called directly and with no sender.
    for (const auto type : {eng::ui::TouchEventType::Began, eng::ui::TouchEventType::Moved,
                            eng::ui::TouchEventType::Canceled}) {
        dialog->resumeButtonCallBack(nullptr, type);
        dialog->quitButtonCallBack(nullptr, type);
        dialog->restartButtonCallBack(nullptr, type);
    }
    EXPECT_TRUE(dialog->isVisible());
    // The click sound belongs to an accepted press; its absence shows that none of the nine calls
    // was taken for one.
    EXPECT_EQ(driver().takeCallsJson().find("button_click"), std::string::npos);

    // An empty result means the tap found its button and went through.
    EXPECT_EQ(tap(PauseLayer::RESUME_NAME), "");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_NE(driver().takeCallsJson().find("Audio/MainMenu/button_click"), std::string::npos);
}

}  // namespace

/*
 * Builds a small menu screen and checks that its frame fills the view and that the tutorial's tips
 * land where they should, in two languages at two widths. Each test walks the same four views: it
 * starts a new game, loads the sprite sheets, creates the screen, and then lets the static
 * tutorial calls hang their arrow, circle, finger or pictures on it. The tips are found again by
 * tag and measured as world boxes, and real touches show what the click tip blocks. The screen
 * pointer is good only for its own view, because the next start ends that game.
 */
#include <algorithm>
#include <string>

#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "game/look/LookFixture.h"
#include "ui/common/BackkeyInterface.h"
#include "ui/common/Tutorial.h"

namespace {

using look::inside;
using look::worldRect;

/// A menu screen as the game builds them: the common frame, a parchment panel, a battle button and a
/// round info button placed by its corner.
class SampleScreen : public BackkeyInterface {
  public:
    static SampleScreen* create() { return eng::create<SampleScreen>(); }

    bool init() override {
        if (!BackkeyInterface::init())
            return false;
        const eng::Size size = getContentSize();
        addCommonFrame(0, true, true, 0);
        auto* panel = eng::Scale9Sprite::createWithSpriteFrameName("panel_parchment.png", {18, 18, 28, 28});
        panel->setContentSize({std::min(size.width - 120, 820.0f), 380});
        // Takes the narrower of the two: a size 960 wide gives min(840, 820) = 820, and 1136 also
        // gives 820, so the panel differs between the views only in where its edges fall.
        panel->setPosition(size.width / 2, size.height / 2);
        addChild(panel);

        battle = eng::ui::Button::create("btn_green.png", "btn_green_pressed.png");
        battle->setPosition({size.width / 2, 120});
        battle->addClickEventListener([this](eng::ui::Widget*) { ++battleClicks; });
        auto* caption =
            eng::ui::ImageView::create(english() ? "en_btn_battle_title.png" : "btn_battle_title.png");
        // A child is placed in its parent's own coordinates, so half the button's size centres the
        // caption wherever the button stands.
        caption->setPosition({battle->getContentSize().width / 2, battle->getContentSize().height / 2});
        battle->addChild(caption);
        addChild(battle, 1);

        info = eng::ui::Button::create("btn_info.png", "btn_info_pressed.png");
        info->setAnchorPoint({0, 0});
        // With the anchor at (0, 0) this point is the button's lower left corner, 80 points in
        // from the panel's upper right one. For a 1136 x 640 size that is 568 + 410 - 80 = 898 and
        // 320 + 190 - 80 = 430.
        info->setPosition({size.width / 2 + panel->getContentSize().width / 2 - 80,
                           size.height / 2 + panel->getContentSize().height / 2 - 80});
        // The button overlaps the panel, which was added at the default order; the higher order
        // keeps it drawn on top.
        addChild(info, 1);
        return true;
    }
    static bool english() { return language == "en"; }

    // Read by init to choose the caption's picture, so it has to be set before create; a later
    // change leaves a finished screen as it is.
    static inline std::string language;
    eng::ui::Button* battle = nullptr;
    eng::ui::Button* info = nullptr;
    int battleClicks = 0;
};

class TutorialLookTest : public LookTest {
  protected:
    struct View {
        const char* language;
        int width;
    };
    static constexpr View kViews[] = {{"en", 1136}, {"zh", 1136}, {"en", 960}, {"zh", 960}};

    // Whatever pointers the test kept from the view before must not be used after this call.
    SampleScreen* open(const View& v) {
        start(v.language, v.width, 640);
        SampleScreen::language = v.language;
        // The sheets that the start scene and the hub keep loaded.
        for (const char* sheet : {"tutorial.plist", "english2.plist", "UI/CommonBG/Stone.plist"})
            eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
        // Only now, since init looks up its frames by name in the sheets just loaded.
        auto* screen = SampleScreen::create();
        show(screen);
        run(0.1f);
        return screen;
    }
    // Follows the running game's view, so it means something only after open.
    [[nodiscard]] static eng::Rect screenRect() {
        const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
        return {0, 0, visible.width, visible.height};
    }
    // The width goes in here and the fixture adds the language, as in tutorial_frame_1136_en.png,
    // so the four views do not overwrite one another's pictures.
    [[nodiscard]] static std::string tag(const View& v, const char* what) {
        return std::string("tutorial_") + what + "_" + std::to_string(v.width);
    }
};

TEST_F(TutorialLookTest, TheCommonFrameCoversTheScreenWithStonesAlongBothEdges) {
    for (const View& v : kViews) {
        SCOPED_TRACE(std::string(v.language) + " " + std::to_string(v.width));
        SampleScreen* screen = open(v);
        const eng::Rect visible = screenRect();
        // The screen is the inner box here and the wood the outer one: the test is for covering,
        // with half a point to spare.
        EXPECT_TRUE(inside(visible, worldRect(screen->getWoodBackground()))) << "the wood covers the screen";
        const eng::Rect upper = worldRect(screen->getUpperStone());
        const eng::Rect lower = worldRect(screen->getLowerStone());
        EXPECT_TRUE(upper.getMinX() <= 0 && upper.getMaxX() >= visible.size.width);
        EXPECT_TRUE(lower.getMinX() <= 0 && lower.getMaxX() >= visible.size.width);
        // The upper stone ends one point below the top edge, at 639 for a height of 640, while the
        // lower one hangs five points off the bottom.
        EXPECT_FLOAT_EQ(upper.getMaxY(), visible.size.height - 1);
        EXPECT_FLOAT_EQ(lower.getMinY(), -5);
        EXPECT_GT(upper.size.height, 40);
        EXPECT_GT(lower.size.height, 40);
        shot(tag(v, "frame"));
        // Asked in every round, because the next open replaces the driver that answers this.
        EXPECT_EQ(takeMissingAsset(), "");
    }
}

TEST_F(TutorialLookTest, AClickTipDimsAllButTheHoleAndPointsAtTheControl) {
    for (const View& v : kViews) {
        SCOPED_TRACE(std::string(v.language) + " " + std::to_string(v.width));
        SampleScreen* screen = open(v);
        // A process-wide value that the fixture does not save, hence the reset at the end of the
        // round.
        Tutorial::s_tutorialStep = 5;
        Tutorial::showClickTip(screen, screen->battle, false, true, Tutorial::ARROW_ABOVE);
        run(0.25f);
        const eng::Rect button = worldRect(screen->battle);
        eng::Node* arrow = screen->getChildByTag(Tutorial::kClickTipArrowTag);
        eng::Node* circle = screen->getChildByTag(Tutorial::kClickTipCircleTag);
        const eng::Rect arrowRect = worldRect(arrow);
        EXPECT_TRUE(inside(arrowRect, screenRect()));
        EXPECT_TRUE(inside(worldRect(circle), screenRect()));
        // The arrow's box may reach up to 20 points into the button's: with the button's top at
        // 160, its lower edge may be at 139.5 but no lower.
        EXPECT_GE(arrowRect.getMinY(), button.getMaxY() - 20 - 0.5f)
            << "the arrow's tip stays off the button";
        EXPECT_NEAR(worldRect(circle).getMidX(), button.getMidX(), 0.5f);

        const int before = screen->battleClicks;
        (void)tap(60, 500);  // outside the hole: held by the tip
        (void)tap(button.getMinX() - 40, button.getMidY());
        // Compared only after both outside touches, the second just 40 points left of the button,
        // so either one getting through would show.
        EXPECT_EQ(screen->battleClicks, before);
        (void)tap(button.getMidX(), button.getMidY());
        EXPECT_EQ(screen->battleClicks, before + 1) << "the hole lets the touch through";
        EXPECT_NE(backKey(), "x");
        // Read after the touch let through and the back key, so the shield has to be up still
        // after both.
        EXPECT_TRUE(BackkeyInterface::s_bTutorialShield);
        shot(tag(v, "click_tip_up"));
        // The next tip is looked up by the same tags, so this one has to go first or the old arrow
        // could be measured.
        Tutorial::hideClickTip(screen);

        // A control placed by its corner, the arrow below it.
        Tutorial::showClickTip(screen, screen->info, true, true, Tutorial::ARROW_BELOW);
        run(0.25f);
        const eng::Rect info = worldRect(screen->info);
        const eng::Rect below = worldRect(screen->getChildByTag(Tutorial::kClickTipArrowTag));
        EXPECT_TRUE(inside(below, screenRect()));
        EXPECT_LE(below.getMaxY(), info.getMinY() + 20 + 0.5f);
        // The button's position is its corner, so this holds only if the circle is set by the
        // middle of its box rather than by its position.
        EXPECT_NEAR(worldRect(screen->getChildByTag(Tutorial::kClickTipCircleTag)).getMidY(), info.getMidY(),
                    0.5f);
        shot(tag(v, "click_tip_down"));
        Tutorial::hideClickTip(screen);
        EXPECT_EQ(takeMissingAsset(), "");
        Tutorial::s_tutorialStep = Tutorial::kFirstStep;
    }
}

TEST_F(TutorialLookTest, TheBattleTipsFingerAndPicturesStayOnScreen) {
    for (const View& v : kViews) {
        SCOPED_TRACE(std::string(v.language) + " " + std::to_string(v.width));
        SampleScreen* screen = open(v);
        const float width = screenRect().size.width;
        // Where the battle puts them: the ore and skill tips, then the card to drag and its picture.
        auto* mine = eng::Sprite::createWithSpriteFrameName("tutorial_mine_need_tip.png");
        const float mineW = mine->getContentSize().width;
        // Half the picture's width is taken off so that its right edge, not its centre, stays
        // fixed: 480 - 264 = 216 at 960 and 304 at 1136. The skill tip mirrors this with its left
        // edge at 688 and 776.
        Tutorial::showImageTip(
            screen,
            width < 960 ? eng::Vec2{mineW / 2 + 20, 140} : eng::Vec2{width / 2 - mineW / 2 - 264, 180}, 4,
            mine);
        auto* skill = eng::Sprite::createWithSpriteFrameName("tutorial_skill_tip.png");
        const float skillW = skill->getContentSize().width;
        Tutorial::showImageTip(screen,
                               width < 960 ? eng::Vec2{width - skillW / 2 - 20, 140}
                                           : eng::Vec2{width / 2 + skillW / 2 + 208, 190},
                               4, skill);
        EXPECT_TRUE(inside(worldRect(mine), screenRect()));
        EXPECT_TRUE(inside(worldRect(skill), screenRect()));
        shot(tag(v, "image_tips"));
        Tutorial::hideImageTip(screen);

        // At 960 the drag runs from (180, 60) to (130, 250), and at 1136 from (268, 60) to (218,
        // 250).
        const eng::Vec2 slot{width / 2 - 300, 60};
        Tutorial::showDragTip(screen, slot, slot + eng::Vec2{-50, 190});
        auto* drag = eng::Sprite::createWithSpriteFrameName("tutorial_drag_card_tip.png");
        Tutorial::showImageTip(screen, {width / 2 + drag->getContentSize().width / 2 - 200, 230}, 4, drag);
        EXPECT_TRUE(inside(worldRect(drag), screenRect()));
        eng::Node* finger = screen->getChildByTag(Tutorial::kDragTipTag);
        // The finger is measured at once, after one second and after two, to catch it leaving the
        // screen along the way.
        EXPECT_TRUE(inside(worldRect(finger), screenRect()));
        run(1.0f);
        EXPECT_TRUE(inside(worldRect(finger), screenRect()));
        shot(tag(v, "drag_tip"));
        run(1.0f);
        EXPECT_TRUE(inside(worldRect(finger), screenRect()));
        Tutorial::hideDragTip(screen);
        Tutorial::hideImageTip(screen);

        const eng::Size infoSize = screen->info->getContentSize();
        // The point is counted in the control's own coordinates, a few points in from its upper
        // right corner.
        Tutorial::showUnlockClickTip(screen, screen->info, {infoSize.width - 6, infoSize.height - 6});
        const eng::Size battleSize = screen->battle->getContentSize();
        Tutorial::showUnlockClickTip(screen, screen->battle, {battleSize.width - 10, battleSize.height - 8});
        run(0.05f);
        shot(tag(v, "unlock_marker"));
        EXPECT_EQ(takeMissingAsset(), "");
    }
}

}  // namespace

#include <string>

#include "data/Player.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "game/look/LookFixture.h"
#include "game/menu/MenuSheets.h"
#include "menu/MainMenuScene.h"
#include "shop/VipLayer.h"
#include "ui/common/ResourceShowLayer.h"
#include "ui/common/Tutorial.h"

namespace {

/// The hub as a player with the tutorial behind them sees it, in both languages and at the screen widths
/// the game runs on.
class MainMenuLookTest : public LookTest, public ::testing::WithParamInterface<const char*> {
  protected:
    /// With `advanced`, a player at normal stage 8 and VIP 1: every function icon and the VIP light show.
    void open(int width, bool advanced = false) {
        start(GetParam(), width);
        loadMenuSheets();
        if (advanced) {
            Player::getInstance()->normalMission = kAllIconsStage;
            Player::getInstance()->VIPPoint = VipLayer::VIP_PRICE[0];
        }
        savedStep = Tutorial::s_tutorialStep;
        Tutorial::s_tutorialStep = Tutorial::kFinishedStep;
        hub = MainMenuScene::create();
        show(hub);
        run(1.5f);
    }
    void TearDown() override {
        LookTest::TearDown();
        Tutorial::s_tutorialStep = savedStep;
    }
    [[nodiscard]] static eng::Vec2 centre(const eng::Node* node) {
        const eng::Rect r = look::worldRect(node);
        return {r.getMidX(), r.getMidY()};
    }

    static constexpr int kAllIconsStage = 8;
    MainMenuScene* hub = nullptr;
    int savedStep = 0;
};

TEST_P(MainMenuLookTest, BuildingsStandWhereTheMapPutsThem) {
    open(1136);
    struct Expected {
        MainMenuScene::MapButton which;
        eng::Vec2 at;
    };
    for (const Expected& e :
         {Expected{MainMenuScene::CASTLE, {582, 373}}, Expected{MainMenuScene::MISSIONS, {813, 289}},
          Expected{MainMenuScene::ARENA, {206, 192}}, Expected{MainMenuScene::TRIALS, {930, 174}},
          Expected{MainMenuScene::FIGHT, {718, 153}}, Expected{MainMenuScene::CAMP, {449, 159}},
          Expected{MainMenuScene::MARKET, {339, 323}}}) {
        SCOPED_TRACE(e.which);
        const eng::Vec2 c = centre(hub->getMapButton(e.which));
        EXPECT_NEAR(c.x, e.at.x, 2);
        EXPECT_NEAR(c.y, e.at.y, 2);
    }
    shot("hub_1136");
}

TEST_P(MainMenuLookTest, HeaderAndIconsStayClearOfTheBarOnTheNarrowestScreen) {
    open(960, true);
    const eng::Rect plate = look::worldRect(hub->getPlayerIcon());
    const eng::Node* stamina = hub->getResourceShowLayer()->getRoot()->getChildByName("Image_add_stamina_bg");
    ASSERT_NE(stamina, nullptr);
    EXPECT_FALSE(look::overlap(plate, look::worldRect(stamina)));
    EXPECT_TRUE(look::inside(plate, {0, 0, 960, 640}));
    for (const eng::ui::Button* icon : hub->getFunctionIcons()) {
        EXPECT_TRUE(icon->isVisible());
        const eng::Rect r = look::worldRect(icon);
        EXPECT_NEAR(r.getMidY(), 530, 4);
        EXPECT_LT(r.getMaxX(), 960);
        EXPECT_FALSE(look::overlap(r, plate));
    }
    shot("hub_960");
}

TEST_P(MainMenuLookTest, WideScreenIsCoveredToItsEdges) {
    open(1400);
    // Beyond the map's 1152 points the sky's halves reach down to the bottom corners.
    bool leftCovered = false, rightCovered = false;
    for (const auto& node : tree()) {
        const std::string image = node["image"];
        const float x = node["rect"][0], y = node["rect"][1], w = node["rect"][2], h = node["rect"][3];
        const bool topToBottom = y <= 0 && y + h >= 640;
        leftCovered = leftCovered || (topToBottom && x <= 0 && image.find("cloud_left") != std::string::npos);
        rightCovered =
            rightCovered || (topToBottom && x + w >= 1400 && image.find("cloud_right") != std::string::npos);
    }
    EXPECT_TRUE(leftCovered);
    EXPECT_TRUE(rightCovered);
    shot("hub_1400");
}

INSTANTIATE_TEST_SUITE_P(Languages, MainMenuLookTest, ::testing::Values("en", "zh"));

}  // namespace

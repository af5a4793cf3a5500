// The result screen as the player sees it: arranged by the kind of result, in both languages.
#include <gtest/gtest.h>

#include "battle/GameCompleteLayer.h"
#include "battle/MainGame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Widget.h"
#include "game/look/LookFixture.h"
#include "menu/TheTrialLayer.h"

namespace {

using Type = GameCompleteLayer::GameCompleteType;

class GameCompleteScreenTest : public LookTest, public ::testing::WithParamInterface<const char*> {
  protected:
    GameCompleteLayer* open(Type type, int clock = 100) {
        GameCompleteLayer* layer = GameCompleteLayer::create(type);
        EXPECT_NE(layer, nullptr);
        GameCompleteLayer::BattleFacts facts;
        facts.clock = clock;
        facts.fortHp = facts.fortMaxHp = 10000;
        layer->setBattleFacts(facts);
        show(layer);
        return layer;
    }
};

TEST_P(GameCompleteScreenTest, WinAndLossShowTheirOwnWidgets) {
    start(GetParam());
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile("tutorial.plist");
    MainGame::s_mainGameType = MainGame::MAIN_GAME_CAMPAIGN;
    MainGame::s_PvEType = MainGame::PVE_TYPE_THREE_LANES;
    GameCompleteLayer* win = open(Type::GAME_COMPLETE_PVE_SUCCESS);
    EXPECT_FALSE(win->getWidget("Button_continue")->isTouchEnabled()) << "stars are landing";
    run(2);
    EXPECT_TRUE(win->getWidget("Button_continue")->isTouchEnabled());
    EXPECT_TRUE(win->getWidget("Image_pve_win_title")->isVisible());
    EXPECT_FALSE(win->getWidget("Image_title_lose")->isVisible());
    for (auto* star : win->getStarImages()) EXPECT_TRUE(star->isVisible());
    shot("result_win");
    scene()->removeChild(win);

    GameCompleteLayer* loss = open(Type::GAME_COMPLETE_PVE_FAILED);
    EXPECT_TRUE(loss->getWidget("Button_continue")->isTouchEnabled()) << "a loss has no stars to wait for";
    EXPECT_EQ(loss->getWidget("Button_continue")->getPositionY(),
              loss->getWidget("Button_upgrade")->getPositionY());
    EXPECT_TRUE(loss->getWidget("Button_envolve")->isVisible());
    run(2);
    shot("result_loss");
    scene()->removeChild(loss);

    MainGame::s_mainGameType = MainGame::MAIN_GAME_TRIAL;
    TheTrialLayer::s_trailType = TheTrialLayer::TRIAL_NO_END;
    GameCompleteLayer* trial = open(Type::GAME_COMPLETE_TRIAL_SUCCESS, 95);
    run(2);
    EXPECT_TRUE(trial->getWidget("Image_game_time")->isVisible());
    shot("result_trial");
    scene()->removeChild(trial);
    TheTrialLayer::s_trailType = TheTrialLayer::kNoTrial;
    MainGame::s_mainGameType = MainGame::MAIN_GAME_CAMPAIGN;

    GameCompleteLayer* sweep = open(Type::GAME_COMPLETE_PVE_CLEAR);
    run(2);
    EXPECT_TRUE(sweep->getWidget("Button_close_button")->isVisible());
    shot("result_sweep");
    scene()->removeChild(sweep);
    MainGame::s_PvEType = MainGame::PVE_TYPE_NONE;
}

INSTANTIATE_TEST_SUITE_P(Languages, GameCompleteScreenTest, ::testing::Values("en", "zh"));

}  // namespace

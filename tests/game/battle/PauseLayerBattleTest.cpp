// The pause dialog of a real battle, entered through the loading screen: Resume goes back into the running
// battle, Quit and Restart leave through the loading screen with the screen the main menu reopens, and none
// of them leaves the engine to stop under the pause that was still to come.
#include <gtest/gtest.h>

#include <string>

#include "battle/EnemyCreateManager.h"
#include "battle/MainGame.h"
#include "battle/MainGameDashBoard.h"
#include "battle/PauseLayer.h"
#include "data/Chapter.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "game/look/LookFixture.h"
#include "menu/MainMenuScene.h"
#include "menu/TessaruneLoading.h"
#include "menu/TheTrialLayer.h"
#include "support/BattleStart.h"
#include "ui/common/Tutorial.h"

namespace {

/// Seconds within which the dashboard's pause request has not yet stopped the engine.
constexpr float kBeforeTheEnginePause = 0.1f;
constexpr float kAfterTheEnginePause = 0.6f;
/// Long enough for the loading screen and the battle's opening.
constexpr float kIntoTheBattle = 20;

class PauseLayerBattleTest : public LookTest {
  protected:
    void TearDown() override {
        eng::Director::getInstance()->resume();
        MainMenuScene::s_showLayerType = MainMenuScene::REOPEN_NONE;
        TheTrialLayer::s_trailType = TheTrialLayer::kNoTrial;
        TheTrialLayer::s_trailDifficulty = 0;
        MainGame::s_mainGameType = MainGame::MAIN_GAME_CAMPAIGN;
        MainGame::s_PvEType = MainGame::PVE_TYPE_NONE;
        Tutorial::s_tutorialStep = Tutorial::kFirstStep;
        LookTest::TearDown();
    }

    /// Campaign stage `stage` (or, with a trial kind, that trial), through the loading screen, until the
    /// battle runs; the tutorial at `tutorialStep`.
    MainGame* openBattle(const std::string& language, int stage, int tutorialStep, int trialType = -1) {
        start(language);
        Tutorial::s_tutorialStep = tutorialStep;
        battlestart::chooseCampaignStage(stage);
        if (trialType >= 0)
            battlestart::chooseTrial(trialType, 1);
        battlestart::loadBattle(scene());
        for (float t = 0; t < kIntoTheBattle; t += 0.5f) {
            run(0.5f);
            MainGame* battle = MainGame::getInstance();
            if (battle && battle->getGameState() == MainGame::GAME_STATE_RUNNING)
                return battle;
        }
        ADD_FAILURE() << "the battle never ran";
        return nullptr;
    }
    /// The dashboard's pause request, as the pause button makes it, and `wait` seconds after it.
    void pause(MainGame& battle, float wait) {
        battle.getDashBoard()->pauseClick();
        run(wait);
    }
};

TEST_F(PauseLayerBattleTest, ResumeBeforeTheEnginePauseKeepsTheBattleRunning) {
    MainGame* battle = openBattle("en", 2, Tutorial::kFinishedStep);
    ASSERT_TRUE(battle);
    pause(*battle, kBeforeTheEnginePause);
    ASSERT_TRUE(battle->getPauseLayer()->isVisible());
    EXPECT_EQ(battle->getGameState(), MainGame::GAME_STATE_PAUSED);

    EXPECT_EQ(tap(PauseLayer::RESUME_NAME), "");
    EXPECT_FALSE(battle->getPauseLayer()->isVisible());
    EXPECT_EQ(battle->getGameState(), MainGame::GAME_STATE_RUNNING);
    const int clock = EnemyCreateManager::getInstance()->getClock();
    run(3);
    EXPECT_FALSE(eng::Director::getInstance()->isPaused()) << "the pause still to come was dropped";
    EXPECT_GT(EnemyCreateManager::getInstance()->getClock(), clock) << "the battle goes on";
    EXPECT_NE(driver().takeCallsJson().find("Audio/MainMenu/button_click"), std::string::npos);
}

TEST_F(PauseLayerBattleTest, QuitAndRestartLeaveThroughTheLoadingScreen) {
    struct Case {
        const char* what;
        const char* language;
        const char* button;
        int tutorialStep;
        int trialType;
        int reopen;
        float wait;
    };
    const Case cases[] = {
        {"quit after the tutorial", "en", PauseLayer::QUIT_NAME, Tutorial::kFinishedStep, -1,
         MainMenuScene::REOPEN_NONE, kAfterTheEnginePause},
        {"quit during the tutorial", "zh", PauseLayer::QUIT_NAME, 9, -1, MainMenuScene::REOPEN_PREPARATION,
         kAfterTheEnginePause},
        {"restart a stage", "en", PauseLayer::RESTART_NAME, Tutorial::kFinishedStep, -1,
         MainMenuScene::REOPEN_PREPARATION, kBeforeTheEnginePause},
        {"restart a trial", "en", PauseLayer::RESTART_NAME, Tutorial::kFinishedStep,
         TheTrialLayer::TRIAL_RIDER, MainMenuScene::REOPEN_PREPARATION, kAfterTheEnginePause},
    };
    for (const Case& c : cases) {
        MainGame* battle = openBattle(c.language, 2, c.tutorialStep, c.trialType);
        ASSERT_TRUE(battle) << c.what;
        pause(*battle, c.wait);
        if (c.button == PauseLayer::QUIT_NAME)
            shot("pause_battle");  // the dashboard has slid out of the way
        EXPECT_EQ(tap(c.button), "") << c.what;
        EXPECT_EQ(MainMenuScene::s_showLayerType, c.reopen) << c.what;
        EXPECT_NE(TessaruneLoading::s_ptrLoading, nullptr) << c.what << ": the loading screen is on";
        EXPECT_FALSE(battle->getPauseLayer()->isVisible()) << c.what;
        EXPECT_FLOAT_EQ(eng::Director::getInstance()->getScheduler()->getTimeScale(), 1.0f) << c.what;
        run(1);
        EXPECT_FALSE(eng::Director::getInstance()->isPaused()) << c.what << ": the loading screen runs";
        EXPECT_EQ(takeMissingAsset(), "") << c.what;
    }
}

}  // namespace

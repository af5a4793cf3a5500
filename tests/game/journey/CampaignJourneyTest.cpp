#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "battle/EnemyCreateManager.h"
#include "battle/MainGame.h"
#include "data/Player.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "game/journey/JourneyFixture.h"
#include "menu/MainMenuScene.h"
#include "preparation/BattlePreparePvEInfoLayer.h"

namespace {

class CampaignJourneyTest : public JourneyTest {
  protected:
    static float timeScale() { return eng::Director::getInstance()->getScheduler()->getTimeScale(); }
    static bool running() {
        return MainGame::s_ptrMainGame &&
               MainGame::s_ptrMainGame->getGameState() == MainGame::GAME_STATE_RUNNING;
    }
    /// Taps through to a running battle of the stage: from the map, or from team preparation when it
    /// shows, through the pre-battle shop.
    void fight(const char* stage) {
        if (!driver_->findVisible("Panel_battle_preparing")) {
            ASSERT_EQ(tapCentre(stage), "") << visibleNames();
            wait(1.5f);
        }
        ASSERT_EQ(tap("Button_fight"), "");
        wait(1.5f);
        ASSERT_NE(driver_->findVisible("Panel_buy_skill"), nullptr) << visibleNames();
        ASSERT_EQ(tap("Button_fight"), "");
        ASSERT_TRUE(untilRunning()) << visibleNames();
    }
    /// Pauses by the dashboard's button and waits that long.
    void pause(float seconds) {
        ASSERT_EQ(until("Button_pause"), "");  // the dashboard has slid in
        wait(0.5f);
        ASSERT_EQ(tap("Button_pause"), "");
        wait(seconds);
    }
    /// From the result screen, once its animations are over, back to the hub.
    void leaveTheResult() {
        ASSERT_EQ(until("Button_continue"), "");
        wait(3);
        ASSERT_EQ(tap("Button_continue"), "");
        ASSERT_EQ(until("Panel_stage_select"), "") << "the map opens again";
        wait(1);
    }
    /// Runs until the battle runs, at most `seconds`.
    bool untilRunning(float seconds = 20) {
        for (float t = 0; t < seconds && !running(); t += 0.25f) wait(0.25f);
        return running();
    }
    /// Plays the battle to its end: with `play`, drags the dashboard's cards onto the lanes in turn, else
    /// watches. The end's state, or 0 when it did not end within `seconds`.
    int fightToTheEnd(bool play, float seconds) {
        int lane = 0;
        for (float t = 0; t < seconds; t += 0.5f) {
            MainGame* game = MainGame::s_ptrMainGame;
            if (!game)
                return 0;
            const int state = game->getGameState();
            if (state == MainGame::GAME_STATE_SUCCESS || state == MainGame::GAME_STATE_FAILED)
                return state;
            if (const auto card = dashboardCard(); play && card && state == MainGame::GAME_STATE_RUNNING)
                (void)drag(card->first, card->second, card->first - 50,
                           150 + 90 * static_cast<float>(lane++ % 4));
            wait(0.5f);
        }
        return 0;
    }
};

TEST_F(CampaignJourneyTest,
       APlayerPicksAStageBuildsATeamBuysItemsWinsLosesRestartsQuitsSweepsAndFindsItAllAfterARelaunch) {
    pastTheTutorial(6);
    Player* player = Player::getInstance();
    ASSERT_EQ(player->getCoin(), 2000);
    ASSERT_EQ(player->getDiamond(), 20);
    const int stamina = player->Stamina;

    // Stage 1-5 from the map; a team of three from the collection.
    for (const char* tap : {"en_mainmenu_fight_btn.png", "1-5"}) {
        ASSERT_EQ(tapCentre(tap), "");
        wait(1.5f);
    }
    for (std::size_t card = 0; card < 3; ++card) {
        ASSERT_EQ(tapCollectionCard(card), "");
        wait(0.5f);
    }
    EXPECT_EQ(std::ranges::count_if(player->CardInBox, [](const auto& card) { return card->isCardInUse(); }),
              3);

    // The pre-battle shop: the free boss boost is pointed at and equipped there; a speed boost for 600 coins
    // and a fire ball for 10 diamonds are bought, each equipped as it is bought.
    ASSERT_EQ(tap("Button_fight"), "");
    wait(1.5f);
    ASSERT_NE(driver_->findVisible("Panel_buy_skill"), nullptr) << visibleNames();
    ASSERT_TRUE(tapPointer()) << "the free boss boost is pointed at";
    wait(1);
    EXPECT_NE(driver_->findVisible("Button_boss_skill_equip"), nullptr);
    ASSERT_EQ(tap("Button_speed_skill"), "");
    wait(0.5f);
    EXPECT_EQ(player->getCoin(), 1400);
    EXPECT_NE(driver_->findVisible("Button_speed_skill_equip"), nullptr);
    const int fireBalls = player->SkillFireNum;
    ASSERT_EQ(tap("Button_fire_ball_skill"), "");
    wait(0.5f);
    EXPECT_EQ(player->getDiamond(), 10);
    EXPECT_EQ(player->SkillFireNum, fireBalls + 1);
    ASSERT_EQ(tap("Button_fight"), "");
    ASSERT_TRUE(untilRunning()) << visibleNames();
    EXPECT_EQ(player->Stamina, stamina - 5);
    EXPECT_EQ(player->SkillUpgradeSpeedNum, 0) << "the equipped boosts are spent";
    EXPECT_EQ(player->SkillGetBossNum, 0);

    // Paused and resumed within 0.4 s: the battle's clock runs on at its time scale of 1.4.
    ASSERT_NO_FATAL_FAILURE(pause(0.2f));
    ASSERT_EQ(tap("ButtonResume"), "");
    const int clock = EnemyCreateManager::getInstance()->getClock();
    wait(3);
    EXPECT_FALSE(eng::Director::getInstance()->isPaused());
    EXPECT_GT(EnemyCreateManager::getInstance()->getClock(), clock);
    EXPECT_FLOAT_EQ(timeScale(), MainGame::kNormalSpeed);

    // Won by drags: three stars for 1-5, and its coins.
    ASSERT_EQ(fightToTheEnd(true, 300), MainGame::GAME_STATE_SUCCESS);
    ASSERT_NO_FATAL_FAILURE(leaveTheResult());
    ASSERT_GE(player->NormalStar.size(), 5u);
    EXPECT_GT(player->NormalStar[4], 0);
    EXPECT_GT(player->getCoin(), 1400);

    // Stage 1-6, restarted from the pause dialog: team preparation opens again, at time scale 1.0.
    ASSERT_NO_FATAL_FAILURE(fight("1-6"));
    ASSERT_NO_FATAL_FAILURE(pause(0.6f));
    ASSERT_EQ(tap("ButtonRestart"), "");
    ASSERT_EQ(until("Panel_battle_preparing", 20), "");
    wait(1);
    EXPECT_EQ(MainGame::s_ptrMainGame, nullptr);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);

    // Lost by watching.
    ASSERT_NO_FATAL_FAILURE(fight("1-6"));
    ASSERT_EQ(fightToTheEnd(false, 600), MainGame::GAME_STATE_FAILED);
    ASSERT_NO_FATAL_FAILURE(leaveTheResult());
    ASSERT_GE(player->NormalStar.size(), 5u);
    EXPECT_TRUE(player->NormalStar.size() == 5 || player->NormalStar[5] == 0) << "1-6 is not won";

    // Quit from the pause dialog: the bare hub.
    ASSERT_NO_FATAL_FAILURE(fight("1-6"));
    ASSERT_NO_FATAL_FAILURE(pause(0.6f));
    ASSERT_EQ(tap("ButtonQuit"), "");
    ASSERT_EQ(until("Button_player_icon", 20), "");
    wait(1);
    EXPECT_EQ(MainGame::s_ptrMainGame, nullptr);
    EXPECT_EQ(MainMenuScene::s_ptrMainMenu->getTopLayer(), nullptr);

    // Past stage 10 a won stage is swept from its panel: two diamonds and its stamina, a result without a
    // battle.
    ASSERT_EQ(run("set normalMission 12"), "");
    const int diamonds = player->getDiamond(), beforeSweep = player->Stamina, coins = player->getCoin();
    ASSERT_EQ(tapCentre("en_mainmenu_fight_btn.png"), "");
    wait(1.5f);
    // The map shows 1-12, the furthest stage: the row is dragged back to the chapter's first stages.
    EXPECT_FALSE(centreOf("1-5")) << visibleNames();
    const auto row = centreOf("ScrollView_stage_icon");
    ASSERT_TRUE(row) << visibleNames();
    ASSERT_EQ(drag(row->first - 300, row->second, row->first + 300, row->second, 0.5f), "");
    wait(1.5f);
    ASSERT_EQ(tapCentre("1-5"), "") << visibleNames();
    wait(1.5f);
    ASSERT_EQ(tap("Button_clear"), "") << visibleNames();
    wait(2);
    EXPECT_EQ(MainGame::s_ptrMainGame, nullptr);
    EXPECT_EQ(player->getDiamond(), diamonds - BattlePreparePvEInfoLayer::kSweepPrice);
    EXPECT_EQ(player->Stamina, beforeSweep - 5);
    ASSERT_EQ(until("Image_clear_title"), "") << "the sweep's result shows";
    wait(3);
    EXPECT_GT(player->getCoin(), coins) << "the sweep's coins";
    ASSERT_EQ(tap("Button_continue"), "");
    wait(1.5f);
    EXPECT_EQ(driver_->findVisible("Image_clear_title"), nullptr);
    EXPECT_NE(driver_->findVisible("Panel_battle_preparing"), nullptr) << visibleNames();
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(run("key back"), "");
        wait(1.5f);
    }
    EXPECT_EQ(MainMenuScene::s_ptrMainMenu->getTopLayer(), nullptr);

    // A relaunch on the same folder finds everything as it was left; only the online time has moved on.
    std::string before, after;
    ASSERT_EQ(run("profile", &before), "");
    relaunch();
    ASSERT_EQ(until("Button_player_icon"), "");
    ASSERT_EQ(run("profile", &after), "");
    nlohmann::json left = nlohmann::json::parse(before), found = nlohmann::json::parse(after);
    left.erase("ActiveTime");
    found.erase("ActiveTime");
    EXPECT_EQ(found, left) << nlohmann::json::diff(left, found).dump();
    EXPECT_EQ(found["Stamina"], stamina - 5 * 5) << "four battles were started and one stage swept";
}

}  // namespace

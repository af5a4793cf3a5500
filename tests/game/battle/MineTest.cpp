/*
 * Checks how a battle's mine fills with time: rate and capacity by level, its cap, spending and
 * adding, and the special rules of a pause, the early defence stages and the endless trial. The
 * tests steer it through statics (battle kind, trial, chapter and mission) and the player
 * singleton. A Mine keeps the speed it had when built, so that state has to be set before the Mine
 * is made. Growth comes only from onUpdate, which mineFor calls in fixed frames.
 */
#include <gtest/gtest.h>

#include "battle/MainGame.h"
#include "battle/Mine.h"
#include "data/Chapter.h"
#include "data/Player.h"
#include "menu/TheTrialLayer.h"
#include "shop/CastleLayer.h"

namespace {

/// A campaign stage 1-2 with the profile's mine at level 1; the battle's kind and the mine level are given
/// back afterwards.
class MineTest : public ::testing::Test {
  protected:
    // The state is static and outlives a test, so it is set on the way in as well as on the way
    // out.
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        MainGame::s_mainGameType = MainGame::MAIN_GAME_CAMPAIGN;
        MainGame::s_PvEType = MainGame::PVE_TYPE_NONE;
        TheTrialLayer::s_trailType = TheTrialLayer::kNoTrial;
        Chapter::s_nCurChapter = 1;
        Chapter::s_nCurMission = 2;
        Player::getInstance()->MineLevel = 1;
        Player::getInstance()->Rank = 1;
    }
    static void enterEndlessTrial() {
        MainGame::s_mainGameType = MainGame::MAIN_GAME_TRIAL;
        TheTrialLayer::s_trailType = TheTrialLayer::TRIAL_NO_END;
    }
    /// Runs the mine for `seconds` in frames of a sixtieth.
    static void mineFor(Mine& mine, float seconds) {
        // A part of a frame is cut off: 10 seconds are 600 calls, 0.99 seconds are 59.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) mine.onUpdate(1.0f / 60);
    }
};

TEST_F(MineTest, RulesByLevel) {
    // Level 0 mines like level 1. The listed points rise by 15 a level from 1 to 6 and by 20 from
    // 12 on: 270 + 12 * 20 = 510 at level 25.
    const int speeds[][2] = {{0, 70},   {1, 70},   {2, 85},   {6, 145},  {7, 162},
                             {12, 250}, {13, 270}, {25, 510}, {40, 810}, {50, 1010}};
    for (const auto& [level, perMinute] : speeds)
        EXPECT_EQ(Mine::getMineSpeedPerMinByLv(level), perMinute) << "level " << level;
    EXPECT_EQ(Mine::getMineLimitByLv(0), 0);
    EXPECT_EQ(Mine::getMineLimitByLv(37), 370);

    Player* player = Player::getInstance();
    // The cost is 50 + 10 * level, held at 200 from level 15 on. It is read from the player's own
    // level, hence the assignment in the loop.
    const int costs[][2] = {{1, 60}, {14, 190}, {15, 200}, {99, 200}};
    for (const auto& [level, cost] : costs) {
        player->MineLevel = level;
        EXPECT_EQ(Mine::getMineLvUpCost(), cost) << "level " << level;
        EXPECT_EQ(CastleLayer::getCurrentMineLimit(), level * 10);
    }
    // The listed ranks allow rank + 9 levels.
    const int caps[][2] = {{1, 10}, {90, 99}, {91, 100}};
    for (const auto& [rank, cap] : caps) {
        player->Rank = rank;
        EXPECT_EQ(Mine::getMaxLv(), cap) << "rank " << rank;
    }
}

TEST_F(MineTest, GrowsAtTheLevelsRateUpToItsCap) {
    Player::getInstance()->MineLevel = 13;
    Mine mine;
    EXPECT_FLOAT_EQ(mine.getMineNumber(), 6);
    EXPECT_FLOAT_EQ(mine.getSpeed(), 4.5f) << "270 a minute";
    // 500 plus the level's limit: 500 + 13 * 10.
    EXPECT_EQ(mine.getMineMax(), 630);
    mineFor(mine, 10);
    // 6 at the start and 10 * 4.5 mined; 600 float additions need the tolerance.
    EXPECT_NEAR(mine.getMineNumber(), 51, 0.01f);

    Player::getInstance()->MineLevel = 50;
    EXPECT_FLOAT_EQ(mine.getSpeed(), 4.5f) << "an upgrade counts from the next battle";
    mineFor(mine, 200);
    // Uncapped it would hold 51 + 200 * 4.5 = 951, which the 1000 of level 50 would allow; 630
    // shows that the capacity is kept too.
    EXPECT_FLOAT_EQ(mine.getMineNumber(), 630);

    mine.spendMine(600);
    EXPECT_NEAR(mine.getMineNumber(), 30, 0.01f);
    mine.spendMine(100);
    EXPECT_FLOAT_EQ(mine.getMineNumber(), 0) << "never below 0";
    mine.addMineNumber(100);
    EXPECT_FLOAT_EQ(mine.getMineNumber(), 100);
}

TEST_F(MineTest, StandsStillWhileTheBattleIsPaused) {
    MainGame battle;
    // The mine learns of the pause through this pointer. The battle lives on the stack, so the
    // pointer is cleared before the test returns.
    MainGame::s_ptrMainGame = &battle;
    Mine mine;
    battle.setGameState(MainGame::GAME_STATE_RUNNING);
    mineFor(mine, 1);
    const float running = mine.getMineNumber();
    EXPECT_GT(running, 6);
    battle.setGameState(MainGame::GAME_STATE_PAUSED);
    mineFor(mine, 5);
    EXPECT_FLOAT_EQ(mine.getMineNumber(), running);
    battle.setGameState(MainGame::GAME_STATE_SUCCESS);
    mineFor(mine, 1);
    EXPECT_GT(mine.getMineNumber(), running) << "only a pause stops it";
    MainGame::s_ptrMainGame = nullptr;
}

TEST_F(MineTest, EarlyDefenceStagesMineTwoThirdsWithoutCap) {
    MainGame::s_PvEType = MainGame::PVE_TYPE_DEFENSE;
    Chapter::s_nCurMission = 4;
    Mine slow;  // 70 a minute at level 1
    mineFor(slow, 60);
    EXPECT_NEAR(slow.getMineNumber(), 6 + 70 * 2.0f / 3, 0.05f);
    slow.addMineNumber(1000);
    mineFor(slow, 1);
    EXPECT_GT(slow.getMineNumber(), 1000) << "no cap";

    Chapter::s_nCurMission = 11;
    Mine later;
    mineFor(later, 60);
    EXPECT_NEAR(later.getMineNumber(), 76, 0.05f) << "from stage 11 at the full rate";
    later.addMineNumber(1000);
    mineFor(later, 1);
    // 76 + 1000 is brought down to 500 + 1 * 10.
    EXPECT_FLOAT_EQ(later.getMineNumber(), 510) << "and capped";
}

TEST_F(MineTest, TheEndlessTrialCapsOnlyItsOwnMine) {
    Player::getInstance()->MineLevel = 50;
    enterEndlessTrial();
    Mine endless;
    EXPECT_FLOAT_EQ(endless.getSpeed(), 810.0f / 60) << "level 50 mines as level 40 in the endless trial";
    EXPECT_EQ(endless.getMineMax(), 1000) << "the capacity keeps the real level";
    EXPECT_EQ(Mine::getMineSpeedPerMin(), 1010) << "the castle screen shows the real rate";

    // The battle's statics stay set after the trial; the next battle in a campaign mines at full rate.
    MainGame::s_mainGameType = MainGame::MAIN_GAME_CAMPAIGN;
    // The trial kind still says endless here, so the limit to level 40 has to depend on the battle
    // kind as well.
    Mine campaign;
    EXPECT_FLOAT_EQ(campaign.getSpeed(), 1010.0f / 60);

    Player::getInstance()->MineLevel = 30;
    enterEndlessTrial();
    EXPECT_FLOAT_EQ(Mine().getSpeed(), Mine::getMineSpeedPerMinByLv(30) / 60.0f) << "below 40 as it is";
}

}  // namespace

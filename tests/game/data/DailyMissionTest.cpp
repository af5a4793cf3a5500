// Counting, completing, paying and resetting the daily missions.
#include <gtest/gtest.h>

#include "data/DailyMission.h"
#include "data/Player.h"
#include "game/data/MissionTestProfile.h"

using DailyMissions = MissionTestProfile;

// The check adds the amount to the mission's progress and returns true just for the call that
// reaches the goal, here the tenth. A caller can thus announce the completion once, without
// remembering it.
TEST_F(DailyMissions, TenNormalWinsCompleteTheFirstAndAnEleventhChangesNothing) {
    for (int win = 1; win < 10; ++win) EXPECT_FALSE(DailyMission::checkDailyMission(0, 1)) << win;
    EXPECT_TRUE(DailyMission::checkDailyMission(0, 1));
    EXPECT_EQ(daily(0).progress, 10);
    EXPECT_FALSE(DailyMission::checkDailyMission(0, 1));
    EXPECT_EQ(daily(0).progress, 10);
    // Other missions are untouched.
    EXPECT_EQ(daily(1).progress, 0);
}

TEST_F(DailyMissions, ACountPastTheGoalIsCutToIt) {
    // The goal is 3, so a single step of 10 both completes the mission and is stored as 3.
    EXPECT_TRUE(DailyMission::checkDailyMission(DailyMission::BUY_CARD, 10));
    EXPECT_EQ(daily(DailyMission::BUY_CARD).progress, 3);
}

TEST_F(DailyMissions, ADoneMissionShowsAsCompleteUntilClaimed) {
    // A type of -1 asks whether any mission is done and still unclaimed; any other value asks
    // about that one mission.
    EXPECT_FALSE(DailyMission::checkHasCompleteMission(-1));
    // This mission needs a single count, so one call completes it.
    DailyMission::checkDailyMission(DailyMission::EVOLVE, 1);
    EXPECT_TRUE(DailyMission::checkHasCompleteMission(-1));
    EXPECT_TRUE(DailyMission::checkHasCompleteMission(DailyMission::EVOLVE));
    EXPECT_FALSE(DailyMission::checkHasCompleteMission(DailyMission::ARENA_WIN));
    // Claiming ends the notice but leaves the progress at its goal, which is why the later count
    // is refused.
    daily(DailyMission::EVOLVE).claimed = true;
    EXPECT_FALSE(DailyMission::checkHasCompleteMission(-1));
    // A claimed, done mission still counts no further.
    EXPECT_FALSE(DailyMission::checkDailyMission(DailyMission::EVOLVE, 1));
    EXPECT_EQ(daily(DailyMission::EVOLVE).progress, 1);
}

// For these two types a count has no effect, however large. Whether they are done is read from the
// player's MonthPay and Recommend flags at the time of the question.
TEST_F(DailyMissions, MonthCardAndSharingAreDoneByTheirFlagsOnly) {
    DailyMission::checkDailyMission(DailyMission::MONTH_CARD, 5);
    DailyMission::checkDailyMission(DailyMission::SHARE, 5);
    EXPECT_FALSE(DailyMission::checkHasCompleteMission(-1));
    player->MonthPay = true;
    EXPECT_TRUE(DailyMission::checkHasCompleteMission(DailyMission::MONTH_CARD));
    EXPECT_FALSE(DailyMission::checkHasCompleteMission(DailyMission::SHARE));
    player->Recommend = true;
    EXPECT_TRUE(DailyMission::checkHasCompleteMission(DailyMission::SHARE));
    // Even with the flag set, counting reports no completion; that return value belongs to counted
    // missions.
    EXPECT_FALSE(DailyMission::checkDailyMission(DailyMission::SHARE, 1));
}

TEST_F(DailyMissions, GoalsAndRewards) {
    struct Case {
        int type, goal, experience, coins, popExperience, popCoins;
    };
    // The pair and the two pop-up values are amounts to display, and agree with each other. The
    // second number is not always coins: type 7 shows 30 and type 8 shows 10, which the payment
    // test below finds as stamina and diamonds.
    for (const Case& c :
         {Case{0, 10, 30, 500, 30, 500}, Case{3, 3, 30, 500, 30, 500}, Case{6, 2, 30, 500, 30, 500},
          Case{7, 1, 30, 30, 30, 30}, Case{8, 1, 10, 10, 10, 10}, Case{9, 5, 10, 10, 10, 10},
          Case{11, 1, 100, 100, 100, 100}}) {
        EXPECT_EQ(daily(c.type).getMissionGoal(), c.goal) << c.type;
        EXPECT_EQ(daily(c.type).getMissionDoneReward(), std::make_pair(c.experience, c.coins)) << c.type;
        EXPECT_EQ(DailyMission::getMissionReward4PopLayer(c.type, DailyMission::REWARD_EXP), c.popExperience);
        EXPECT_EQ(DailyMission::getMissionReward4PopLayer(c.type, DailyMission::REWARD_GOLD), c.popCoins);
        EXPECT_EQ(DailyMission::getMissionReward4PopLayer(c.type, 7), c.popCoins)
            << "any kind but 0 is coins";
    }
}

TEST_F(DailyMissions, RewardsPaid) {
    struct Case {
        int type, coins, diamonds, vip, stamina, experience;
    };
    // Starts at the full value, so that the 30 stamina of type 7 can only arrive by going above
    // it.
    player->Stamina = player->getFullStamina();
    for (const Case& c : {Case{0, 500, 0, 0, 0, 30}, Case{6, 500, 0, 0, 0, 30}, Case{7, 0, 0, 0, 30, 0},
                          Case{8, 0, 10, 0, 0, 0}, Case{9, 0, 10, 1, 0, 0}, Case{10, 0, 10, 1, 0, 0},
                          Case{11, 0, 100, 1, 0, 0}}) {
        // A level-up would take experience away from CurrentLvExp, and the difference would no
        // longer be the 30 that was paid.
        player->CurrentLvExp = 0;  // no level gained on the way
        // A copy of the whole profile, so each row is measured against the state just before its
        // own payment; coins, diamonds and stamina add up over the rows.
        const Player before = *player;
        daily(c.type).claimed = true;
        daily(c.type).applyMissionReward();
        EXPECT_EQ(player->getCoin() - before.getCoin(), c.coins) << c.type;
        EXPECT_EQ(player->getDiamond() - before.getDiamond(), c.diamonds) << c.type;
        EXPECT_EQ(player->VIPPoint - before.VIPPoint, c.vip) << c.type;
        // The new-stage stamina is granted even above the full value.
        EXPECT_EQ(player->Stamina - before.Stamina, c.stamina) << c.type;
        EXPECT_EQ(player->CurrentLvExp - before.CurrentLvExp, c.experience) << c.type;
    }
    // The surplus from type 7 is still there after the later rewards.
    EXPECT_GT(player->Stamina, player->getFullStamina());
}

TEST_F(DailyMissions, TheDailyResetKeepsOnlyTheSharingClaim) {
    for (int type = 0; type < DailyMission::kTypeCount; ++type) {
        daily(type).progress = 1;
        daily(type).claimed = true;
        // The progress goes to 0 for each type, sharing included. Its claim survives, so the
        // sharing reward cannot be collected again the next day.
        daily(type).refresh();
        EXPECT_EQ(daily(type).progress, 0);
        EXPECT_EQ(daily(type).claimed, type == DailyMission::SHARE) << type;
    }
}

TEST_F(DailyMissions, TypesThatTheProfileDoesNotHoldCountNothing) {
    EXPECT_FALSE(DailyMission::checkDailyMission(-1, 1));
    // Types run from 0 to 11, so 12 is the first number past the end.
    EXPECT_FALSE(DailyMission::checkDailyMission(12, 1));
    // Cuts the profile to types 0 to 3. NEW_STAGE is still a valid type but has no entry, so the
    // bound has to be the length of the held list and not the number of types.
    player->Mission.resize(4);
    EXPECT_FALSE(DailyMission::checkDailyMission(DailyMission::NEW_STAGE, 1));
    // A mission read from a longer stored list names no type of the tables.
    DailyMission stray(20, 5);
    // Type 20 lies outside the goal and reward tables; it counts as not done and is worth nothing,
    // without a read past their end.
    EXPECT_FALSE(stray.checkIfMissionDone());
    EXPECT_EQ(stray.getMissionDoneReward(), std::make_pair(0, 0));
}

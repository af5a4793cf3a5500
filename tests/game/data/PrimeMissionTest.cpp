// Goals, counting and advancing of the achievement lines.
#include <gtest/gtest.h>

#include <vector>

#include "data/Card.h"
#include "data/Player.h"
#include "data/PrimeMission.h"
#include "game/data/MissionTestProfile.h"

using Achievements = MissionTestProfile;

// The constructor takes type, progress and level, so progress is 0 in each case and the goal comes
// from type and level alone. Goals need not rise with the level: type 2 asks for 5 at level 2 and
// 1 at level 3. The rows expecting 65535 pin what a line returns once its levels have run out, for
// example type 6 with 200 at level 19 and 65535 at level 20.
TEST_F(Achievements, GoalsByTypeAndLevel) {
    struct Case {
        int type, level, goal;
    };
    for (const Case& c :
         {Case{0, 0, 5},     Case{1, 17, 90},    Case{0, 18, 65535}, Case{2, 2, 5},   Case{2, 3, 1},
          Case{2, 11, 10},   Case{3, 11, 10000}, Case{4, 7, 70},     Case{5, 0, 5},   Case{6, 0, 10},
          Case{6, 19, 200},  Case{6, 20, 65535}, Case{7, 5, 6},      Case{8, 0, 1},   Case{9, 7, 200},
          Case{9, 8, 65535}, Case{10, 4, 1000},  Case{11, 1, 100},   Case{12, 0, 15}, Case{13, 3, 60},
          Case{14, 5, 90},   Case{14, 6, 65535}}) {
        EXPECT_EQ(PrimeMission(c.type, 0, c.level).getMissionGoal(), c.goal) << c.type << " at " << c.level;
    }
    EXPECT_EQ(PrimeMission().getMissionGoal(), PrimeMission::kNoGoal);
}

// A single-battle count is kept when it reaches the goal and dropped otherwise: 49 leaves progress
// at 0, while 120 is stored as 50, cut down to the goal.
TEST_F(Achievements, KillsInOneBattleReachTheGoalOrNothing) {
    EXPECT_FALSE(PrimeMission::checkPrimeMission(PrimeMission::KILLS_IN_ONE_BATTLE, 49));
    EXPECT_EQ(line(10).progress, 0);
    EXPECT_TRUE(PrimeMission::checkPrimeMission(PrimeMission::KILLS_IN_ONE_BATTLE, 120));
    EXPECT_EQ(line(10).progress, 50);
    // Dragons follow the same rule and do not add up across battles.
    EXPECT_FALSE(PrimeMission::checkPrimeMission(PrimeMission::DRAGONS, 6));
    // The repeated call is what would expose summing: two battles of 6 must leave progress at 0,
    // not at 12.
    EXPECT_FALSE(PrimeMission::checkPrimeMission(PrimeMission::DRAGONS, 6));
    EXPECT_EQ(line(11).progress, 0);
}

TEST_F(Achievements, CampFinalsCountOnlyTheirStage) {
    // At level 1 a count of 29 stores nothing and 30 completes the line. The same line at level 0
    // already accepts 15, so the level decides which count matters.
    line(14).level = 1;
    EXPECT_FALSE(PrimeMission::checkPrimeMission(PrimeMission::USE_FOOTMAN, 29));
    EXPECT_EQ(line(14).progress, 0);
    EXPECT_TRUE(PrimeMission::checkPrimeMission(PrimeMission::USE_FOOTMAN, 30));
    EXPECT_EQ(line(14).progress, 30);
}

// Two ways of counting meet here. Kills add the passed number to the stored progress, 40 + 40 + 40
// = 120, and the third call is the first to reach the goal. The stage, castle, mine and rank lines
// take their progress from the player's fields instead, so the 1 passed for them is not what gets
// stored.
TEST_F(Achievements, CountsAddUpOrFollowTheProfile) {
    EXPECT_FALSE(PrimeMission::checkPrimeMission(PrimeMission::KILL_ENEMIES, 40));
    EXPECT_FALSE(PrimeMission::checkPrimeMission(PrimeMission::KILL_ENEMIES, 40));
    EXPECT_TRUE(PrimeMission::checkPrimeMission(PrimeMission::KILL_ENEMIES, 40));
    EXPECT_EQ(line(3).progress, 120);

    // Seven stages with stars make progress 7 against a goal of 5. The hard line stays open
    // because HardStar has not been filled.
    player->NormalStar = std::vector<int>(7, 3);
    EXPECT_TRUE(PrimeMission::checkPrimeMission(PrimeMission::NORMAL_STAGES, 1));
    EXPECT_EQ(line(0).progress, 7);
    EXPECT_FALSE(PrimeMission::checkPrimeMission(PrimeMission::HARD_STAGES, 1));

    // The castle and mine lines count the level less one.
    player->FortLevel = 5;
    // Castle level 5 counts as 4 and falls short, while mine level 6 counts as 5 and is enough.
    EXPECT_FALSE(PrimeMission::checkPrimeMission(PrimeMission::FORT_LEVEL, 1));
    EXPECT_EQ(line(4).progress, 4);
    player->MineLevel = 6;
    EXPECT_TRUE(PrimeMission::checkPrimeMission(PrimeMission::MINE_LEVEL, 1));

    // The rank is taken whole, with nothing subtracted: 12 against a goal of 10.
    player->Rank = 12;
    EXPECT_TRUE(PrimeMission::checkPrimeMission(PrimeMission::RANK_LEVEL, 1));
    EXPECT_EQ(line(6).progress, 12);
}

TEST_F(Achievements, FullStarChaptersNeedEveryStar) {
    // A chapter spans 15 stages, so a full one holds 45 stars. Index 20 lies in the second
    // chapter, and its one lost star leaves the first chapter as the sole full one.
    player->NormalStar = std::vector<int>(30, 3);
    player->NormalStar[20] = 2;  // chapter 2 has 44 stars
    player->HardStar = std::vector<int>(15, 3);
    EXPECT_TRUE(PrimeMission::checkPrimeMission(PrimeMission::NORMAL_FULL_STAR_CHAPTERS, 1));
    EXPECT_EQ(line(7).progress, 1);
    EXPECT_TRUE(PrimeMission::checkPrimeMission(PrimeMission::HARD_FULL_STAR_CHAPTERS, 1));
    EXPECT_EQ(line(8).progress, 1);
}

TEST_F(Achievements, MissingLinesAreAppendedWhenCounted) {
    player->PrimeMission.resize(10);
    PrimeMission::checkPrimeMission(PrimeMission::USE_FOOTMAN, 15);
    ASSERT_EQ(player->PrimeMission.size(), 15u);
    for (int type = 10; type < 15; ++type) {
        EXPECT_EQ(line(type).type, type);
        EXPECT_EQ(line(type).level, 0);
        EXPECT_FALSE(line(type).finished);
    }
    EXPECT_EQ(line(14).progress, 15);
    EXPECT_EQ(line(13).progress, 0);
    // Type 15 names no line: the call returns false and must not grow the list.
    EXPECT_FALSE(PrimeMission::checkPrimeMission(15, 1));
    EXPECT_EQ(player->PrimeMission.size(), 15u);
}

TEST_F(Achievements, AdvancingALine) {
    PrimeMission& kills = line(PrimeMission::KILL_ENEMIES);
    kills.progress = 150;
    kills.refresh();
    EXPECT_EQ(kills.level, 1);
    EXPECT_EQ(kills.progress, 150);  // carries over
    EXPECT_FALSE(kills.checkIfMissionDone());

    // The star-card line moves to 4-star cards at level 3 and to 5-star cards at level 7, recounting them.
    for (int stars : {4, 4, 5, 3}) player->CardInBox.push_back(Card::createMyCard(0, 0, 1, stars));
    PrimeMission& cards = line(PrimeMission::STAR_CARDS);
    // Leaving level 2 replaces the 9 by a fresh count of cards with exactly 4 stars. The box holds
    // 4, 4, 5 and 3, so the result is 2 and the 5-star card is left out.
    cards.level = 2;
    cards.progress = 9;
    cards.refresh();
    EXPECT_EQ(cards.progress, 2);
    cards.level = 6;
    cards.refresh();
    EXPECT_EQ(cards.progress, 1);
    // This refresh crosses no change of star class, so the 9 carries over as it does for kills.
    cards.progress = 9;
    cards.refresh();
    EXPECT_EQ(cards.progress, 9);
}

TEST_F(Achievements, AFinishedLineIsNeverDoneAgain) {
    PrimeMission& kills = line(PrimeMission::KILL_ENEMIES);
    // Level 11 is the last for kills, with a goal of 10000. Refreshing from there sets the
    // finished flag instead of offering another goal.
    kills.level = 11;
    EXPECT_TRUE(PrimeMission::checkPrimeMission(PrimeMission::KILL_ENEMIES, 10000));
    EXPECT_TRUE(PrimeMission::checkHasCompleteMission(-1));
    kills.refresh();
    EXPECT_TRUE(kills.finished);
    EXPECT_EQ(kills.getMissionGoal(), PrimeMission::kNoGoal);
    // Kills keep coming long after the last level.
    EXPECT_FALSE(PrimeMission::checkPrimeMission(PrimeMission::KILL_ENEMIES, 70000));
    // The 70000 kills just added exceed even 65535, so comparing progress with an end value would
    // not be enough to keep the line closed.
    EXPECT_FALSE(PrimeMission::checkHasCompleteMission(PrimeMission::KILL_ENEMIES));
    EXPECT_FALSE(PrimeMission::checkHasCompleteMission(-1));
    // A line at its last level is never done, finished flag or not.
    EXPECT_FALSE(PrimeMission(PrimeMission::DRAGONS, 65535, 5).checkIfMissionDone());
}

TEST_F(Achievements, CompleteLinesByType) {
    EXPECT_FALSE(PrimeMission::checkHasCompleteMission(-1));
    // Progress is written directly, which shows that the query reads stored progress and needs no
    // counting call first. Passing -1 asks whether at least one line is complete.
    line(PrimeMission::TOTAL_PURCHASE).progress = 2;
    EXPECT_TRUE(PrimeMission::checkHasCompleteMission(PrimeMission::TOTAL_PURCHASE));
    EXPECT_FALSE(PrimeMission::checkHasCompleteMission(PrimeMission::DRAGONS));
    EXPECT_TRUE(PrimeMission::checkHasCompleteMission(-1));
}

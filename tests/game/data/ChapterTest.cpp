// Campaign addressing, stamina prices, stage names and the stage enemy lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EnemyCards.h"
#include "battle/Unit.h"
#include "data/Chapter.h"
#include "util/Util.h"

namespace {

// The current stage, the difficulty and the language are statics shared by the whole test program,
// so TearDown restores them even after a failed ASSERT in a test.
struct StageFixture : testing::Test {
    void TearDown() override {
        Chapter::s_nCurChapter = 1;
        Chapter::s_nCurMission = 1;
        Chapter::s_gameDifficulty = Chapter::NORMAL;
        Util::sUseEnglish = english;
    }
    // Initialised when the fixture object is built, before the test body runs, and so holds the
    // language that was set before the test changed it.
    bool english = Util::sUseEnglish;
};

using data_test::pairs;

}  // namespace

TEST_F(StageFixture, StageNumbersSplitIntoChapterAndStage) {
    struct Case {
        int stage, chapter, mission;
    };
    // Both sides of the chapter borders, with 15 stages to a chapter and everything counted from
    // 1. Stage 46: 45 / 15 = 3 gives chapter 4, remainder 0 gives mission 1. Stage 90: 89 / 15 = 5
    // gives chapter 6, remainder 14 gives mission 15.
    for (const Case& c : {Case{1, 1, 1}, Case{15, 1, 15}, Case{16, 2, 1}, Case{46, 4, 1}, Case{90, 6, 15}}) {
        EXPECT_EQ(Chapter::convertStage2ChapterAndMission(c.stage), std::make_pair(c.chapter, c.mission))
            << c.stage;
    }
    // And back: every stage number survives the round trip through the current-stage statics.
    for (int stage = 1; stage <= Chapter::kStageCount; ++stage) {
        // Assigns both statics from the returned pair at once; getCurStage reads them in the next
        // line.
        std::tie(Chapter::s_nCurChapter, Chapter::s_nCurMission) =
            Chapter::convertStage2ChapterAndMission(stage);
        EXPECT_EQ(Chapter::getCurStage(), stage);
    }
}

TEST_F(StageFixture, StaminaCostGrowsWithChapterAndDifficulty) {
    struct Case {
        int chapter;
        Chapter::GameDifficulty difficulty;
        int cost;
    };
    // The costs fit (chapter + 4) times 1, 2 or 3 for normal, hard and hell. Chapter 3 on hell: 7
    // × 3 = 21.
    for (const Case& c : {Case{1, Chapter::NORMAL, 5}, Case{6, Chapter::NORMAL, 10},
                          Case{1, Chapter::HARD, 10}, Case{6, Chapter::HARD, 20}, Case{1, Chapter::HELL, 15},
                          Case{6, Chapter::HELL, 30}, Case{3, Chapter::HELL, 21}}) {
        Chapter::s_nCurChapter = c.chapter;
        // The mission stays fixed, so the differences between the cases come from chapter and
        // difficulty alone.
        Chapter::s_nCurMission = 7;
        Chapter::s_gameDifficulty = c.difficulty;
        EXPECT_EQ(Chapter::getCurStageStaminaCost(), c.cost) << c.chapter << " " << c.difficulty;
    }
}

TEST_F(StageFixture, StageNamesFollowTheLanguage) {
    Util::sUseEnglish = true;
    EXPECT_EQ(Chapter::getStageNameByStageNumber(0), "1-1");
    // The argument counts from 0, unlike the stage numbers of convertStage2ChapterAndMission:
    // index 15 is stage 16, shown as 2-1.
    EXPECT_EQ(Chapter::getStageNameByStageNumber(15), "2-1");
    EXPECT_EQ(Chapter::getStageNameByStageNumber(89), "6-15");
    Util::sUseEnglish = false;
    EXPECT_EQ(Chapter::getStageNameByStageNumber(0), "序章");
    EXPECT_EQ(Chapter::getStageNameByStageNumber(15), "统一");
    EXPECT_EQ(Chapter::getStageNameByStageNumber(89), "浮屠");
    // An index outside the campaign names nothing.
    EXPECT_EQ(Chapter::getStageNameByStageNumber(-1), "");
    EXPECT_EQ(Chapter::getStageNameByStageNumber(90), "");
}

TEST(ChapterTables, EveryStageHasItsCodeNameAndEnemies) {
    // The sizes are asserted first because the loop below indexes all three tables up to
    // kStageCount.
    ASSERT_EQ(Chapter::MISSION_NAME.size(), 90u);
    ASSERT_EQ(Chapter::MISSION_NAME_EN.size(), 90u);
    ASSERT_EQ(Chapter::MISSION_ENEMY.size(), 90u);
    for (int i = 0; i < Chapter::kStageCount; ++i) {
        // The loop index counts from 0, the conversion from 1.
        const auto [chapter, mission] = Chapter::convertStage2ChapterAndMission(i + 1);
        EXPECT_EQ(Util::ws2Utf8(Chapter::MISSION_NAME_EN[i].first),
                  std::to_string(chapter) + "-" + std::to_string(mission));
        // Each entry is a pair of name and description. The English table fills in the name alone,
        // while the other table needs both.
        EXPECT_TRUE(Chapter::MISSION_NAME_EN[i].second.empty());
        EXPECT_FALSE(Chapter::MISSION_NAME[i].first.empty()) << i;
        EXPECT_FALSE(Chapter::MISSION_NAME[i].second.empty()) << i;
        // The stage panel has six enemy places.
        const Chapter::EnemyList& enemies = Chapter::MISSION_ENEMY[i];
        EXPECT_GE(enemies.size(), 2u) << i;
        EXPECT_LE(enemies.size(), 6u) << i;
        for (const auto& [camp, index] : enemies) {
            // These two have to stop the test on failure, since camp is used as an index into
            // camp_unit_num right after.
            ASSERT_GE(camp, 0);
            ASSERT_LT(camp, Unit::kCampCount);
            EXPECT_LT(index, Unit::camp_unit_num[camp]) << "stage " << i + 1;
        }
    }
}

TEST(ChapterTables, SpotChecksAgainstTheDesign) {
    // Table index 0 is stage 1-1. The order within a list is part of the check, as the first entry
    // is the leader, and a kind may occur more than once, like the three 2:0 of stage 13.
    EXPECT_EQ(pairs(Chapter::MISSION_ENEMY[0]), "0:0, 0:6");
    EXPECT_EQ(pairs(Chapter::MISSION_ENEMY[12]), "3:0, 2:1, 2:0, 2:0, 2:0");
    EXPECT_EQ(pairs(Chapter::MISSION_ENEMY[44]), "2:6, 3:6, 3:0, 3:1, 3:2, 3:3");
    EXPECT_EQ(pairs(Chapter::MISSION_ENEMY[56]), "2:1, 3:3, 3:5, 3:1, 3:2, 3:3");
    EXPECT_EQ(pairs(Chapter::MISSION_ENEMY[89]), "2:6, 2:3, 1:3, 2:1, 3:2, 1:4");
    // Every chapter's final is led by the dragon.
    for (int final = 15; final <= 90; final += 15)
        EXPECT_EQ(Chapter::MISSION_ENEMY[final - 1].front(), Chapter::EnemyCard(Unit::UNIT_CAMP_RIDER, 6));

    // Guards the access to entry 5 below.
    ASSERT_EQ(Chapter::CHAPTER_NAME.size(), 6u);
    EXPECT_EQ(Util::ws2Utf8(Chapter::CHAPTER_NAME[0]), "震旦帝国");
    EXPECT_EQ(Util::ws2Utf8(Chapter::CHAPTER_NAME[5]), "印加征讨");
    EXPECT_EQ(Util::ws2Utf8(Chapter::MISSION_NAME[44].first), "荡寇");
    EXPECT_EQ(Util::ws2Utf8(Chapter::MISSION_NAME[1].second), "这次我们来玩一个征服世界的游戏吧，我看好你哦");
}

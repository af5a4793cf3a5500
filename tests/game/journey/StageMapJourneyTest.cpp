#include <string>

#include "data/Player.h"
#include "game/journey/JourneyFixture.h"
#include "util/TextTable.h"

namespace {

using StageMapJourneyTest = JourneyTest;

/// Chapter 3 opens at level 10: with stage 30 starred at level 9 its button says so; at level 10 opening the
/// map moves the campaign on to stage 31 and saves it.
TEST_F(StageMapJourneyTest, ChapterThreeWaitsForLevelTenAndThenTheMapMovesTheCampaignOnAndSavesIt) {
    ASSERT_EQ(run("set normalChapter 2"), "");
    pastTheTutorial(15);
    ASSERT_EQ(Player::getInstance()->getNormalStage(), 30);
    // The first thirty stages won with three stars (the driver has no command for stars); a set saves.
    Player::getInstance()->NormalStar.assign(30, 3);
    ASSERT_EQ(run("set Rank 9"), "");
    ASSERT_EQ(tapCentre("en_mainmenu_fight_btn.png"), "");
    wait(1.5f);
    ASSERT_GE(Player::getInstance()->NormalStar.size(), 30u) << visibleNames();
    EXPECT_GT(Player::getInstance()->NormalStar[29], 0) << "stage 30 is starred";
    ASSERT_EQ(tapCentre("Button_chapter_3"), "");
    wait(0.2f);
    const std::string notice = TextTable::text("toast_need_rank_12");
    ASSERT_FALSE(notice.empty());
    EXPECT_TRUE(centreOf(notice)) << visibleNames();
    EXPECT_EQ(Player::getInstance()->getNormalStage(), 30);

    ASSERT_EQ(run("set Rank 10"), "");
    relaunch();
    ASSERT_EQ(until("Button_player_icon"), "");
    wait(1);
    ASSERT_EQ(tapCentre("en_mainmenu_fight_btn.png"), "");
    wait(1.5f);
    EXPECT_EQ(Player::getInstance()->getNormalStage(), 31);
    std::string stored;
    relaunch();
    ASSERT_EQ(run("profile", &stored), "");
    const auto profile = nlohmann::json::parse(stored);
    EXPECT_EQ(profile["normalChapter"], 3) << "saved";
    EXPECT_EQ(profile["normalMission"], 1);
}

}  // namespace

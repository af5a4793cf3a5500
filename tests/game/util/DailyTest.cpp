/*
 * Checks when Util sees a new day for the player, what the daily reset changes and stores, and how
 * stage stars are read and summed. Each test starts with a store in a temporary folder of its own,
 * a virtual clock at noon on a Monday and a newly read Player. It then sets fields on the Player,
 * moves the clock with goTo where the date matters, calls Util and looks at the Player again. The
 * store is opened before the player is read and closed only after the player is dropped.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "data/DailyMission.h"
#include "data/Player.h"
#include "engine/core/Ref.h"
#include "engine/io/KeyValueStore.h"
#include "engine/system/Clock.h"
#include "util/Util.h"

namespace {

namespace fs = std::filesystem;

// Days of January 2026 at noon UTC: the 5th is a Monday.
constexpr std::int64_t kMonday5th = 1767614400;
// Steps of whole days from noon land on noon again, well away from the change of date.
constexpr std::int64_t kDay = 86400;

/// A fresh profile on a store of its own, and the virtual clock.
class DailyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep the folders of tests running at the same time
        // apart.
        folder_ =
            fs::temp_directory_path() / ("marvolt-daily-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
        // If this fails, the test body is skipped, but TearDown still runs.
        ASSERT_TRUE(eng::KeyValueStore::open(folder_.string()).ok);
        eng::wallclock::useVirtual(double(kMonday5th));
        // Drops a player left by an earlier test, so that Deserialize fills a new one from the
        // store just opened.
        Player::resetInstance();
        Player::getInstance()->Deserialize();
    }
    void TearDown() override {
        eng::wallclock::useSystem();
        // The player and the pooled objects go while the store is still open, and the folder is
        // removed only once the store has let go of it.
        Player::resetInstance();
        eng::ReleasePool::current().drain();
        eng::KeyValueStore::close();
        fs::remove_all(folder_);
    }
    static void goTo(std::int64_t seconds) { eng::wallclock::useVirtual(double(seconds)); }

    fs::path folder_;
};

TEST_F(DailyTest, OnlyTheDayOfTheMonthDecides) {
    Player::getInstance()->LastRefreshDay = 5;
    EXPECT_FALSE(Util::needRefreshDaily());
    goTo(kMonday5th + 31 * kDay);  // 5 February
    EXPECT_FALSE(Util::needRefreshDaily());
    goTo(kMonday5th + kDay);
    EXPECT_TRUE(Util::needRefreshDaily());
}

TEST_F(DailyTest, TheResetClearsTheDaysCountersAndRemembersTheDay) {
    Player& player = *Player::getInstance();
    player.Recommend = true;
    // The two lists differ in length, 4 and 2, and the reset has to refill each with 3 without
    // changing its size.
    player.ClearChance.assign(4, 0);
    player.HellClearChance.assign(2, 1);
    player.TrialFootmanChance = player.TrialRiderChance = player.TrialShooterChance =
        player.TrialNoEndChance = 0;
    player.HasBoughtGiftBag = true;
    player.VideoWatchTimes = 4;
    player.ActiveTime = 1200;
    player.ActiveCoinGet = player.ActivePumpkinCardGet = player.ActiveDiamond20Get =
        player.ActiveDiamond30Get = true;
    player.PvPWeeklyScore = 40;
    for (const auto& mission : player.Mission) {
        mission->progress = 1;
        mission->claimed = true;
    }
    goTo(kMonday5th + 3 * kDay);  // Thursday the 8th
    Util::refreshDaily();

    EXPECT_FALSE(player.Recommend);
    EXPECT_EQ(player.ClearChance, std::vector<int>(4, 3));
    EXPECT_EQ(player.HellClearChance, std::vector<int>(2, 3));
    // The four counters are checked as a sum, 0 before the reset and 12 after it, which is 3
    // apiece when they are refilled alike.
    EXPECT_EQ(player.TrialFootmanChance + player.TrialRiderChance + player.TrialShooterChance +
                  player.TrialNoEndChance,
              12);
    EXPECT_FALSE(player.HasBoughtGiftBag);
    EXPECT_EQ(player.VideoWatchTimes, 0);
    EXPECT_EQ(player.ActiveTime, 0.0f);
    EXPECT_FALSE(player.ActiveCoinGet || player.ActivePumpkinCardGet || player.ActiveDiamond20Get ||
                 player.ActiveDiamond30Get);
    EXPECT_EQ(player.PvPWeeklyScore, 40) << "cleared on a Thursday";
    EXPECT_EQ(player.LastRefreshDay, 8);
    // Guards the indexing below; with an empty list the loop above would also have changed
    // nothing.
    ASSERT_FALSE(player.Mission.empty());
    EXPECT_EQ(player.Mission[DailyMission::NORMAL_STAGE_WIN]->progress, 0);
    EXPECT_FALSE(player.Mission[DailyMission::NORMAL_STAGE_WIN]->claimed);
}

TEST_F(DailyTest, TheClearedVideoCountIsStoredWithTheReset) {
    Player::getInstance()->VideoWatchTimes = 3;
    Player::getInstance()->saveVideoCD();
    // The count of 3 is stored first, so the 0 read after the restart can only come from a save
    // made by refreshDaily itself.
    Player::getInstance()->save2Flash();
    Util::refreshDaily();
    // A restart reads the stored profile back.
    Player::resetInstance();
    Player::getInstance()->Deserialize();
    EXPECT_EQ(Player::getInstance()->VideoWatchTimes, 0);
    EXPECT_EQ(Player::getInstance()->LastRefreshDay, 5);
}

TEST_F(DailyTest, TuesdaysAlternateTheSpecialDrawAndSundaysEndTheArenaWeek) {
    Player& player = *Player::getInstance();
    player.SpecialDrawType = 0;
    player.SameUnitCamp = 3;
    player.PvPWeeklyScore = 25;
    Util::refreshDaily();  // Monday
    EXPECT_EQ(player.SpecialDrawType, 0);
    EXPECT_EQ(player.SameUnitCamp, 3);

    // On this Tuesday the draw type flips from 0 to 1 and the camp moves from 3 to 2. The weekly
    // score is left for Sunday.
    goTo(kMonday5th + kDay);  // Tuesday
    Util::refreshDaily();
    EXPECT_EQ(player.SpecialDrawType, 1);
    EXPECT_EQ(player.SameUnitCamp, 2);
    EXPECT_EQ(player.PvPWeeklyScore, 25);

    // The draw type flips back from 1 to 0, but the camp stays at 2: it does not move on every
    // Tuesday.
    goTo(kMonday5th + 8 * kDay);  // the next Tuesday
    Util::refreshDaily();
    EXPECT_EQ(player.SpecialDrawType, 0);
    EXPECT_EQ(player.SameUnitCamp, 2);

    // The days between are skipped, so the weekly score is cleared by a refresh made on the Sunday
    // itself, the 18th.
    goTo(kMonday5th + 13 * kDay);  // Sunday
    Util::refreshDaily();
    EXPECT_EQ(player.PvPWeeklyScore, 0);
}

TEST_F(DailyTest, StarsAreReadByStageAndSummedByChapter) {
    Player& player = *Player::getInstance();
    // Stage n is stored at index n - 1. The last five of the 80 stages get 3 stars instead of 1,
    // so that a sum shows which stages went into it.
    player.NormalStar.assign(80, 1);
    for (int n = 76; n <= 80; ++n) player.NormalStar[n - 1] = 3;
    player.HardStar = {2, 1};
    player.HellStar = {3};
    EXPECT_EQ(Util::getStageStarNumber(0, 76), 3);
    EXPECT_EQ(Util::getStageStarNumber(1, 1), 2);
    EXPECT_EQ(Util::getStageStarNumber(2, 1), 3);
    EXPECT_EQ(Util::getStageStarNumber(7, 1), 3) << "any other difficulty is hell";
    // Stage numbers start at 1, so 0, -1 and one past the end all give 0 stars instead of reading
    // outside the list.
    for (int n : {0, -1, 81}) EXPECT_EQ(Util::getStageStarNumber(0, n), 0) << n;
    // At fifteen stages a chapter, chapter 6 starts at 5 × 15 + 1 = 76. The list ends at 80, so it
    // sums 5 × 3 = 15, while chapter 1 reaches the same 15 as 15 × 1.
    EXPECT_EQ(Util::getChapterStarNumber(0, 6), 15) << "stages 76-80 only";
    EXPECT_EQ(Util::getChapterStarNumber(0, 1), 15);
    // The hard list holds just two stages: chapter 1 sums 2 + 1 = 3, and chapter 2 lies wholly
    // past the end and gives 0.
    EXPECT_EQ(Util::getChapterStarNumber(1, 1), 3);
    EXPECT_EQ(Util::getChapterStarNumber(1, 2), 0);
}

}  // namespace

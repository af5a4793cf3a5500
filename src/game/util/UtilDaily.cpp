/*
 * Resets the player's daily state and adds up the stars earned in stages. needRefreshDaily
 * compares days and refreshDaily does the reset without checking the day itself, so the check
 * belongs before the call. The reset changes the shared Player in memory first and saves it last.
 * The star functions only read that Player, and a chapter's sum is built from single stage
 * lookups.
 */
#include <memory>
#include <vector>

#include "data/DailyMission.h"
#include "data/Player.h"
#include "util/Util.h"

namespace {

constexpr int kDailyClearChances = 3;
constexpr int kDailyTrialChances = 3;
constexpr int kTuesday = 2;
constexpr int kSunday = 0;
constexpr int kStagesPerChapter = 15;
constexpr int kDifficultyNormal = 0;
constexpr int kDifficultyHard = 1;

// Every value other than 0 and 1 selects HellStar. The result refers to the player's own list, not
// to a copy.
const std::vector<int>& starsOf(int difficulty) {
    const Player* player = Player::getInstance();
    if (difficulty == kDifficultyNormal)
        return player->NormalStar;
    if (difficulty == kDifficultyHard)
        return player->HardStar;
    return player->HellStar;
}

/// The weekly draw alternates 0, 1, 0...; turning to 1 narrows the same-camp draws by one.
void advanceSpecialDraw(Player& player) {
    player.SpecialDrawType = player.SpecialDrawType + 1 > 1 ? 0 : player.SpecialDrawType + 1;
    if (player.SpecialDrawType == 1)
        --player.SameUnitCamp;
}

// Changes memory only; refreshDaily saves afterwards.
void clearDailyCounters(Player& player) {
    player.TrialFootmanChance = kDailyTrialChances;
    player.TrialRiderChance = kDailyTrialChances;
    player.TrialShooterChance = kDailyTrialChances;
    player.TrialNoEndChance = kDailyTrialChances;
    player.HasBoughtGiftBag = false;
    player.VideoWatchTimes = 0;
    player.ActiveTime = 0;
    player.ActiveCoinGet = false;
    player.ActivePumpkinCardGet = false;
    player.ActiveDiamond20Get = false;
    player.ActiveDiamond30Get = false;
}

}  // namespace

bool Util::needRefreshDaily() {
    // Tests for a different day, not a later one, so a clock set back also asks for a refresh.
    return getCurrentDay() != Player::getInstance()->LastRefreshDay;
}

void Util::refreshDaily() {
    Player& player = *Player::getInstance();
    for (const auto& mission : player.Mission) {
        if (mission)
            mission->refresh();
    }
    player.Recommend = false;
    for (int& chance : player.ClearChance) chance = kDailyClearChances;
    for (int& chance : player.HellClearChance) chance = kDailyClearChances;
    int weekday = getCurrentDayOfWeek();
    // The weekday steps run only when the refresh itself falls on that day. Each further refresh
    // on the same Tuesday would advance the draw again.
    if (weekday == kTuesday)
        advanceSpecialDraw(player);
    if (weekday == kSunday)
        player.PvPWeeklyScore = 0;
    clearDailyCounters(player);
    // Set before the saves, so the player being saved already carries the new day along with the
    // reset counters.
    player.LastRefreshDay = getCurrentDay();
    // The video count has a key of its own that the profile's save does not write.
    player.saveVideoCD();
    player.save2Flash();
}

int Util::getStageStarNumber(int difficulty, int n) {
    const std::vector<int>& stars = starsOf(difficulty);
    // Stages count from 1, so stage 16 reads index 15. A number outside the list gives 0 stars,
    // which lets callers ask for stages that have no entry yet.
    if (n <= 0 || n > static_cast<int>(stars.size()))
        return 0;
    return stars[static_cast<std::size_t>(n - 1)];
}

int Util::getChapterStarNumber(int difficulty, int c) {
    int sum = 0;
    // Chapter 2 starts at (2 - 1) * 15 + 1 = 16 and covers stages 16 to 30. Stages past the end of
    // the list add 0.
    int first = (c - 1) * kStagesPerChapter + 1;
    for (int n = first; n < first + kStagesPerChapter; ++n) sum += getStageStarNumber(difficulty, n);
    return sum;
}

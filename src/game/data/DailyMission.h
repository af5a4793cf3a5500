#pragma once

#include <array>
#include <utility>

/// One of the profile's twelve daily missions: the count gathered today toward its goal and whether its
/// reward was taken. The profile owns them (`Player::Mission`, element i of type i), the daily reset clears
/// them and the mission screen pays them out. Game events count toward them through `checkDailyMission`,
/// which does not save: its caller does. Game thread only.
class DailyMission {
  public:
    enum DailyMissionType {
        NORMAL_STAGE_WIN = 0,
        HARD_STAGE_WIN = 1,
        ARENA_WIN = 2,
        TRIAL_WIN = 3,
        EVOLVE = 4,
        BUY_CARD = 5,
        UPGRADE_CASTLE_OR_MINE = 6,
        NEW_STAGE = 7,
        SHARE = 8,
        WATCH_VIDEO = 9,
        FREE_DIAMOND = 10,
        MONTH_CARD = 11,
    };
    /// Which reward table a pop-up shows: the experience table, or (any other value) the coin table.
    enum DailyRewordType { REWARD_EXP = 0, REWARD_GOLD = 1 };

    static constexpr int kTypeCount = 12;
    /// The largest progress the stored form keeps (7 bits).
    static constexpr int kMaxStoredProgress = 127;

    /// By type: the count that completes the mission, and the two reward tables.
    static const std::array<int, kTypeCount> DAILY_MISSION_GOAL;
    static const std::array<int, kTypeCount> MISSION_EXP_REWARD;
    static const std::array<int, kTypeCount> MISSION_GOLD_REWARD;

    explicit DailyMission(int type, int progress = 0, bool claimed = false)
        : type(type), progress(progress), claimed(claimed) {}

    [[nodiscard]] int getMissionGoal() const;
    /// (experience, coins) from the two reward tables.
    [[nodiscard]] std::pair<int, int> getMissionDoneReward() const;
    /// The month-card mission while the month card is held, the sharing mission while sharing was done,
    /// any other when its progress has reached the goal (progress above the goal is cut to it here).
    [[nodiscard]] bool checkIfMissionDone();
    /// Pays the reward of a mission the mission screen has just marked claimed. Does not save.
    void applyMissionReward();
    /// The daily reset: no progress and not claimed, except that the sharing mission stays claimed.
    void refresh();

    /// Counts `n` toward the profile's mission of `type` unless it is already done; whether it is done now.
    static bool checkDailyMission(int type, int n);
    /// The amount a reward pop-up shows for `type` and reward kind `kind` (`DailyRewordType`).
    [[nodiscard]] static int getMissionReward4PopLayer(int type, int kind);
    /// Whether a done but unclaimed mission of `type` (of any type for -1) exists in the profile.
    [[nodiscard]] static bool checkHasCompleteMission(int type);

    int type;
    int progress;
    bool claimed;
};

#pragma once

#include <array>

/// One of the profile's fifteen long-term achievement lines: the levels already claimed and the progress
/// toward the current level's goal. The profile owns them (`Player::PrimeMission`, element i of type i);
/// lines missing from an older profile are appended when first counted. Game events count toward them
/// through `checkPrimeMission`, which does not save; the mission screen pays a level and advances the line
/// (`refresh`). Lines only move forward. Game thread only.
class PrimeMission {
  public:
    enum PrimeMissionType {
        NORMAL_STAGES = 0,
        HARD_STAGES = 1,
        STAR_CARDS = 2,
        KILL_ENEMIES = 3,
        FORT_LEVEL = 4,
        MINE_LEVEL = 5,
        RANK_LEVEL = 6,
        NORMAL_FULL_STAR_CHAPTERS = 7,
        HARD_FULL_STAR_CHAPTERS = 8,
        TOTAL_PURCHASE = 9,
        KILLS_IN_ONE_BATTLE = 10,
        DRAGONS = 11,
        USE_SHOOTER = 12,
        USE_RIDER = 13,
        USE_FOOTMAN = 14,
    };

    static constexpr int kTypeCount = 15;
    /// The goal of a line past its last level: never reached.
    static constexpr int kNoGoal = 65535;

    /// By type: the number of levels of the line.
    static const std::array<int, kTypeCount> PRIME_MISSION_MAX_LV;
    /// Goals by level for the lines that take them from a table.
    static const std::array<int, 12> PRIME_CARD_NUMBER;
    static const std::array<int, 12> PRIME_KILL_NUMBER;
    static const std::array<int, 8> PRIME_CITY_LV;
    static const std::array<int, 8> PRIME_MINE_LV;
    static const std::array<int, 10> PRIME_PURCHASE_LV;
    static const std::array<int, 5> PRIME_KILL_ENEMIES;
    static const std::array<int, 5> PRIME_DRAGON;
    static const std::array<int, 6> PRIME_USE_SHOOTER;
    static const std::array<int, 6> PRIME_USE_RIDER;
    static const std::array<int, 6> PRIME_USE_FOOTMAN;

    PrimeMission() = default;
    explicit PrimeMission(int type, int progress = 0, int level = 0, bool finished = false)
        : type(type), progress(progress), level(level), finished(finished) {}

    /// The goal of the current level; `kNoGoal` once every level is claimed.
    [[nodiscard]] int getMissionGoal() const;
    /// Whether the current level's goal is reached; a finished line never is.
    [[nodiscard]] bool checkIfMissionDone() const;
    /// Advances a line whose current level was just paid to its next level.
    void refresh();

    /// Counts toward the profile's line of `type` (appending missing lines first); whether it is done.
    static bool checkPrimeMission(int type, int n);
    /// Whether the line of `type` (any line for -1) has reached its goal.
    [[nodiscard]] static bool checkHasCompleteMission(int type);

    int type = -1;
    int progress = 0;
    int level = 0;
    bool finished = false;
};

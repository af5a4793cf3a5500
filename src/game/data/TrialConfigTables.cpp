// The trials' fixed tables: the enemy cards of the camp trials by difficulty 1-5, those of the endless
// trial, and the rank levels that unlock the camp trials.
#include <array>

#include "data/ChapterEnemyText.h"
#include "data/TrialConfig.h"

namespace {

using DifficultyRows = std::array<const char*, TrialConfig::kDifficultyCount>;

// clang-format off
constexpr DifficultyRows kFootmanRows = {
    /* 1 */ "0:1, 0:6",
    /* 2 */ "0:2, 0:0, 0:6",
    /* 3 */ "0:5, 0:2, 0:0, 0:6",
    /* 4 */ "0:4, 0:3, 0:2, 0:0, 0:6",
    /* 5 */ "0:5, 0:4, 0:3, 0:2, 0:0, 0:6",
};
// Difficulty d lists the pairs 2:d down to 2:0, so a row is the previous one with one pair added
// in front; the footman rows do not follow this pattern.
constexpr DifficultyRows kRiderRows = {
    /* 1 */ "2:1, 2:0",
    /* 2 */ "2:2, 2:1, 2:0",
    /* 3 */ "2:3, 2:2, 2:1, 2:0",
    /* 4 */ "2:4, 2:3, 2:2, 2:1, 2:0",
    /* 5 */ "2:5, 2:4, 2:3, 2:2, 2:1, 2:0",
};
constexpr DifficultyRows kShooterRows = {
    /* 1 */ "1:1, 1:0",
    /* 2 */ "1:2, 1:1, 1:0",
    /* 3 */ "1:3, 1:2, 1:1, 1:0",
    /* 4 */ "1:4, 1:3, 1:2, 1:1, 1:0",
    /* 5 */ "1:5, 1:4, 1:3, 1:2, 1:1, 1:0",
};
// One list with no split by difficulty; besides the three camps above it draws on camp 3 and on
// 2:6.
constexpr const char* kNoEndRow =
    "0:5, 0:4, 0:3, 0:2, 0:0, 0:6, 2:5, 2:4, 2:3, 2:2, 2:1, 2:0, 2:6, 1:5, 1:4, 1:3, 1:2, 1:1, 1:0, 3:0, 3:1, 3:2, 3:3, 3:5, 3:6";
// clang-format on

constexpr bool rowsWellFormed(const DifficultyRows& rows) {
    for (const char* row : rows)
        if (!enemy_text::isWellFormed(row))
            return false;
    return true;
}
// Malformed text stops the build here, so the parsing at start-up works on rows already checked.
static_assert(rowsWellFormed(kFootmanRows) && rowsWellFormed(kRiderRows) && rowsWellFormed(kShooterRows) &&
                  enemy_text::isWellFormed(kNoEndRow),
              "camp:index pairs");

// Keeps the row order: difficulty d ends up at index d - 1, unlike the unlock table below, which
// is indexed by d itself.
std::vector<TrialConfig::EnemyList> buildLists(const DifficultyRows& rows) {
    std::vector<TrialConfig::EnemyList> lists;
    for (const char* row : rows) lists.push_back(enemy_text::parse(row));
    return lists;
}

}  // namespace

// These lists are filled during static initialisation, so initialisers in other source files
// cannot count on them.
std::vector<TrialConfig::EnemyList> TrialConfig::TRIAL_FOOTMAN_ENEMY = buildLists(kFootmanRows);
std::vector<TrialConfig::EnemyList> TrialConfig::TRIAL_RIDER_ENEMY = buildLists(kRiderRows);
std::vector<TrialConfig::EnemyList> TrialConfig::TRIAL_SHOOTER_ENEMY = buildLists(kShooterRows);
TrialConfig::EnemyList TrialConfig::TRIAL_NO_END_ENEMY = enemy_text::parse(kNoEndRow);

// Difficulty 3 needs level 20. Raising kDifficultyCount without adding a number here would leave
// the last slot 0.
constexpr std::array<int, TrialConfig::kDifficultyCount + 1> TrialConfig::CAMP_TRIAL_UNLOCK_LEVEL = {
    // difficulty 0 (none chosen), 1, 2, 3, 4, 5
    6, 6, 12, 20, 30, 40,
};

/*
 * Looks up the unlock rank and the enemy list for a trial's kind and difficulty, and passes on the
 * player's remaining attempts; lists are returned by reference, so a caller's reordering lasts.
 */
#include "data/TrialConfig.h"

#include <algorithm>

#include "data/Player.h"
#include "menu/TheTrialLayer.h"

int TrialConfig::getUnlockRankLevel(int kind, int difficulty) {
    switch (kind) {
        case TheTrialLayer::TRIAL_FOOTMAN:
        case TheTrialLayer::TRIAL_RIDER:
        case TheTrialLayer::TRIAL_SHOOTER:
            // Any difficulty that is not 2-5 unlocks with the first.
            if (difficulty < 0 || difficulty > kDifficultyCount)
                difficulty = 1;
            // Difficulty 0 passes the check above and reads its own entry, the first of six.
            return CAMP_TRIAL_UNLOCK_LEVEL[static_cast<std::size_t>(difficulty)];
        case TheTrialLayer::TRIAL_NO_END:
            return kNoEndUnlockLevel;
        default:
            return -1;
    }
}

TrialConfig::EnemyList& TrialConfig::getTrialEnemyCards(int kind, int difficulty) {
    // Difficulty 0 gives row 0 and 9 gives row 4, whereas the unlock lookup treats 9 as difficulty
    // 1.
    const auto row = static_cast<std::size_t>(std::clamp(difficulty, 1, kDifficultyCount) - 1);
    switch (kind) {
        case TheTrialLayer::TRIAL_FOOTMAN:
            return TRIAL_FOOTMAN_ENEMY[row];
        case TheTrialLayer::TRIAL_RIDER:
            return TRIAL_RIDER_ENEMY[row];
        case TheTrialLayer::TRIAL_SHOOTER:
            return TRIAL_SHOOTER_ENEMY[row];
        default:
            return TRIAL_NO_END_ENEMY;
    }
}

int TrialConfig::getTrialChanceLeft() {
    return Player::getTrialChance();
}

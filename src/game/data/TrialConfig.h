#pragma once

#include <array>
#include <vector>

#include "data/Chapter.h"

/// The trials' fixed data: the enemy teams of the three camp trials by difficulty (1-5) and of the endless
/// trial, the rank levels that unlock them and the attempts left. A class without instances; game thread
/// only.
///
/// The lists are built once at start and their contents never change, but their order does: the stage panel
/// shuffles the lists of the chosen difficulty in place each time a trial team is prepared, so the leading
/// card (the first) varies from battle to battle and the battle that follows sees the same order.
class TrialConfig {
  public:
    TrialConfig() = delete;

    using EnemyList = Chapter::EnemyList;

    static constexpr int kDifficultyCount = 5;

    /// By difficulty - 1: the enemy cards of the footman, rider and shooter trials.
    static std::vector<EnemyList> TRIAL_FOOTMAN_ENEMY;
    static std::vector<EnemyList> TRIAL_RIDER_ENEMY;
    static std::vector<EnemyList> TRIAL_SHOOTER_ENEMY;
    /// The 25 cards of the endless trial.
    static EnemyList TRIAL_NO_END_ENEMY;
    /// By difficulty 0-5: the rank level that unlocks a camp trial (0 stands for a difficulty not chosen).
    static const std::array<int, kDifficultyCount + 1> CAMP_TRIAL_UNLOCK_LEVEL;
    /// The rank level that unlocks the endless trial.
    static constexpr int kNoEndUnlockLevel = 20;

    /// The rank level that unlocks trial kind `kind` (`TheTrialLayer::TrialType`) at `difficulty`; -1 for a
    /// kind that is no trial.
    [[nodiscard]] static int getUnlockRankLevel(int kind, int difficulty);
    /// The list a trial of kind `kind` at `difficulty` fights, itself (callers may reorder it). Kinds other
    /// than the three camps give the endless list; a difficulty outside 1-5 is held to that range.
    [[nodiscard]] static EnemyList& getTrialEnemyCards(int kind, int difficulty);
    /// The profile's attempts left for the selected trial kind.
    [[nodiscard]] static int getTrialChanceLeft();
};

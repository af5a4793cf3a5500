#pragma once

/// Team preparation before a battle. For now only the gear score of the team taken into the last battle,
/// which the endless-trial record stores.
class BattlePreparingLayer {
  public:
    /// The summed gear score of the cards taken into battle.
    static inline int s_nTeamGS = 0;
};

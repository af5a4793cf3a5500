#pragma once

/// The battle scene. For now only the kind of battle being prepared or run, which the enemy cards read, and
/// the pointer to the live battle.
class MainGame {
  public:
    enum MainGameType { MAIN_GAME_CAMPAIGN = 0, MAIN_GAME_TRIAL = 2 };
    /// The kind of the battle being prepared or run.
    static inline int s_mainGameType = MAIN_GAME_CAMPAIGN;
    /// The live battle scene: set when it is built, null after it exits and before the first battle.
    static inline MainGame* s_ptrMainGame = nullptr;
    [[nodiscard]] static MainGame* getInstance() { return s_ptrMainGame; }
};

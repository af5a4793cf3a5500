#pragma once

#include <vector>

#include "data/Card.h"
#include "engine/core/Ref.h"
#include "menu/TheTrialLayer.h"

class BattleLayer;
class Fort;

/// The battle scene. For now only the kind and mode of the battle being prepared or run, which the enemy
/// cards, the lanes, the fortresses and the ore read, the state of the live battle, its battlefield layer and
/// enemy cards, the screen shake, and the pointer to it.
class MainGame {
  public:
    enum MainGameType { MAIN_GAME_CAMPAIGN = 0, MAIN_GAME_TRIAL = 2 };
    /// The mode of a battle: the layout of its lanes or the twist of its stage.
    enum PvEType {
        PVE_TYPE_THREE_LANES = 0,
        PVE_TYPE_FIVE_LANES = 1,
        PVE_TYPE_DEFENSE = 2,
        PVE_TYPE_RUSH = 3,
        PVE_TYPE_BOSS = 4,
        PVE_TYPE_WARP_GATE = 5,
        PVE_TYPE_DRAGONS = 6,
        /// Not a campaign stage (trials).
        PVE_TYPE_NONE = 7
    };
    enum GameState {
        GAME_STATE_SETUP = 0,
        GAME_STATE_RUNNING = 1,
        GAME_STATE_PAUSED = 2,
        GAME_STATE_SUCCESS = 3,
        GAME_STATE_FAILED = 4
    };

    /// The kind of the battle being prepared or run.
    static inline int s_mainGameType = MAIN_GAME_CAMPAIGN;
    /// The mode of the battle being prepared or run.
    static inline int s_PvEType = PVE_TYPE_NONE;
    /// The live battle scene: set when it is built, null after it exits and before the first battle.
    static inline MainGame* s_ptrMainGame = nullptr;
    [[nodiscard]] static MainGame* getInstance() { return s_ptrMainGame; }
    /// Whether the battle is fought on three lanes: a trial other than the endless one, or a campaign stage
    /// of three lanes. Every other battle has five.
    [[nodiscard]] static bool isThreeLaneField() {
        if (s_mainGameType == MAIN_GAME_TRIAL)
            return !TheTrialLayer::isNoEndTrial();
        return s_mainGameType == MAIN_GAME_CAMPAIGN && s_PvEType == PVE_TYPE_THREE_LANES;
    }

    [[nodiscard]] int getGameState() const { return m_gameState; }
    void setGameState(int state) { m_gameState = state; }
    [[nodiscard]] bool isSuccess() const { return m_gameState == GAME_STATE_SUCCESS; }
    [[nodiscard]] bool isFailed() const { return m_gameState == GAME_STATE_FAILED; }
    /// Won or lost.
    [[nodiscard]] bool isGameComplete() const { return isSuccess() || isFailed(); }
    /// The enemy fortress for `Fort::FortType` 1, the player's for any other value; null before set-up.
    [[nodiscard]] Fort* getFort(int type) const { return type == 1 ? m_pEnemyFort : m_pMyFort; }
    /// The battlefield layer; null before set-up.
    [[nodiscard]] BattleLayer* getBattleLayer() const { return m_pBattleLayer; }
    /// The battle's enemy cards, the enemy leader first; filled by the set-up.
    [[nodiscard]] std::vector<eng::Ref<Card>>& getEnemyCards() { return m_enemyCards; }
    /// The player's cards for the battle, the leader first; filled by the set-up.
    [[nodiscard]] std::vector<eng::Ref<Card>>& getChosenCards() { return m_chosenCards; }

    /// Shakes the battlefield up and down, ever faster and smaller, twelve moves in all; the layer's
    /// vertical position then goes back to 0.
    void shakeWorld();

  protected:
    /// Made and deleted by the battlefield's set-up.
    Fort* m_pMyFort = nullptr;
    Fort* m_pEnemyFort = nullptr;
    /// Set by the set-up, held by the scene's tree.
    BattleLayer* m_pBattleLayer = nullptr;
    std::vector<eng::Ref<Card>> m_enemyCards;
    std::vector<eng::Ref<Card>> m_chosenCards;

  private:
    int m_gameState = GAME_STATE_SETUP;
};

#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

class BattleLayer;
class Unit;

/// One of the two fortresses of a lane battle, whose fall ends the battle. It shows a back picture behind
/// the lanes and a front picture over them, takes hits from units and projectiles (shaking and flashing red),
/// turns to its first broken pictures at half its hit points and to its second ones when it explodes at the
/// end. The fortress rules by level (hit points, upgrade price, level cap) are static and also serve the
/// castle screen. Owned by the battlefield layer, which deletes it; engine thread only.
class Fort {
  public:
    enum FortType { FORT_TYPE_MINE = 0, FORT_TYPE_ENEMY = 1 };

    /// A single hit of at least this share of the maximum shakes the fortress.
    static constexpr float FORT_BACK_HP_RATIO = 0.02f;
    /// The siege ram's blows, and chariot projectiles and bursts, strike a fortress this much harder.
    static constexpr float FORT_CHARIOT_ATK_RATE = 1.5f;
    /// The factor that fortress-defence research writes; nothing in the battle reads it.
    static inline float s_fResearchEffect = 1.0f;

    /// Hit points before `initHp`.
    static constexpr int kInitialHp = 10000;
    /// Hits closer together than this count as one burst.
    static constexpr float kHitBurstPause = 1.0f;
    /// More hits than this in one burst shake the fortress.
    static constexpr int kShakeHits = 3;
    /// The fortress stays under attack this long after its last hit.
    static constexpr float kUnderAttackTime = 2.5f;
    /// Where attackers reach each fortress: this far inside its front picture's outer edge.
    static constexpr int kWallDepth = 150;
    /// The battlefield's width; the enemy's fortress ends at its right edge.
    static constexpr float kFieldWidth = 1600.0f;
    /// z orders on the battlefield: the back behind the lanes, the front over them.
    static constexpr int kBackZ = 3;
    static constexpr int kFrontZ = 10;

    Fort(const Fort&) = delete;
    Fort& operator=(const Fort&) = delete;
    /// Stops the burst count's pending reset; the pictures stay with the battlefield.
    ~Fort();

    /// A fortress of that side on `battleLayer`, pictures made and hit points set; null when it cannot be
    /// allocated.
    [[nodiscard]] static Fort* create(FortType type, BattleLayer* battleLayer);

    /// Makes both pictures and the hit timer and adds them to the battlefield.
    void initFortSprite();
    /// Maximum and hit points: the enemy fortress of the coming battle, or the player's by fortress level.
    void initHp();

    [[nodiscard]] bool isDestroyed() const { return m_nHp <= 0; }
    /// The x at which attackers reach the fortress: 150 for the player's, 1450 for the enemy's.
    [[nodiscard]] int getInBattlePositionX() const;
    /// Hides both pictures (the enemy fortress of a defence stage).
    void hide();
    /// A hit of `damage` (not negative): hit points, the under-attack flag, the shake and the red flash.
    void beAttacked(int damage);
    /// Every frame: ends the under-attack state 2.5 s after the last hit and turns to the first broken
    /// pictures at half the hit points.
    void onUpdate(float dt);
    /// The second broken pictures, shown when the fortress explodes at the end of the battle.
    void showDestroyedSprite();

    [[nodiscard]] int getHp() const { return m_nHp; }
    [[nodiscard]] int getMaxHp() const { return m_nMaxHp; }
    /// Sets the hit points within 0 .. maximum (the repair restores the maximum). The pictures stay as they
    /// are.
    void setHp(int hp);
    /// Sets the maximum (the defence bonus divides it), not below 0; the hit points stay within it.
    void setMaxHp(int maxHp);
    [[nodiscard]] FortType getType() const { return m_type; }
    [[nodiscard]] bool isUnderAttack() const { return m_bUnderAttack; }
    [[nodiscard]] bool isBroken() const { return m_bBroken; }
    /// The unit that last struck the fortress in melee, or null; the unit sets it and clears it when it dies.
    [[nodiscard]] Unit* getLastAttacker() const { return m_pLastAttacker; }
    void setLastAttacker(Unit* unit) { m_pLastAttacker = unit; }
    [[nodiscard]] eng::Sprite* getBackSprite() const { return m_pBackSprite.get(); }
    /// The front picture, which carries the explosion spots.
    [[nodiscard]] eng::Sprite* getFrontSprite() const { return m_pFrontSprite.get(); }
    [[nodiscard]] int getRecentHits() const { return m_nRecentHits; }

    // ----- Rules by level (the castle screen reads them too) -----
    /// 10000 at level 1; each level adds 1000, and 500 more every three levels.
    [[nodiscard]] static int getFortHealthByLv(int level);
    /// The player's fortress hit points at the profile's fortress level.
    [[nodiscard]] static int getCurLvFortHealth();
    /// The enemy fortress hit points of the coming or running battle.
    [[nodiscard]] static int getEnemyFortHP();
    /// The coin price of the next fortress level.
    [[nodiscard]] static int getLvUpCost();
    /// The highest fortress level the rank allows.
    [[nodiscard]] static int getMaxLv();

  private:
    Fort(FortType type, BattleLayer* battleLayer);

    /// The frame name of one picture: `part` "back" or "front", `state` "", "_broken_1" or "_broken_2".
    [[nodiscard]] std::string frameName(const char* part, const char* state) const;
    void showSprites(const char* state);

    int m_nHp = kInitialHp;
    int m_nMaxHp = kInitialHp;
    BattleLayer* m_pBattleLayer = nullptr;
    Unit* m_pLastAttacker = nullptr;
    bool m_bUnderAttack = false;
    eng::Ref<eng::Sprite> m_pBackSprite;
    eng::Ref<eng::Sprite> m_pFrontSprite;
    eng::Ref<eng::Sprite> m_pHitTimer;
    int m_nRecentHits = 0;
    FortType m_type = FORT_TYPE_MINE;
    float m_fTimeSinceLastHit = 0.0f;
    bool m_bBroken = false;
};

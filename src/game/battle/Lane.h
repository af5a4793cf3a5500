#pragma once

#include <list>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Node.h"

class Card;
class Projectile;
class Unit;
class WarpGate;

/// One horizontal lane of a campaign or trial battle, running from the player's fortress on the left to the
/// enemy's on the right. A child of the battlefield layer, which makes one per lane when the battle is set up
/// and keeps it until the scene is left; its geometry never changes during a battle.
///
/// The lane holds the units of both sides walking in it and the projectiles flying in it, all as its child
/// nodes. Each listed unit is also held by the lane through its list entry; it leaves the list at the end of
/// the frame in which it dies and the lane 2 seconds later, after its body has faded. Projectiles are held by
/// the node tree alone and leave the list and the lane together when they report themselves finished.
class Lane : public eng::Node {
  public:
    /// The side a unit is raised for.
    enum UnitType { UNIT_TYPE_MINE = 0, UNIT_TYPE_ENEMY = 1 };

    using UnitList = std::list<eng::Ref<Unit>>;
    using ProjectileList = std::list<Projectile*>;

    static constexpr int MAX_NORMAL_LAN_NUMBER = 5;
    static constexpr int NORMAL_CELL_HEIGHT = 72;
    static constexpr int THREE_LANE_NUMBER = 3;
    static constexpr int THREE_LANE_CELL_HEIGHT = 108;
    /// The bottom of the lowest lane on the battlefield.
    static constexpr int FIELD_BOTTOM = 120;
    static constexpr float OWN_SPAWN_X = 170;
    static constexpr float ENEMY_SPAWN_X = 1430;
    /// How far right enemies enter in a defence stage.
    static constexpr float DEFENCE_SPAWN_SHIFT = 130;
    /// Own units further right than this are near the enemy's fortress, or attacking it.
    static constexpr float NEAR_ENEMY_FORT_X = 900;
    static constexpr float ATTACKING_X = 800;
    /// A warp gate stands this far above the lane's feet, behind every unit, and releases its units this
    /// far to its left.
    static constexpr float WARP_GATE_RAISE = 60;
    static constexpr int WARP_GATE_Z = -1024;
    static constexpr float WARP_GATE_RELEASE_LEAD = 50;
    static constexpr int WARP_GATE_PERIOD = 15;

    // ----- Geometry of the field -----
    /// 3 on a three-lane field, else `MAX_NORMAL_LAN_NUMBER`.
    [[nodiscard]] static int getMaxLaneNumber();
    /// 108 on a three-lane field, else `NORMAL_CELL_HEIGHT`.
    [[nodiscard]] static int getLaneHeight();

    /// A lane of that index (0 the bottom one) with its geometry set; null when the node cannot be made.
    [[nodiscard]] static Lane* create(int laneIndex);
    bool init(int laneIndex);
    void initVariables();

    [[nodiscard]] int getLaneIndex() const { return laneIndex; }
    [[nodiscard]] const eng::Vec2& getMySpawnPoint() const { return mySpawnPoint; }
    [[nodiscard]] const eng::Vec2& getEnemySpawnPoint() const { return enemySpawnPoint; }
    [[nodiscard]] const eng::Vec2& getCentre() const { return centre; }
    [[nodiscard]] const eng::Rect& getLaneRect() const { return laneRect; }
    /// Whether a touch at this screen location selects the lane (edges included).
    [[nodiscard]] bool isPointInLaneRect(const eng::Vec2& point) const;

    // ----- Units -----
    [[nodiscard]] UnitList& getMyUnits() { return myUnits; }
    [[nodiscard]] UnitList& getEnemyUnits() { return enemyUnits; }
    [[nodiscard]] ProjectileList& getProjectiles() { return projectiles; }
    [[nodiscard]] WarpGate* getWarpGate() const { return warpGate; }
    void setWarpGate(WarpGate* gate) { warpGate = gate; }

    /// Sorts the own units by x, frontmost first (stable), and returns the first when it stands beyond
    /// x 900; null otherwise or when the lane has none. The sorted order is the update order from then on.
    [[nodiscard]] Unit* getMyUnitNearEnemyFort();
    /// The number of own units beyond x 800.
    [[nodiscard]] int getAttackingUnitNum() const;
    /// The other side's units look for the nearest of a list by putting it in front-edge order. The order
    /// can only be lost when a listed unit moves or the list gains a unit or is sorted otherwise, so a list
    /// is checked only after one of those: the lane marks it stale, the look marks it ordered.
    void markOrderStale(UnitType side);
    [[nodiscard]] bool isOrderStale(const UnitList& list) const;
    void markOrdered(const UnitList& list);

    /// Raises one player unit of the card at the own spawn point; a boss becomes one and takes no bonus.
    void createMyUnit(Card* card, bool isBoss);
    /// Places an enemy unit, made by the enemy commander, at the enemy spawn point.
    void sendUnit(Unit* unit);
    /// Raises a unit into the lane, the lane holding it from now on: for side 0 a unit just made from a
    /// player's card, which gets the troop bonus and the boosts (a boss instead becomes a boss); for side 1
    /// an enemy unit, taken as it is. A zero `position` means the side's spawn point.
    void createUnitInLane(UnitType side, Unit* unit, bool isBoss, const eng::Vec2& position);
    /// The fortress's troop bonus on a new own unit (none for a boss).
    static void checkCastleTroopHpBuff(Unit* unit, bool isBoss);
    /// The pre-battle boosts on a new own unit (none for a boss).
    static void checkSkillUse(Unit* unit, bool isBoss);
    /// The vertical offset that lifts a chariot's feet onto the lane line.
    [[nodiscard]] static int getChariotOffset(const Unit* unit);

    // ----- Warp gate -----
    /// Stands the gate in the lane, behind every unit; the caller then gives the gate its lane.
    void createWrapGate(WarpGate* gate);

    /// Once a second of a warp-gate stage, while the lane's gate stands: at every multiple of 15 seconds of
    /// the battle clock (after 0) the gate releases a unit of one of the enemy's cards, drawn at random, just
    /// left of itself.
    void updatePerSecond(int clockSeconds, const std::vector<eng::Ref<Card>>& enemyCards);

    // ----- Per frame -----
    /// Every frame of a running battle: own units, then enemy units, each in list order, take their step;
    /// then the dead and the spent are cleared.
    void onUpdate(float dt);
    /// The end-of-frame clean-up: units dead (state 6) leave the list at once and the lane 2 seconds later.
    void removeDeadUnits(UnitList& list);
    /// Spent projectiles leave the list and the lane.
    void removeUsedProjectile();

    /// Own units already paid for and ordered into this lane but not raised yet.
    int pendingMyUnits = 0;

  private:
    /// The range jitter of a unit being raised: a draw of 0-4.
    [[nodiscard]] static int drawJitter();
    /// Entry point, bonuses of an own unit, and placing.
    void raise(UnitType side, Unit* unit, bool isBoss, const eng::Vec2& position, int jitter);
    /// Range jitter, front edge on `entry`, chariot offset, z by height, and the side's list.
    void placeUnit(UnitType side, Unit* unit, int jitter, const eng::Vec2& entry);
    /// The body waits, fades, and the unit then leaves the lane, which lets go of it.
    void retireUnit(eng::Ref<Unit> unit);

    // Fields, in the model's order; the pending count above comes last.
    int laneIndex = 0;
    eng::Vec2 mySpawnPoint;
    eng::Vec2 enemySpawnPoint;
    eng::Vec2 centre;
    eng::Rect laneRect;
    UnitList myUnits;
    UnitList enemyUnits;
    ProjectileList projectiles;
    WarpGate* warpGate = nullptr;
    bool myOrderStale = true;
    bool enemyOrderStale = true;
};

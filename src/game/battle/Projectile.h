#pragma once

#include <array>
#include <list>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Node.h"

class Fort;
class Lane;
class Unit;
namespace eng {
class Sprite;
}  // namespace eng

/// A shot of a ranged unit, flying in the lane of the unit that fired it; a child of that lane, which lists
/// it until it reports itself finished. Its kind (0 .. 15) follows from the firing unit's kind and chooses
/// its picture, flight time and path: straight, a low arc or lob, a bursting arc, three arrows in a fan or
/// the camel's boomerang. In a lane battle it is hit-tested every frame against the opposing units of its
/// lane, the lane's warp gate and the opposing fortress.
///
/// The shooter is held strongly, so that a shot in flight still lands after its shooter has died and been
/// freed; the units it has struck are held weakly, for identity only. Engine thread only.
class Projectile : public eng::Node {
  public:
    static constexpr int kKindCount = 16;
    /// The firing unit kind (camp, index) of each projectile kind.
    static const std::array<std::pair<int, int>, kKindCount> PROJECTILE_LAUNCHER;
    /// The sprite frames of a normal and of a skill projectile of each kind.
    static const std::array<const char*, kKindCount> PROJECTILE_PIC_NAMES;
    static const std::array<const char*, kKindCount> SKILL_PROJECTILE_PIC_NAMES;
    /// The flight time in seconds.
    static const std::array<float, kKindCount> PROJECTILE_FLYING_TIME;
    /// Added to the shooter's attack range to give the flight range.
    static const std::array<int, kKindCount> PROJECTILE_ADDTION_FLY_RANGE;

    /// The draw order of a projectile in its lane, and of a burst.
    static constexpr int LANE_Z_ORDER = 9999;
    static constexpr int BURST_Z_ORDER = 99999;
    /// How far behind the tip a unit is still struck (the point it stands on, 10 ahead of its centre), and
    /// the gate's window around its x.
    static constexpr int HIT_WINDOW = 60;
    static constexpr int UNIT_HIT_LEAD = 10;
    static constexpr int GATE_WINDOW_BEFORE = 20;
    static constexpr int GATE_WINDOW_AFTER = 30;
    /// A fortress is struck this far beyond where units reach it.
    static constexpr int FORT_HIT_DEPTH = 44;
    /// The half width of a burst and the number of units it strikes.
    static constexpr int BLAST_HALF_WIDTH = 100;
    static constexpr int BLAST_TARGETS = 3;

    /// An empty projectile: kind -1, no shooter, no picture; null when the node cannot be made.
    [[nodiscard]] static Projectile* create();
    /// The projectile of `shooter`'s attack, a skill shot when `isSkill`, picture and tilt set; null when
    /// the shooter's kind fires none. The caller adds it to the scene at the launch point (in a battle to
    /// the shooter's lane at `LANE_Z_ORDER`), calls `launchProjectile` and lists it in the lane.
    [[nodiscard]] static Projectile* create(Unit* shooter, bool isSkill);
    bool init() override;

    /// Starts the flight that the kind and the skill flag select.
    void launchProjectile();
    void launchArrow();
    void launchThreeArrows();
    void launchStone();
    void launchSword();
    void launchSphere();

    /// The hit test of one frame in a lane battle, against the lane's units of the side the projectile
    /// flies against. The test covers the whole span the tip has crossed since the previous test, so a
    /// fast shot on a slow frame cannot pass through a unit.
    void updateProjectile(const std::list<eng::Ref<Unit>>& targets);
    /// Marks the projectile finished; its lane removes it at the end of the frame.
    void dismiss();

    /// Strikes the opposing fortress once the tip is past its wall.
    void checkHitFort(int tip);
    /// The burst of a bursting arc on landing: the picture and the damage around the point of impact.
    void stoneBlastAttack();
    /// The burst's damage within [left, right] to the gate, up to three of `targets` (or the fortress when
    /// there are none), nearest the shooter's side first.
    void stoneDamage(int left, int right, std::vector<Unit*> targets, bool nearestFirst);
    /// Strikes `fort` when its attack x lies within [left, right].
    void bombAttackFort(int left, int right, Fort* fort);

    // ----- Arena -----
    /// The unit an arena shot is meant for: the last of its shooter's targets, or null.
    [[nodiscard]] Unit* getArenaTarget() const;
    /// A side arrow of an arena fan has arrived: it strikes the target and, when it is the last and the
    /// shooter has already let go of the fan, removes the fan.
    void sideArrowLanded();
    /// Removes an arena shot once its side arrows have struck (at once when it has none).
    void removeInArena();
    [[nodiscard]] int getPendingSideArrows() const { return pendingSideArrows; }

    // ----- Accessors -----
    [[nodiscard]] int getKind() const { return kind; }
    [[nodiscard]] int getDamage() const { return damage; }
    [[nodiscard]] int getFlyRange() const { return flyRange; }
    [[nodiscard]] int getDirection() const { return direction; }
    [[nodiscard]] bool isSkill() const { return skill; }
    [[nodiscard]] int getPierce() const { return pierce; }
    [[nodiscard]] Unit* getShooter() const { return shooter.get(); }
    [[nodiscard]] eng::Sprite* getPicture() const { return picture; }
    /// The tip's x: the node's x plus half its width in the flying direction, truncated.
    [[nodiscard]] int getTip() const;
    /// Whether `unit` has been struck on the current leg of the flight.
    [[nodiscard]] bool hasStruck(const Unit* unit) const;

    // ----- Fields, in the model's order -----
    int kind = -1;
    /// Only the arena's damage reads it.
    int damage = 0;
    int flyRange = 0;
    int direction = 1;
    /// Set when the shot has landed or flown out; the lane then removes it.
    bool finished = false;
    eng::Sprite* picture = nullptr;
    eng::Ref<Unit> shooter;
    int pierce = 1;
    bool skill = false;
    std::vector<eng::WeakRef<Unit>> struckUnits;

  private:
    /// The camel's blade in the arena strikes its target on the way out and on the way back.
    void scheduleArenaSwordHits(float time);
    void arenaSwordStrike();
    int pendingSideArrows = 0;
    bool removeWhenLanded = false;
    /// The lane the projectile flies in: its parent, when that is a lane.
    [[nodiscard]] Lane* getLane() const;
    /// The gate step of the hit test; true when the gate was struck.
    bool checkHitWarpGate(int low, int high, const std::list<eng::Ref<Unit>>& targets);
    /// Stops the flight and dismisses.
    void stopAndDismiss();

    /// The tip at the previous hit test (or at launch); `hasLastTip` is false before either.
    int lastTip = 0;
    bool hasLastTip = false;
};

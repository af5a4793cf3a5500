#pragma once

#include <string>

class Unit;
namespace eng {
class Armature;
class Bone;
}  // namespace eng

/// The relay of a unit's body events: the end of each attack, the moments its blows land, the musketeer's
/// aim, and the kind's attack and death sounds. Events of a prototype or display unit (mode 0) deal no
/// damage.
class UnitEventHelper {
  public:
    enum AttackType { ATTACK_TYPE_NORMAL = 0, ATTACK_TYPE_SKILL = 1 };

    explicit UnitEventHelper(Unit* owner) : unit(owner) {}

    /// Frame event names on the attack animations, matched as parts of the event's name.
    static constexpr const char* NORMAL_DAMAGE_EVENT = "normalATKDamage";
    static constexpr const char* SKILL_DAMAGE_EVENT = "skillATKDamage";
    static constexpr const char* AIM_EVENT = "startAimEnemy";

    /// A movement event of the body (`type`: 0 start, 1 complete, 2 loop complete).
    void animationEvent(eng::Armature* armature, int type, const std::string& movementName);
    /// A frame event of the body: blows land, the musketeer takes aim.
    void frameEvent(eng::Bone* bone, const std::string& eventName, int originFrame, int currentFrame);

    /// Plays the kind's sound of a blow of `AttackType`, just before it lands; returns the sound's name,
    /// empty when this blow is silent.
    std::string attackSound(int attackType);
    /// Plays the kind's death cry, at the start of its "die" animation, and returns its name; silent (empty)
    /// once the battle is won, except in the arena.
    std::string deadSound();

    /// The dragons' shared blow count: their roar sounds on every second blow.
    static inline int s_nDragonAttackCount = 0;

    Unit* unit;
};

#pragma once

#include <string>

class Unit;

/// The relay of a unit's body events. For now only the attack and death sounds of the unit's kind.
class UnitEventHelper {
  public:
    enum AttackType { ATTACK_TYPE_NORMAL = 0, ATTACK_TYPE_SKILL = 1 };

    explicit UnitEventHelper(Unit* owner) : unit(owner) {}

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

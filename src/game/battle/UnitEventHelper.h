#pragma once

class Unit;

/// The relay of a unit's body events. For now only the attack and death sounds of the unit's kind.
class UnitEventHelper {
  public:
    enum AttackType { ATTACK_TYPE_NORMAL = 0, ATTACK_TYPE_SKILL = 1 };

    explicit UnitEventHelper(Unit* owner) : unit(owner) {}

    /// The kind's sound of a blow of `AttackType`, played just before it lands.
    void attackSound(int attackType);
    /// The kind's death cry, at the start of its "die" animation; silent once the battle is won, except in
    /// the arena.
    void deadSound();

    /// The dragons' shared blow count: their roar sounds on every second blow.
    static inline int s_nDragonAttackCount = 0;

    Unit* unit;
};

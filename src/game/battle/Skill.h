#pragma once

/// The battle items and the boosts bought before a battle. For now only the two boosts that strengthen the
/// player's units as they enter a lane (which are equipped, and by how much each raises the stats) and the
/// experience boost that the result reads.
class Skill {
  public:
    static inline bool s_isUpgradePropertySkillUsed = false;
    static inline bool s_isUpgradeSpeedSkillUsed = false;
    /// The share the property boost adds to hit points, attack, defence and speed.
    static inline float s_upgradePropertyScale = 0.05f;
    /// The share the speed boost adds to speed.
    static inline float s_upgradeSpeedScale = 0.3f;
    /// The experience boost was taken into a battle; it stays set for the rest of the run.
    static inline bool s_isGetExpSkillUsed = false;
    /// What the experience boost multiplies experience by.
    static inline float s_getCoinScale = 2.0f;
};

#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Node.h"

class Lane;

/// The battle items: the four boosts equipped before a battle, and the fire ball, fortress repair and ore
/// pack used during one. The player owns them in counts kept in the profile; one that is not owned can be
/// paid for in diamonds on the spot (the caller spends the count or the diamonds).
///
/// An instance is the battlefield's fire-ball node: invisible, made for `SKILL_FIRE_BALL` and kept for the
/// whole battle. Each cast on a lane rains ten fireballs along it and strikes every enemy unit and warp gate
/// there with direct damage that ignores defence. Engine thread only.
class Skill : public eng::Node {
  public:
    enum SkillType {
        SKILL_FIRE_BALL = 0,
        SKILL_GET_EXP = 1,
        SKILL_UPGRADE_PROPERTY = 2,
        SKILL_UPGRADE_SPEED = 3,
        SKILL_GET_BOSS = 4,
        SKILL_GET_CASTLE_HP = 5,
        SKILL_GET_MINE = 6
    };
    static constexpr int SKILL_TYPE_COUNT = 7;

    // ----- Boosts of the next battle, set and cleared by the pre-battle shop; they outlive the battle -----
    static inline bool s_isGetExpSkillUsed = false;
    static inline bool s_isUpgradePropertySkillUsed = false;
    static inline bool s_isUpgradeSpeedSkillUsed = false;
    /// A free own boss unit at 30, 90, 150 ... seconds of the battle clock.
    static inline bool s_isGetBossSkillUsed = false;
    /// What the experience boost multiplies the result's rewards by.
    static inline float s_getCoinScale = 2.0f;
    /// The share the property boost adds to hit points, attack, defence and speed.
    static inline float s_upgradePropertyScale = 0.05f;
    /// The share the speed boost adds to speed.
    static inline float s_upgradeSpeedScale = 0.3f;

    // ----- The fire ball's rain and hits -----
    static constexpr int FIRE_BALL_COUNT = 10;
    /// The first fireball lands at this x, each next one this much further right, this far above the
    /// lane's centre.
    static constexpr float FIRE_BALL_START_X = 170;
    static constexpr float FIRE_BALL_SPACING = 150;
    static constexpr float FIRE_BALL_LANDING_RAISE = 40;
    /// A fireball falls from this offset to its landing point.
    static constexpr float FIRE_BALL_FALL_DX = -300;
    static constexpr float FIRE_BALL_FALL_DY = 450;
    static constexpr int FIRE_BALL_Z = 1;
    static constexpr int FIRE_BALL_FRAMES = 4;
    static constexpr float FIRE_BALL_FRAME_DELAY = 0.166f;
    static constexpr int FIRE_EXPLODE_FRAMES = 11;
    static constexpr float FIRE_EXPLODE_FRAME_DELAY = 0.083f;
    static constexpr float FIRE_BALL_STAGGER = 0.03f;
    static constexpr float FIRE_BALL_FALL_TIME = 0.3f;
    static constexpr float FIRE_BALL_EASE_RATE = 2;
    /// The fireball whose landing plays the blast and shakes the battle scene.
    static constexpr int FIRE_BALL_BLAST_INDEX = 7;
    /// A target at x waits HIT_DELAY + x / HIT_FIELD_WIDTH × HIT_SPREAD seconds for its hit.
    static constexpr float HIT_DELAY = 0.2f;
    static constexpr float HIT_FIELD_WIDTH = 1600;
    static constexpr float HIT_SPREAD = 0.6f;
    /// A unit takes this many times the enemy leader's maximum hit points.
    static constexpr int DAMAGE_FACTOR = 2;
    /// The hit-point bar's movement on a struck unit.
    static constexpr float HIT_BAR_TIME = 0.2f;
    /// A warp gate loses this share of its maximum hit points.
    static constexpr float GATE_DAMAGE_SHARE = 0.75f;
    /// The tag of a fireball's falling animation.
    static constexpr int FALLING_ACTION_TAG = 0x4642;

    /// The item node of that kind, hidden, its damage computed; null when the node cannot be initialised.
    [[nodiscard]] static Skill* create(SkillType type);
    bool init(SkillType type);

    /// The profile's count of that kind; 0 for a value outside 0 .. 6.
    [[nodiscard]] static int getSkillNumber(int type);
    /// The diamonds one use costs when none is owned: fire ball 10, fortress repair 15, ore pack 20, the
    /// boosts and any value outside 0 .. 6 nothing.
    [[nodiscard]] static int getSkillNeedDiamond(int type);

    /// Casts the fire ball on lane `laneIndex` of the battlefield's lanes: the rain, and the hits scheduled
    /// at once on the enemy units of the lane as it is now and on its warp gate in a warp-gate stage. Does
    /// nothing unless this is the fire ball, or for an index outside the list.
    void showEffect(const std::vector<Lane*>& lanes, int laneIndex);
    /// One of the ten falling fireballs: it lands at `start` + (150 × index, 40), explodes and goes.
    void showFireBallEffect(Lane* lane, const eng::Vec2& start, int index);

    [[nodiscard]] SkillType getType() const { return type; }
    /// The damage of the last hit (or of initialisation): 2 × the enemy leader's maximum hit points, 0 when
    /// there is no battle or no enemy card.
    [[nodiscard]] int getDamage() const { return damage; }

  private:
    /// Reads the enemy leader card of the live battle.
    void refreshDamage();

    // Fields, in order.
    SkillType type = SKILL_FIRE_BALL;
    int damage = 0;
};

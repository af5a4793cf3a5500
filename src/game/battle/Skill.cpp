/*
 * Answers what a battle item costs and how many the player owns, and carries out the fire ball's
 * cast on a lane. A cast splits into two independent parts: sprites added to the lane that fall
 * and explode, and timed hits that run as actions on this node. The two are matched only by their
 * timing constants, so changing one set does not move the other. Damage is worked out again from
 * the enemy leader card when a unit's hit falls due.
 */
#include "battle/Skill.h"

#include <string>

#include "battle/Lane.h"
#include "battle/MainGame.h"
#include "battle/Unit.h"
#include "battle/WarpGate.h"
#include "data/Card.h"
#include "data/Player.h"
#include "engine/actions/Actions.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "util/Util.h"

namespace {

/// Diamonds for one use of each kind when none is owned, by `Skill::SkillType`.
constexpr int kNeedDiamond[Skill::SKILL_TYPE_COUNT] = {10, 0, 0, 0, 0, 15, 20};

constexpr const char* kBlastSound = "Audio/BattleField/fireball_blast";

bool isSkillType(int type) {
    return type >= 0 && type < Skill::SKILL_TYPE_COUNT;
}

/// How long a target standing at x waits for its hit.
float hitDelay(float x) {
    // Targets further right are hit later, following the rain: x = 0 waits 0.2 s, x = 800 waits
    // 0.5 s and x = 1600 waits 0.8 s.
    return Skill::HIT_DELAY + x / Skill::HIT_FIELD_WIDTH * Skill::HIT_SPREAD;
}

}  // namespace

Skill* Skill::create(SkillType type) {
    return eng::create<Skill>(type);
}

bool Skill::init(SkillType kind) {
    if (!eng::Node::init())
        return false;
    type = kind;
    // Hiding this node does not hide the fireballs, because they are children of the lane.
    setVisible(false);
    refreshDamage();
    return true;
}

int Skill::getSkillNumber(int kind) {
    const Player* player = Player::getInstance();
    switch (kind) {
        case SKILL_FIRE_BALL:
            return player->SkillFireNum;
        case SKILL_GET_EXP:
            return player->SkillGetExpNum;
        case SKILL_UPGRADE_PROPERTY:
            return player->SkillUpgradePropertyNum;
        case SKILL_UPGRADE_SPEED:
            return player->SkillUpgradeSpeedNum;
        case SKILL_GET_BOSS:
            return player->SkillGetBossNum;
        case SKILL_GET_CASTLE_HP:
            return player->SkillGetCastleHpNum;
        case SKILL_GET_MINE:
            return player->SkillGetMineNum;
        default:
            return 0;
    }
}

int Skill::getSkillNeedDiamond(int kind) {
    // The range check has to come before the table access, since callers pass a plain int.
    return isSkillType(kind) ? kNeedDiamond[kind] : 0;
}

void Skill::refreshDamage() {
    // Cleared first, so that a missing battle, an empty card list or a leader without a prototype
    // leaves 0 and not the previous value.
    damage = 0;
    MainGame* game = MainGame::getInstance();
    if (!game || game->getEnemyCards().empty())
        return;
    const eng::Ref<Card>& leader = game->getEnemyCards().front();
    if (leader && leader->prototype)
        damage = DAMAGE_FACTOR * leader->prototype->getMaxHp();
}

void Skill::showEffect(const std::vector<Lane*>& lanes, int laneIndex) {
    if (type != SKILL_FIRE_BALL || laneIndex < 0 || laneIndex >= static_cast<int>(lanes.size()))
        return;
    Lane* lane = lanes[static_cast<std::size_t>(laneIndex)];
    if (!lane)
        return;

    const eng::Vec2 start{FIRE_BALL_START_X, lane->getCentre().y};
    for (int i = 0; i < FIRE_BALL_COUNT; ++i) showFireBallEffect(lane, start, i);

    // The hits do not wait for the fireballs: each target's turn comes by its x. Units raised after the cast
    // are not on this list; one freed before its turn reads null, one dead by then ignores the hit.
    for (const eng::Ref<Unit>& unit : lane->getEnemyUnits()) {
        eng::WeakRef<Unit> target(unit.get());
        // Each unit gets its own sequence on this node, so several delays run side by side and the
        // captured `this` is the node that runs them.
        runAction(eng::Sequence::create(eng::DelayTime::create(hitDelay(unit->getPositionX())),
                                        eng::CallFunc::create([this, target] {
                                            refreshDamage();
                                            if (Unit* struck = target.get())
                                                struck->beAttacked(damage, false, HIT_BAR_TIME);
                                        })));
    }
    WarpGate* gate = lane->getWarpGate();
    if (MainGame::s_PvEType == MainGame::PVE_TYPE_WARP_GATE && gate) {
        eng::WeakRef<WarpGate> target(gate);
        // The gate's loss depends on its own maximum and not on `damage`: a gate with 1000 maximum
        // hit points loses 750, whatever the enemy leader is.
        runAction(eng::Sequence::create(
            eng::DelayTime::create(hitDelay(gate->getPositionX())), eng::CallFunc::create([target] {
                if (WarpGate* struck = target.get())
                    struck->beAttacked(
                        static_cast<int>(GATE_DAMAGE_SHARE * static_cast<float>(struck->getMaxHp())));
            })));
    }
}

void Skill::showFireBallEffect(Lane* lane, const eng::Vec2& start, int index) {
    if (!lane)
        return;
    // With the start at x = 170, index 0 lands at 170 and index 9 at 1520.
    const eng::Vec2 target{start.x + FIRE_BALL_SPACING * static_cast<float>(index),
                           start.y + FIRE_BALL_LANDING_RAISE};
    eng::Sprite* ball = eng::Sprite::createWithSpriteFrameName("fire_ball_1.png");
    if (!ball)
        return;
    // The ball starts up and to the left of its landing point, so it falls slanting to the right.
    ball->setPosition(target + eng::Vec2{FIRE_BALL_FALL_DX, FIRE_BALL_FALL_DY});
    lane->addChild(ball, FIRE_BALL_Z);

    eng::Action* falling =
        Util::CreateAnimationAction(FIRE_BALL_FRAMES, "fire_ball_", FIRE_BALL_FRAME_DELAY, true);
    if (falling) {
        // The tag lets the landing callback stop this endless loop alone; stopping all actions
        // would also end the sequence that still has to play the explosion.
        falling->setTag(FALLING_ACTION_TAG);
        ball->runAction(falling);
    }

    // One ball alone carries the sound and the shake, so a cast gives one blast and not ten. Index
    // 7 lands after 0.03 × 7 + 0.3 = 0.51 s.
    const bool blast = index == FIRE_BALL_BLAST_INDEX;
    // Played once, the animation is a finite action (null when no frame is cached, which the sequence skips).
    auto* explode = static_cast<eng::FiniteTimeAction*>(
        Util::CreateAnimationAction(FIRE_EXPLODE_FRAMES, "fire_explode_", FIRE_EXPLODE_FRAME_DELAY, false));
    // The order matters: the falling loop stops before the explosion starts, or both would keep
    // changing the sprite's frame, and the removal comes last so that the explosion is seen to its
    // end.
    ball->runAction(eng::Sequence::create(
        eng::DelayTime::create(FIRE_BALL_STAGGER * static_cast<float>(index)),
        eng::EaseIn::create(eng::MoveTo::create(FIRE_BALL_FALL_TIME, target), FIRE_BALL_EASE_RATE),
        eng::CallFunc::create([ball, blast] {
            if (blast) {
                Util::playSound(kBlastSound);
                if (MainGame* game = MainGame::getInstance())
                    game->shakeWorld();
            }
            ball->stopActionByTag(FALLING_ACTION_TAG);
        }),
        explode, eng::RemoveSelf::create()));
}

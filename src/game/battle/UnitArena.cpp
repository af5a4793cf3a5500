// A unit's side of an arena turn: the choice of attack, the run to the target and back, the arena's shots
// and heals, the doubled amounts, death and the poison or burn taken at the end of each turn.
#include <algorithm>
#include <cmath>
#include <vector>

#include "arena/PvPLayer.h"
#include "battle/LeaderSkill.h"
#include "battle/Projectile.h"
#include "battle/Unit.h"
#include "data/Card.h"
#include "engine/actions/Actions.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/render/Sprite.h"
#include "shop/CastleLayer.h"
#include "util/Util.h"

namespace {

// A draw from 1 up to this value is compared with ARENA_SKILL_CHANCE, so that chance counts in
// thousandths: at 300, draws 1 to 300 give the skill and 301 to 1000 the normal attack.
constexpr int kChanceRange = 1000;
constexpr int kMonkIndex = 3;
constexpr int kPikemanIndex = 2;
constexpr int kCrossbowmanIndex = 0;
constexpr int kArcherIndex = 2;
/// Projectile kinds whose arrival in the arena is their own.
constexpr int kGrenadierKind = 4;
constexpr int kCavalryArcherKind = 6;
constexpr int kCannonKind = 10;
constexpr int kMangonelKind = 11;
constexpr int kKoreaChariotKind = 13;
constexpr int kCamelKind = 15;

/// An arena unit is drawn a little larger than in a lane, the dragon excepted.
constexpr float kArenaBodyScale = 1.1f;
constexpr float kArenaSizeScale = 1.2f;
/// A ranged unit shoots from this far in front of its target; melee bodies stand this far apart, the
/// pikeman that much farther.
constexpr float kShootingDistance = 300;
constexpr float kMeleeGap = 10;
constexpr float kPikeReach = 80;
// Seconds for one leg of the run whatever the distance, so a farther target means a faster run.
constexpr float kRunTime = 0.1f;
constexpr float kNormalAttackExtra = 0.2f;
constexpr float kTurnPause = 0.5f;
constexpr float kShotRemoveDelay = 0.1f;
constexpr float kArenaFactor = Unit::ATTACK_RATIO_IN_PVP;
constexpr float kBarTime = 0.2f;
constexpr float kFadeDelay = 1.2f;
constexpr float kFadeTime = 1.0f;
/// A shot aims this far in front of the target's centre.
constexpr float kAimLead = 15;
constexpr float kLaunchHeightFactor = 1.1f;
constexpr const char* kDragonAttack = "skill_attack";

// Drops the fraction toward zero, so 12.9 gives 12 and -12.9 gives -12; healing amounts, which are
// negative, lose their fraction the same way.
int truncated(float value) {
    return static_cast<int>(value);
}

// Gives null when the unit has no parent or its parent is not a PvPLayer, so callers must test the
// result.
PvPLayer* arenaOf(const Unit& unit) {
    return dynamic_cast<PvPLayer*>(unit.getParent());
}

/// Whether the unit's arena shot strikes by itself (bursts and the camel's blade).
bool strikesByItself(const Projectile& shot) {
    // remoteAttackInPVP schedules neither arrival nor removal for these shots. The grenadier's
    // normal shot is not among them and lands through arenaProjectileArrived.
    const int kind = shot.getKind();
    return kind == kCannonKind || kind == kMangonelKind || kind == kCamelKind ||
           (kind == kGrenadierKind && shot.isSkill());
}

}  // namespace

// Returns null without a prototype. Only a unit of the player's side is counted in livingUnits,
// linked to the prototype and given the castle's HP bonus.
Unit* Card::createUnitInPvP(const Card* leader) {
    if (!prototype)
        return nullptr;
    const bool enemy = prototype->isEnemy();
    Unit* unit = Unit::createUnit(prototype->getCamp(), prototype->getIndex(), enemy, level, stars, 0);
    unit->card = this;
    unit->mode = 2;
    if (!enemy) {
        ++prototype->livingUnits;
        unit->prototype = prototype.get();
    }
    // Must come before skillAttack is computed, so that any change the leader makes to attack or
    // hitFactor is carried into it.
    if (leader && leader->leaderSkill)
        leader->leaderSkill->check(unit);
    unit->arena = true;
    const auto slot = static_cast<std::size_t>(unit->getSlot());
    unit->skillAttack =
        truncated(static_cast<float>(unit->attack) * unit->hitFactor * Unit::SKILL_ATK_RATIO_IN_PVP[slot]);
    // The armature is loaded before the scaling below, which needs the body and the content size.
    unit->loadUnitArmature(enemy);
    const float scale = UNIT_ARMATURE_SCALE[slot];
    if (unit->body)
        unit->body->setScale(unit->isDragon() ? scale : scale * kArenaBodyScale);
    const eng::Size size = unit->getContentSize();
    unit->setContentSize(
        eng::Size(size.width * scale * kArenaSizeScale, size.height * scale * kArenaSizeScale));
    if (!enemy) {
        const auto percent = static_cast<float>(CastleLayer::getCurrentTroopHp());
        // A bonus of 25 turns 1000 max HP into 1250. hp is then set to the new maximum, so the
        // unit enters with a full bar.
        unit->maxHp = truncated(static_cast<float>(unit->maxHp) * (1 + percent / 100));
        unit->hp = unit->maxHp;
    }
    return unit;
}

// Only records the choice in requestedState; shownState follows when the movement starts. The
// streak counts normal attacks since the last skill.
void Unit::setAttackStateInPvP() {
    if (Util::random(1, kChanceRange) > ARENA_SKILL_CHANCE) {
        requestedState = UNIT_STATE_NORMAL_ATTACK;
        ++normalAttackStreak;
    } else {
        requestedState = UNIT_STATE_SKILL_ATTACK;
        normalAttackStreak = 0;
    }
}

void Unit::attackUnitInPvP(Unit* target) {
    // Leaving here schedules nothing: no attack is drawn, and neither endTurnInPvP nor nextAttack
    // follows from this call.
    if (!target || debuffType == UNIT_DEBUFF_ICE || debuffType == UNIT_DEBUFF_STUN)
        return;
    setAttackStateInPvP();
    const bool isSkill = requestedState == UNIT_STATE_SKILL_ATTACK;
    // Kept because the unit runs back to this exact point after the attack.
    const eng::Vec2 start = getPosition();
    eng::Vec2 spot = target->getPosition();
    // The sign of the target's direction puts the attacker on the side the target faces: a target
    // at x 700 with direction -1 is shot at from x 400.
    const auto facing = static_cast<float>(target->direction);
    if (isRemoteAttackUnit()) {
        if (camp == UNIT_CAMP_FOOTMAN && index == kMonkIndex && isSkill)
            spot = start;
        else
            spot.x += kShootingDistance * facing;
    } else {
        // Measured between centres: half widths of 40 and 50 give 100, or 180 for the pikeman.
        float gap = halfWidth + kMeleeGap + target->halfWidth;
        if (camp == UNIT_CAMP_FOOTMAN && index == kPikemanIndex)
            gap += kPikeReach;
        spot.x += gap * facing;
    }
    // Leaves exactly one entry, which remoteAttackInPVP later reads as its victim.
    targets.clear();
    targets.emplace_back(target);

    const auto slot = static_cast<std::size_t>(getSlot());
    const float wait = isSkill ? PvPLayer::UNIT_SKILL_ATTACK_TIME[slot]
                               : PvPLayer::UNIT_NORMAL_ATTACK_TIME[slot] + kNormalAttackExtra;
    const std::string movement = isDragon() ? kDragonAttack : ARMATURE_MOVEMENT_NAMES[requestedState];
    auto play = eng::CallFunc::create([this, movement] {
        shownState = requestedState;
        if (body)
            body->getAnimation()->play(movement);
    });
    auto next = eng::CallFunc::create([this] {
        if (PvPLayer* arena = arenaOf(*this))
            arena->nextAttack();
    });
    // The steps run strictly in turn. With a wait of 1 second, endTurnInPvP runs at 1.7 seconds
    // and nextAttack at 2.2, so poison or burn is settled before the next unit acts.
    runAction(eng::Sequence::create(eng::MoveTo::create(kRunTime, spot), play, eng::DelayTime::create(wait),
                                    eng::MoveTo::create(kRunTime, start), eng::DelayTime::create(kTurnPause),
                                    eng::CallFunc::create([this] { endTurnInPvP(); }),
                                    eng::DelayTime::create(kTurnPause), next));
}

void Unit::endTurnInPvP() {
    PvPLayer* arena = arenaOf(*this);
    if (!arena)
        return;
    // The result is updated first, so a battle that is already decided costs the unit no further
    // poison or burn damage.
    arena->updateGameState();
    if (arena->isGameCompleted()) {
        clearCurrentDebuffEffect();
        return;
    }
    if ((debuffType != UNIT_DEBUFF_POISON && debuffType != UNIT_DEBUFF_BURN) || debuffTurns <= 0)
        return;
    // Worked out before the hit and stored only if the unit survives. With 2 turns left, this turn
    // stores 1 and the next reaches 0 and clears the debuff.
    const int left = debuffTurns - 1;
    // The share is taken from max HP, not current HP, and beAttackedInPVP multiplies it by
    // kArenaFactor again. The last argument suppresses the hit animation.
    beAttackedInPVP(truncated(static_cast<float>(maxHp) * ARENA_DEBUFF_DAMAGE_RATIO), false, true);
    if (requestedState == UNIT_STATE_DEAD)
        return;
    debuffTurns = left;
    if (debuffTurns <= 0) {
        clearCurrentDebuffEffect();
        debuffType = -1;
        debuffed = false;
    }
}

// Relies on requestedState and targets as set by attackUnitInPvP. Without a parent or a created
// shot it does nothing.
void Unit::remoteAttackInPVP() {
    const bool isSkill = requestedState == UNIT_STATE_SKILL_ATTACK;
    eng::Node* arena = getParent();
    Projectile* shot = arena ? Projectile::create(this, isSkill) : nullptr;
    if (!shot)
        return;
    const auto slot = static_cast<std::size_t>(getSlot());
    const eng::Vec2& o = isSkill ? UNIT_SKILL_ARROW_POSTION_OFFSET[slot] : UNIT_ARROW_POSTION_OFFSET[slot];
    const eng::Size& size = getContentSize();
    arena->addChild(shot, Projectile::BURST_Z_ORDER);
    // The horizontal offset is mirrored by direction: at x 200, with width 100, offset 10 and
    // direction -1, the shot starts at 140.
    shot->setPosition(getPositionX() + (o.x + size.width * 0.5f) * static_cast<float>(direction),
                      getPositionY() + size.height * 0.5f + o.y * kLaunchHeightFactor);
    shot->launchProjectile();
    if (strikesByItself(*shot))
        return;
    Unit* victim = targets.empty() ? nullptr : targets.back().get();
    float flight = 0;
    const float time = Projectile::PROJECTILE_FLYING_TIME[static_cast<std::size_t>(shot->getKind())];
    // Without a victim, or with a zero range or time, flight stays 0; the test also keeps the
    // division below from dividing by zero.
    if (victim && shot->getFlyRange() > 0 && time > 0) {
        const auto aim = static_cast<float>(
            truncated(victim->getPositionX() - kAimLead * static_cast<float>(victim->direction)));
        // Distance over speed: 300 to cover, at a range of 600 in 0.5 seconds, takes 0.25 seconds.
        flight = std::fabs(shot->getPositionX() - aim) / (static_cast<float>(shot->getFlyRange()) / time);
    }
    // The shot is held until its removal step, while the victim is only watched, so a unit gone
    // before the arrival is skipped and the shot is still removed.
    const eng::Ref<Projectile> held(shot);
    const eng::WeakRef<Unit> aimed(victim);
    runAction(eng::Sequence::create(
        eng::DelayTime::create(flight), eng::CallFunc::create([this, held, aimed] {
            if (Unit* struck = aimed.get())
                arenaProjectileArrived(held.get(), struck);
        }),
        eng::DelayTime::create(kShotRemoveDelay), eng::CallFunc::create([held] { held->removeInArena(); })));
}

// Applies the debuff first and the damage second. The order matters because beAttackedInPVP skips
// the hit animation when debuffType is already ice.
void Unit::arenaProjectileArrived(Projectile* projectile, Unit* victim) {
    const int kind = projectile->getKind();
    if (projectile->isSkill()) {
        if (camp == UNIT_CAMP_SHOOTER && index == kCrossbowmanIndex)
            victim->gainDebuff(UNIT_DEBUFF_POISON);
        else if (camp == UNIT_CAMP_SHOOTER && index == kArcherIndex)
            victim->gainDebuff(UNIT_DEBUFF_ICE);
        else if (kind == kCavalryArcherKind || kind == kKoreaChariotKind)
            victim->gainDebuff(UNIT_DEBUFF_BURN);
    } else if (kind == kGrenadierKind) {
        victim->gainDebuff(UNIT_DEBUFF_BURN);
    }
    // Hidden at the moment of impact, since the removal comes only after kShotRemoveDelay.
    projectile->setVisible(false);
    // Arena shots strike without defence, hit factor or critical roll.
    const bool counter = victim->isMortalEnemy(this);
    const float factor = counter ? MORTAL_RATIO : 1.0f;
    // A damage of 100 with a ratio of 1.5 is passed on as 150, before kArenaFactor is applied.
    victim->beAttackedInPVP(truncated(static_cast<float>(projectile->getDamage()) * factor), counter, false);
}

// Heals the living unit of the healer's own side with the lowest share of HP, which may be the
// healer itself. Units at full health stay in the list, so someone is picked even when nobody is
// hurt.
void Unit::healUnitInPVP() {
    const PvPLayer* arena = PvPLayer::s_ptrPvPLayer;
    if (!arena)
        return;
    const std::vector<Unit*>& side = isEnemy() ? arena->getEnemySlots() : arena->getOwnSlots();
    std::vector<Unit*> wounded;
    // Slots may be null, and requiring a positive maxHp protects the division in the sort.
    for (Unit* unit : side)
        if (unit && unit->requestedState != UNIT_STATE_DEAD && unit->maxHp > 0)
            wounded.push_back(unit);
    if (wounded.empty())
        return;
    // Compares shares, not points: 300 of 1000 comes before 200 of 400.
    std::ranges::sort(wounded, [](const Unit* a, const Unit* b) {
        return static_cast<float>(a->hp) / static_cast<float>(a->maxHp) <
               static_cast<float>(b->hp) / static_cast<float>(b->maxHp);
    });
    wounded.front()->beAttacked(this, true);
}

// A negative amount heals and any other amount harms. Both are multiplied by kArenaFactor here, so
// callers pass the amount without it.
void Unit::beAttackedInPVP(int amount, bool counter, bool noHitAnimation) {
    if (amount < 0) {
        // Subtracting a negative adds: at a factor of 2, an amount of -100 gives back 200, capped
        // at maxHp on the next line.
        hp -= truncated(kArenaFactor * static_cast<float>(amount));
        hp = std::min(hp, maxHp);
        showDamageNumber(lastHitCritical, amount, counter);
        refreshHpBar(kBarTime);
        return;
    }
    // A hit of zero still counts as 1 before the factor.
    amount = std::max(amount, 1);
    // Remembered so that the death branch runs once; a later hit on a dead unit neither shows a
    // number nor restarts the fade.
    const bool wasAlive = hp > 0;
    hp -= truncated(kArenaFactor * static_cast<float>(amount));
    if (hp > 0) {
        showDamageNumber(lastHitCritical, amount, counter);
        if (debuffType != UNIT_DEBUFF_ICE && !noHitAnimation) {
            if (body)
                body->getAnimation()->play(ARMATURE_MOVEMENT_NAMES[UNIT_STATE_BE_ATTACKED]);
            playUnitBeAttackedEffect(this, this, -1);
        }
    } else if (wasAlive) {
        showDamageNumber(lastHitCritical, amount, counter);
        hp = 0;
        if (hpBarBackground)
            hpBarBackground->setVisible(false);
        // endTurnInPvP and healUnitInPVP recognise a dead unit by requestedState, so it is set at
        // once, not when the fade ends.
        requestedState = UNIT_STATE_DEAD;
        shownState = UNIT_STATE_DEAD;
        clearCurrentDebuffEffect();
        if (body) {
            body->getAnimation()->play(ARMATURE_MOVEMENT_NAMES[UNIT_STATE_DEAD]);
            body->runAction(
                eng::Sequence::create(eng::DelayTime::create(kFadeDelay), eng::FadeOut::create(kFadeTime)));
        }
        // Waits 2.2 seconds, the body's delay plus its fade, so the unit is hidden only once the
        // body has faded out.
        runAction(eng::Sequence::create(eng::DelayTime::create(kFadeDelay + kFadeTime), eng::Hide::create()));
    }
    refreshHpBar(kBarTime);
}

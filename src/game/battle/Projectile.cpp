/*
 * Builds the shot of a ranged unit, flies it and settles what it hits. `create` finds the
 * shooter's row in the launcher table; that index, `kind`, then picks the pictures, flying time,
 * extra range and flight. In a lane, `updateProjectile` sweeps the stretch covered since the last
 * call and tries the warp gate, then units, or the fortress when no units are left, while bombs
 * strike through `stoneBlastAttack` at the end of their arc. In the arena, blows come from the
 * flight's own timed actions instead. `dismiss` only marks the shot as finished; it does not take
 * the node out of the tree.
 */
#include "battle/Projectile.h"

#include <algorithm>
#include <cmath>

#include "battle/Fort.h"
#include "battle/Lane.h"
#include "battle/MainGame.h"
#include "battle/ProjectileAnimations.h"
#include "battle/Unit.h"
#include "battle/WarpGate.h"
#include "data/Card.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "util/Util.h"

namespace {

// These numbers are positions in `PROJECTILE_LAUNCHER` and in the tables indexed alongside it, so
// reordering that table means changing them too. Kind 12 has no name here and takes the default
// branches.
constexpr int kCrossbowKind = 0;
constexpr int kSkirmisherKind = 1;
constexpr int kArcherKind = 2;
constexpr int kMusketeerKind = 3;
constexpr int kGrenadierKind = 4;
constexpr int kZhugeKind = 5;
constexpr int kCavalryArcherKind = 6;
constexpr int kCavalryMusketeerKind = 7;
constexpr int kWarChariotKind = 8;
constexpr int kScorpionKind = 9;
constexpr int kCannonKind = 10;
constexpr int kMangonelKind = 11;
constexpr int kKoreaChariotKind = 13;
constexpr int kMonkKind = 14;
constexpr int kCamelKind = 15;

/// A zhuge's shot carries a third of its attack.
constexpr int kZhugeDamageDivisor = 3;
/// The picture scale of an arena shooter's and of a boss's shot, and of the korea chariot's normal shot.
constexpr float kArenaPictureScale = 1.2f;
constexpr float kBossPictureScale = 1.6f;
constexpr float kKoreaNormalScale = 0.9f;
constexpr float kMirrored = 180.0f;

/// The starting tilts per flying direction.
constexpr float kSkirmisherTilt = -10.0f;
constexpr float kScorpionTilt = -5.0f;
constexpr float kCannonSkillTilt = -50.0f;

/// A bursting arc aimed at nothing falls this short of the full range.
constexpr float kStoneNoTargetShort = 80.0f;
// Degrees turned in a full flying time; a shorter flight turns proportionally less.
constexpr float kStoneTurn = 120.0f;
constexpr float kArenaStoneTime = 0.8f;
constexpr float kArenaMangonelDrop = -80.0f;
constexpr float kArenaStoneDrop = -60.0f;

/// The war chariot's fan: the side arrows start this far off and climb or fall this share of the range.
constexpr float kFanOffset = 5.0f;
constexpr float kFanTilt = 5.0f;
// With a range of 400 a side arrow ends 20 above or below its starting height.
constexpr float kFanSpread = 0.05f;
constexpr float kArenaFanShorten = 0.1f;
/// An arena shot aims this far in front of its target's centre.
constexpr float kArenaAimLead = 15.0f;

/// The camel's boomerang: the ease-in rate per second of flight, the pause at the turn and the pierce on
/// the way back.
constexpr float kSwordEaseRate = 0.8f;
constexpr float kSwordPause = 0.1f;
constexpr int kSwordReturnPierce = 3;

/// The burst's picture stands this far above the point of impact.
constexpr float kBurstLift = 10.0f;
constexpr int kBurstFrames = 8;
constexpr const char* kBurstPrefix = "paotai-0";
constexpr float kFrameDelay = 0.05f;

/// The arc of a low arc or lob: the x of the control points as a divisor of the range, the control
/// points' rise, the end point's drop and the final tilt.
struct SphereArc {
    int divisor;
    float peak;
    float drop;
    float tilt;
};

// The values are for a flight to the right; `launchSphere` mirrors x and tilt by direction. For a
// grenadier with a range of 300, both control points lie at x 100 and the end point 30 below half
// the shot's height. Kinds without a row get no extra rise, drop or tilt.
SphereArc sphereArcOf(int kind) {
    switch (kind) {
        case kSkirmisherKind:
            return {2, 5.0f, -30.0f, 15.0f};
        case kScorpionKind:
            return {2, 10.0f, -20.0f, 10.0f};
        case kGrenadierKind:
            return {3, 60.0f, -30.0f, 15.0f};
        default:
            return {2, 0.0f, 0.0f, 0.0f};
    }
}

// Cuts towards zero, so 3.9 gives 3 and -3.9 gives -3.
int truncated(float value) {
    return static_cast<int>(value);
}

bool isWarpGateStage() {
    return MainGame::s_PvEType == MainGame::PVE_TYPE_WARP_GATE;
}

/// The damage of a shot or burst on a fortress: attack × hit factor, chariots striking harder.
int fortDamageOf(const Unit& shooter) {
    // Reads the plain attack even for a skill shot. The floor at 0 keeps a negative product from
    // reaching the fortress as damage.
    float rate = shooter.getCamp() == Unit::UNIT_CAMP_CHARIOT ? Fort::FORT_CHARIOT_ATK_RATE : 1.0f;
    return std::max(truncated(static_cast<float>(shooter.attack) * shooter.hitFactor * rate), 0);
}

/// Whether the closed spans [aLow, aHigh] and [bLow, bHigh] share a point.
bool overlaps(int aLow, int aHigh, int bLow, int bHigh) {
    // The ends count: [10, 20] and [20, 30] overlap, [10, 20] and [21, 30] do not.
    return aLow <= bHigh && bLow <= aHigh;
}

}  // namespace

Projectile* Projectile::create() {
    return eng::create<Projectile>();
}

bool Projectile::init() {
    return eng::Node::init();
}

// Returns null for a missing unit or for one whose camp and index are not in the launcher table,
// so callers must check the result. The shot is neither placed nor launched here.
Projectile* Projectile::create(Unit* firing, bool isSkill) {
    if (!firing)
        return nullptr;
    const auto found =
        std::ranges::find(PROJECTILE_LAUNCHER, std::pair{firing->getCamp(), firing->getIndex()});
    if (found == PROJECTILE_LAUNCHER.end())
        return nullptr;
    Projectile* projectile = create();
    if (!projectile)
        return nullptr;
    const int k = static_cast<int>(found - PROJECTILE_LAUNCHER.begin());
    projectile->kind = k;
    // The arena strikes in this code use this value. Lane hits on units hand the shooter to
    // `beAttacked` instead.
    projectile->damage = isSkill ? firing->skillAttack : firing->attack;

    const char* frame = isSkill ? SKILL_PROJECTILE_PIC_NAMES[k] : PROJECTILE_PIC_NAMES[k];
    eng::Sprite* picture = eng::Sprite::createWithSpriteFrameName(frame);
    // A missing frame gives an empty sprite, so the shot still flies and hits, and an animation
    // can still run on it.
    if (!picture)
        picture = eng::Sprite::create();
    // A row counts when its kind matches and it is meant for this sort of shot, normal or skill.
    // The loop does not stop at the first match.
    for (const ProjectileAnimation& row : PROJECTILE_ANIMATIONS) {
        if (row.kind != k || (isSkill ? !row.skill : !row.normal))
            continue;
        if (eng::Action* animation =
                Util::CreateAnimationAction(row.frames, row.prefix, kFrameDelay, row.loop))
            picture->runAction(animation);
    }
    // Set before the arena or boss factor, which multiplies it: a boss's normal korea chariot shot
    // ends at 0.9 × 1.6 = 1.44.
    if (k == kKoreaChariotKind && !isSkill)
        picture->setScale(kKoreaNormalScale);
    const bool facesLeft = firing->direction == -1;
    if (k == kCannonKind && isSkill && facesLeft)
        picture->setRotationSkewY(kMirrored);

    projectile->skill = isSkill;
    // The shot flies further than the unit's own range by its kind's extra; `launchStone`
    // subtracts that extra again to get the attack range.
    projectile->flyRange = firing->range + PROJECTILE_ADDTION_FLY_RANGE[k];
    projectile->direction = facesLeft ? -1 : 1;
    if (k == kZhugeKind)
        projectile->damage /= kZhugeDamageDivisor;
    projectile->shooter = firing;
    projectile->pierce = firing->pierce;

    // With the anchor in the centre, the node's x is the middle of the shot, which `getTip` relies
    // on.
    projectile->setAnchorPoint({0.5f, 0.5f});
    const float factor = firing->arena ? kArenaPictureScale : firing->boss ? kBossPictureScale : 1.0f;
    picture->setScale(picture->getScaleX() * factor, picture->getScaleY() * factor);
    projectile->picture = picture;
    const eng::Size pictureSize = picture->getContentSize();
    const float armatureScale = Card::UNIT_ARMATURE_SCALE[static_cast<std::size_t>(firing->getSlot())];
    // This size matters beyond the picture: `getTip` adds half its width and `launchSphere` half
    // its height.
    projectile->setContentSize({pictureSize.width * armatureScale, pictureSize.height * armatureScale});
    picture->setPosition(projectile->getContentSize().width / 2, projectile->getContentSize().height / 2);
    projectile->addChild(picture);
    if (projectile->direction == -1)
        picture->setRotationSkewY(kMirrored);

    // The sign follows the direction, so a skirmisher's shot starts at -10 degrees to the right
    // and at 10 to the left.
    const auto d = static_cast<float>(projectile->direction);
    if (k == kSkirmisherKind)
        projectile->setRotation(kSkirmisherTilt * d);
    else if (k == kScorpionKind)
        projectile->setRotation(kScorpionTilt * d);
    else if (k == kCannonKind && isSkill)
        projectile->setRotation(kCannonSkillTilt * d);
    return projectile;
}

// The leading edge in the flying direction: at x 200 and width 30 it is 215 to the right and 185
// to the left.
int Projectile::getTip() const {
    return truncated(getPositionX() + getContentSize().width / 2 * static_cast<float>(direction));
}

// Compares by identity. The references are weak, so an entry whose unit is gone reads as null and
// matches no living unit.
bool Projectile::hasStruck(const Unit* unit) const {
    return std::ranges::any_of(struckUnits,
                               [unit](const eng::WeakRef<Unit>& struck) { return struck.get() == unit; });
}

// Null when the parent is no lane, as for an arena side arrow, whose parent is the middle arrow.
Lane* Projectile::getLane() const {
    return dynamic_cast<Lane*>(getParent());
}

void Projectile::dismiss() {
    finished = true;
}

void Projectile::stopAndDismiss() {
    // Stopping the actions also drops the callbacks still waiting in the flight, so a shot stopped
    // by a hit no longer bursts or turns back.
    stopAllActions();
    dismiss();
}

// ----- Flights -----

void Projectile::launchProjectile() {
    // Recorded before the flight starts, so that the first hit test sweeps from the launch point.
    lastTip = getTip();
    hasLastTip = true;
    switch (kind) {
        case kCrossbowKind:
        case kArcherKind:
        case kMusketeerKind:
        case kZhugeKind:
        case kCavalryArcherKind:
        case kCavalryMusketeerKind:
        case kKoreaChariotKind:
        case kMonkKind:
            launchArrow();
            break;
        case kWarChariotKind:
            if (skill)
                launchThreeArrows();
            else
                launchArrow();
            break;
        case kCannonKind:
        case kMangonelKind:
            launchStone();
            break;
        case kGrenadierKind:
            if (skill)
                launchStone();
            else
                launchSphere();
            break;
        case kCamelKind:
            launchSword();
            break;
        default:
            launchSphere();
            break;
    }
}

// The time is fixed per kind, so a longer range means a faster arrow. An arrow that meets nothing
// ends at its full range.
void Projectile::launchArrow() {
    const float time = PROJECTILE_FLYING_TIME[static_cast<std::size_t>(kind)];
    const eng::Vec2 flight{static_cast<float>(direction * flyRange), 0};
    runAction(eng::Sequence::create(eng::MoveBy::create(time, flight),
                                    eng::CallFunc::create([this] { dismiss(); })));
}

void Projectile::launchSphere() {
    const float time = PROJECTILE_FLYING_TIME[static_cast<std::size_t>(kind)];
    const SphereArc arc = sphereArcOf(kind);
    const float halfHeight = getContentSize().height / 2;
    const auto controlX = static_cast<float>(direction * flyRange / arc.divisor);
    eng::BezierConfig curve;
    curve.controlPoint1 = {controlX, halfHeight + arc.peak};
    curve.controlPoint2 = curve.controlPoint1;
    curve.endPosition = {static_cast<float>(flyRange * direction), halfHeight + arc.drop};
    // The shot levels out in the first third of the flight and tips to its final angle over the
    // rest.
    auto* turn =
        eng::Sequence::create(eng::RotateTo::create(time / 3, 0),
                              eng::RotateTo::create(time * 2 / 3, arc.tilt * static_cast<float>(direction)));
    runAction(eng::Sequence::create(eng::Spawn::create(eng::BezierBy::create(time, curve), turn),
                                    eng::CallFunc::create([this] { dismiss(); })));
}

// Throws a shell at a target, or to a fixed distance without one. The landing point is chosen now
// and does not follow a target that moves during the flight.
void Projectile::launchStone() {
    const auto k = static_cast<std::size_t>(kind);
    const float time = PROJECTILE_FLYING_TIME[k];
    const auto range = static_cast<float>(flyRange);
    const auto d = static_cast<float>(direction);
    Unit* target = nullptr;
    // Takes the first target in the shooter's list that still exists, skipping dead references.
    if (shooter) {
        for (const eng::WeakRef<Unit>& candidate : shooter->targets)
            if ((target = candidate.get()))
                break;
    }
    float distance = range - kStoneNoTargetShort;
    if (target && shooter) {
        const auto slot = static_cast<std::size_t>(shooter->getSlot());
        const eng::Vec2& offset =
            skill ? Unit::UNIT_SKILL_ARROW_POSTION_OFFSET[slot] : Unit::UNIT_ARROW_POSTION_OFFSET[slot];
        // The distance runs from the point where the shot leaves the shooter, so the arrow offset
        // is taken off the gap between the two units.
        distance = std::fabs(target->getPositionX() - shooter->getPositionX()) -
                   static_cast<float>(std::abs(truncated(offset.x)));
    }
    float heightFactor = 0;
    float drop = 0;
    if (kind == kGrenadierKind) {
        heightFactor = 60;
        drop = -80;
    } else if (kind == kCannonKind || kind == kMangonelKind) {
        heightFactor = 40;
        drop = -75;
    }
    const bool arena = shooter && shooter->arena;
    if (arena)
        drop = kind == kMangonelKind ? kArenaMangonelDrop : kArenaStoneDrop;
    // The apex grows with the distance, reaching the full factor at the shooter's attack range.
    const float attackRange = range - static_cast<float>(PROJECTILE_ADDTION_FLY_RANGE[k]);
    // With factor 40, an attack range of 400 and a target 200 away, the control points rise 20. An
    // attack range of 0 or less takes the full factor and avoids the division.
    const float apex = attackRange > 0 ? heightFactor * distance / attackRange : heightFactor;
    eng::BezierConfig curve;
    curve.controlPoint1 = {distance * d * 0.5f, apex};
    curve.controlPoint2 = curve.controlPoint1;
    curve.endPosition = {distance * d, drop};
    // Near throws keep at least half the flying time: at a quarter of the range the shell takes
    // half the time, not a quarter. The arena factor comes after this floor, so there it can be as
    // low as 0.4 of the time.
    float duration = range > 0 ? std::max(distance * time / range, time / 2) : time / 2;
    if (arena)
        duration *= kArenaStoneTime;
    // The turn shrinks with the duration, which keeps the spin rate the same for near and far
    // throws.
    auto* flight = eng::Spawn::create(eng::BezierBy::create(duration, curve),
                                      eng::RotateBy::create(duration, duration / time * kStoneTurn * d));
    // The burst must come before the dismissal, while the shell still has its parent and its
    // landing position.
    runAction(eng::Sequence::create(flight, eng::CallFunc::create([this] { stoneBlastAttack(); }),
                                    eng::CallFunc::create([this] { dismiss(); })));
}

// Fires the fan: this shot is the middle arrow and two more are made from the same shooter. In a
// lane each side arrow is a projectile of its own, with its own pierce and list of struck units;
// in the arena they are children of this one.
void Projectile::launchThreeArrows() {
    const float time = PROJECTILE_FLYING_TIME[static_cast<std::size_t>(kind)];
    const auto range = static_cast<float>(flyRange);
    const auto d = static_cast<float>(direction);
    Lane* lane = getLane();
    const bool arena = shooter && shooter->arena;
    // The upper arrow climbs, the lower one falls.
    for (const float side : {1.0f, -1.0f}) {
        Projectile* extra = create(shooter.get(), skill);
        if (!extra)
            continue;
        extra->setRotation(-kFanTilt * side * static_cast<float>(extra->direction));
        if (arena) {
            // In the arena the side arrows fly as part of this one and only spread.
            extra->setPosition(getContentSize().width / 2, getContentSize().height / 2 + kFanOffset * side);
            addChild(extra);
            // Each arrow counted here is taken off again by `sideArrowLanded`; the count must
            // match, since `removeInArena` waits for it to reach 0.
            ++pendingSideArrows;
            extra->runAction(eng::Sequence::create(
                eng::MoveBy::create(time - kArenaFanShorten, {0, range * kFanSpread * side}),
                eng::CallFunc::create([extra] { extra->sideArrowLanded(); })));
            continue;
        }
        if (!getParent())
            continue;
        extra->setPosition(getPositionX(), getPositionY() + kFanOffset * side);
        getParent()->addChild(extra, getLocalZOrder());
        // The side arrows do not go through `launchProjectile`, so their sweep has to be started
        // here.
        extra->lastTip = extra->getTip();
        extra->hasLastTip = true;
        extra->runAction(
            eng::Sequence::create(eng::MoveBy::create(time, {range * d, range * kFanSpread * side}),
                                  eng::CallFunc::create([extra] { extra->dismiss(); })));
        // Being a child of the lane is not enough: the side arrow joins the lane's projectile list
        // too.
        if (lane)
            lane->getProjectiles().push_back(extra);
    }
    // In the arena the middle arrow takes the same shortened time as its side arrows, so that the
    // three arrive together.
    const float ownTime = arena ? time - kArenaFanShorten : time;
    runAction(eng::Sequence::create(eng::MoveBy::create(ownTime, {d * range, 0}),
                                    eng::CallFunc::create([this] { dismiss(); })));
}

// Flies out, pauses, turns and comes back, then hides. In a lane the usual sweep finds the hits
// both ways; in the arena the two blows are timed separately.
void Projectile::launchSword() {
    const float time = PROJECTILE_FLYING_TIME[static_cast<std::size_t>(kind)];
    auto* out = eng::EaseIn::create(eng::MoveBy::create(time, {static_cast<float>(direction * flyRange), 0}),
                                    kSwordEaseRate * time);
    auto* back = out->reverse();
    // Clearing the struck units lets the blade hit the same ones again on its return. The
    // direction has to flip before `getTip` is called, or the new sweep would start from the
    // trailing edge.
    auto* turn = eng::CallFunc::create([this] {
        pierce = kSwordReturnPierce;
        direction = -direction;
        struckUnits.clear();
        // The tip now leads on the other side: the swept span starts afresh.
        lastTip = getTip();
    });
    runAction(eng::Sequence::create(out, eng::DelayTime::create(kSwordPause), turn, back, eng::Hide::create(),
                                    eng::CallFunc::create([this] { dismiss(); })));
    if (shooter && shooter->arena)
        scheduleArenaSwordHits(time);
}

// Works out at an even speed when the blade meets the target. With range 400, a time of 1 and the
// aim 100 away, it strikes after 0.25, waits 2 × 0.75 and strikes again at 1.75.
void Projectile::scheduleArenaSwordHits(float time) {
    const Unit* target = getArenaTarget();
    // A range of 0 would make the speed 0 and the division below meaningless.
    if (!target || flyRange <= 0)
        return;
    const auto td = static_cast<float>(target->direction);
    // Half the width in the target's facing direction gives its front edge, and the lead steps
    // back inside it. A target at 500, 60 wide and facing left, is aimed at 500 - 30 + 15 = 485.
    const auto aim = static_cast<float>(
        truncated(target->getPositionX() + target->getContentSize().width / 2 * td - td * kArenaAimLead));
    const float speed = static_cast<float>(flyRange) / time;
    const float out = std::fabs(getPositionX() - aim) / speed;
    // The blade strikes on its way out and again on its way back.
    auto strike = eng::CallFunc::create([this] { arenaSwordStrike(); });
    runAction(eng::Sequence::create(eng::DelayTime::create(out), strike,
                                    eng::DelayTime::create(2 * std::fabs(time - out)),
                                    eng::CallFunc::create([this] { arenaSwordStrike(); })));
}

void Projectile::arenaSwordStrike() {
    // Looked up again at each strike, because the target may have gone since the throw.
    Unit* target = getArenaTarget();
    if (!target)
        return;
    target->beAttackedInPVP(damage, false, false);
    float y = target->getContentSize().height / 2;
    // Turns the blade's position into the target's own space, so the effect shows at the blade's
    // height; without a parent it falls back to mid-height.
    if (getParent())
        y = target->convertToNodeSpace(getParent()->convertToWorldSpace(getPosition())).y;
    Unit::playUnitBeAttackedEffect(target, shooter.get(), y);
}

// Takes the last entry of the shooter's list, where `launchStone` takes the first living one. Null
// when the shooter or that target is gone.
Unit* Projectile::getArenaTarget() const {
    if (!shooter || shooter->targets.empty())
        return nullptr;
    return shooter->targets.back().get();
}

// Ends an arena side arrow: it strikes, hides and signs off with the middle arrow. It counts
// itself off even without a target, or the middle arrow would wait forever.
void Projectile::sideArrowLanded() {
    auto* main = dynamic_cast<Projectile*>(getParent());
    if (Unit* target = getArenaTarget()) {
        // A mortal enemy takes the damage times `MORTAL_RATIO`, and the blow is flagged as a
        // counter.
        const bool counter = target->isMortalEnemy(shooter.get());
        const float factor = counter ? Unit::MORTAL_RATIO : 1.0f;
        target->beAttackedInPVP(truncated(static_cast<float>(damage) * factor), counter, false);
    }
    setVisible(false);
    if (!main)
        return;
    --main->pendingSideArrows;
    if (main->pendingSideArrows <= 0 && main->removeWhenLanded)
        main->removeFromParent();
}

void Projectile::removeInArena() {
    // The side arrows are children of this one: it goes only once they have struck.
    if (pendingSideArrows > 0) {
        // Only notes the wish; the last `sideArrowLanded` carries it out.
        removeWhenLanded = true;
        return;
    }
    removeFromParent();
}

// ----- Hit tests -----

void Projectile::updateProjectile(const std::list<eng::Ref<Unit>>& targets) {
    // Every lane hit reads the shooter's values, so a shot whose shooter is gone strikes nothing
    // more.
    if (finished || !shooter)
        return;
    // Bombs act only when they burst.
    if (kind == kCannonKind || (kind == kGrenadierKind && skill))
        return;
    // Tests the whole stretch since the last call: tips of 100 and then 130 cover 100 to 130, so a
    // long frame cannot carry the shot past a unit at 115.
    const int tip = getTip();
    const int previous = hasLastTip ? lastTip : tip;
    lastTip = tip;
    hasLastTip = true;
    const int low = std::min(previous, tip);
    const int high = std::max(previous, tip);

    if (checkHitWarpGate(low, high, targets))
        return;
    // The fortress is tried only when the list holds no units; while one remains in it, a shot
    // passes the wall without effect.
    if (targets.empty()) {
        checkHitFort(tip);
        return;
    }
    // Held for the step: a blow may kill a unit, and the list must not change under the loop.
    const std::vector<eng::Ref<Unit>> candidates(targets.begin(), targets.end());
    // Units are tried in list order, not by distance, so when several are in reach and pierce is
    // short, the earlier ones take the blow.
    for (const eng::Ref<Unit>& target : candidates) {
        Unit* unit = target.get();
        // The hit point lies ahead of the unit's centre on the side it faces, and the window
        // stretches from there in the shot's flying direction.
        const int g = truncated(unit->getPositionX() + static_cast<float>(unit->direction * UNIT_HIT_LEAD));
        const bool inReach =
            direction == 1 ? overlaps(low, high, g, g + HIT_WINDOW) : overlaps(low, high, g - HIT_WINDOW, g);
        // The window stays in reach over several steps, so without the check for struck units one
        // shot would hit the same unit repeatedly.
        if (!inReach || hasStruck(unit))
            continue;
        const int shooterCamp = shooter->getCamp();
        const int shooterIndex = shooter->getIndex();
        // Debuffs go on before the blow. This chain covers skill shots; the separate test after it
        // adds the burn of a grenadier's normal shot and of a cavalry archer's skill.
        if (skill && shooterCamp == Unit::UNIT_CAMP_SHOOTER && shooterIndex == 0)
            unit->gainDebuff(Unit::UNIT_DEBUFF_POISON);
        else if (skill && shooterCamp == Unit::UNIT_CAMP_SHOOTER && shooterIndex == 2)
            unit->gainDebuff(Unit::UNIT_DEBUFF_ICE);
        else if (skill && (kind == kMangonelKind || kind == kKoreaChariotKind))
            unit->gainDebuff(Unit::UNIT_DEBUFF_BURN);
        if ((!skill && kind == kGrenadierKind) || (skill && kind == kCavalryArcherKind))
            unit->gainDebuff(Unit::UNIT_DEBUFF_BURN);
        unit->beAttacked(shooter.get(), skill);
        float y = 0;
        if (getParent())
            y = unit->convertToNodeSpace(getParent()->convertToWorldSpace(getPosition())).y;
        Unit::playUnitBeAttackedEffect(unit, shooter.get(), y + unit->getContentSize().height / 2);
        struckUnits.emplace_back(unit);
        // A pierce of 2 strikes two units and stops; 1 or less stops at the first. The camel's
        // blade flies on regardless, since it still has to turn back.
        --pierce;
        if (pierce < 1 && kind != kCamelKind) {
            stopAndDismiss();
            return;
        }
    }
}

// Returns true when the gate took the shot, and the caller then tests neither units nor fortress.
// Only shots flying right can hit the gate.
bool Projectile::checkHitWarpGate(int low, int high, const std::list<eng::Ref<Unit>>& targets) {
    if (!isWarpGateStage() || direction != 1)
        return false;
    Lane* lane = getLane();
    WarpGate* gate = lane ? lane->getWarpGate() : nullptr;
    if (!gate || gate->isDestroyed())
        return false;
    const int gateX = truncated(gate->getPositionX());
    // The gate shields what stands behind it: with the shooter at 300 and the gate at 600, it
    // takes the shot if the first listed enemy is at 700, but not if that enemy is at 550. With no
    // enemies left it is always open to a hit.
    const bool guarding = targets.empty() || (gate->getPositionX() > shooter->getPositionX() &&
                                              low <= gateX + GATE_WINDOW_AFTER &&
                                              targets.front()->getPositionX() > gate->getPositionX());
    if (!guarding || !overlaps(low, high, gateX - GATE_WINDOW_BEFORE, gateX + GATE_WINDOW_AFTER))
        return false;
    // The gate stops any shot, whatever pierce is left.
    stopAndDismiss();
    gate->beAttacked(std::max(truncated(static_cast<float>(shooter->attack) * shooter->hitFactor), 0));
    return true;
}

void Projectile::checkHitFort(int tip) {
    const MainGame* game = MainGame::getInstance();
    if (!game || !shooter)
        return;
    Fort* fort = game->getFort(direction == -1 ? Fort::FORT_TYPE_MINE : Fort::FORT_TYPE_ENEMY);
    if (!fort)
        return;
    const int wall = fort->getInBattlePositionX();
    // The tip has to be past the wall by more than the depth. This is a threshold, not a window,
    // so a fast shot cannot skip over it.
    const bool hit = direction == -1 ? tip < wall - FORT_HIT_DEPTH : tip > wall + FORT_HIT_DEPTH;
    if (!hit)
        return;
    fort->beAttacked(fortDamageOf(*shooter));
    stopAndDismiss();
}

// ----- Bursts -----

void Projectile::stoneBlastAttack() {
    const MainGame* game = MainGame::getInstance();
    const bool arena = shooter && shooter->arena;
    // A lane burst does nothing once the battle is no longer running; the arena works without a
    // `MainGame`.
    if (!arena && (!game || game->getGameState() != MainGame::GAME_STATE_RUNNING))
        return;
    // The burst hangs on the lane or the shell's parent, not on the shell, so it can play on after
    // the shell is gone.
    eng::Node* host = arena ? getParent() : static_cast<eng::Node*>(getLane());
    if (!host)
        return;
    auto* burst = eng::Sprite::create();
    burst->setPosition(getPositionX(), getPositionY() + (arena ? 0 : kBurstLift));
    host->addChild(burst, BURST_Z_ORDER);
    auto* frames = Util::CreateAnimationAction(kBurstFrames, kBurstPrefix, kFrameDelay, false);
    auto* animation = dynamic_cast<eng::FiniteTimeAction*>(frames);
    if (arena) {
        // The target takes the blow as the burst starts; the shell stays until the burst is over.
        if (Unit* target = getArenaTarget())
            target->beAttackedInPVP(damage, false, false);
        // The reference held by the callback keeps the shell alive until the burst's animation has
        // played.
        const eng::Ref<Projectile> shell(this);
        auto* done = eng::CallFunc::create([shell] {
            shell->setVisible(false);
            shell->removeFromParent();
        });
        if (animation) {
            burst->runAction(eng::Sequence::create(animation, done, eng::RemoveSelf::create()));
        } else {
            burst->removeFromParent();
            setVisible(false);
        }
        return;
    }
    if (animation)
        burst->runAction(eng::Sequence::create(animation, eng::RemoveSelf::create()));
    else
        burst->removeFromParent();

    // Not null here: outside the arena the lane was the host tested above.
    Lane* lane = getLane();
    const int x = truncated(getPositionX());
    const Lane::UnitList& side = direction == 1 ? lane->getEnemyUnits() : lane->getMyUnits();
    // Held while the burst strikes, so that a blow that kills cannot free a unit under the loop.
    const std::vector<eng::Ref<Unit>> held(side.begin(), side.end());
    std::vector<Unit*> copy;
    copy.reserve(held.size());
    for (const eng::Ref<Unit>& unit : held) copy.push_back(unit.get());
    // The list is passed even when empty, because `stoneDamage` then turns to the fortress.
    stoneDamage(x - BLAST_HALF_WIDTH, x + BLAST_HALF_WIDTH, std::move(copy), direction == 1);
}

// Deals out a lane burst over [left, right]: first the warp gate, then either the fortress or up
// to `BLAST_TARGETS` units. A hit on the gate uses up none of these and does not end the burst.
void Projectile::stoneDamage(int left, int right, std::vector<Unit*> targets, bool nearestFirst) {
    if (!shooter)
        return;
    Lane* lane = getLane();
    if (isWarpGateStage() && direction == 1 && lane) {
        WarpGate* gate = lane->getWarpGate();
        if (gate && !gate->isDestroyed()) {
            const float gateX = gate->getPositionX();
            // The gate is caught one further half width to the left of the blast, with both ends
            // excluded. Its damage is the skill attack without the hit factor.
            if (gateX > static_cast<float>(left - BLAST_HALF_WIDTH) && gateX < static_cast<float>(right))
                gate->beAttacked(std::max(shooter->skillAttack, 0));
        }
    }
    // Depends on the whole opposing side being empty: units outside the blast still keep the
    // fortress from being hit.
    if (targets.empty()) {
        const MainGame* game = MainGame::getInstance();
        if (game)
            bombAttackFort(left, right,
                           game->getFort(direction == 1 ? Fort::FORT_TYPE_ENEMY : Fort::FORT_TYPE_MINE));
        return;
    }
    // True sorts from left to right, false from right to left. As the caller passes true for a
    // flight to the right, the units on the shooter's side come first either way, and equal
    // positions keep their list order.
    std::ranges::stable_sort(targets, [nearestFirst](const Unit* a, const Unit* b) {
        return nearestFirst ? a->getPositionX() < b->getPositionX() : a->getPositionX() > b->getPositionX();
    });
    // The shooter's state is read as the shell lands.
    const bool skillBlow = shooter->requestedState == Unit::UNIT_STATE_SKILL_ATTACK;
    int struck = 0;
    for (Unit* unit : targets) {
        // Counts units struck, not looked at, so those outside the blast use up no place.
        if (struck == BLAST_TARGETS)
            break;
        const float x = unit->getPositionX();
        if (x < static_cast<float>(left) || x > static_cast<float>(right))
            continue;
        unit->beAttacked(shooter.get(), skillBlow);
        ++struck;
    }
}

void Projectile::bombAttackFort(int left, int right, Fort* fort) {
    if (!fort || !shooter)
        return;
    const int x = fort->getInBattlePositionX();
    // Unlike a flying shot, which must pass the wall, a burst needs the fortress's x inside the
    // blast, both ends included.
    if (x < left || x > right)
        return;
    fort->beAttacked(fortDamageOf(*shooter));
}

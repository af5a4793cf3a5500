// The blows of a lane unit: melee hits on units, fortresses and gates, ranged shots and heals, and the
// damage a blow deals with its counter and critical rules.
#include <algorithm>
#include <vector>

#include "battle/Fort.h"
#include "battle/Lane.h"
#include "battle/MainGame.h"
#include "battle/Projectile.h"
#include "battle/Unit.h"
#include "battle/WarpGate.h"
#include "engine/actions/Actions.h"
#include "util/Util.h"

namespace {

constexpr int kMonkIndex = 3;
constexpr int kSwordsmanIndex = 0;
constexpr int kSkirmisherIndex = 1;
constexpr int kKnightIndex = 1;
constexpr int kCavalryArcherIndex = 2;
constexpr int kCavalryMusketeerIndex = 3;
constexpr int kCamelIndex = 4;
constexpr int kWarElephantIndex = 5;
constexpr int kSiegeRamIndex = 5;

constexpr int kPercentMax = 100;
constexpr float kCriticalFactor = 2.0f;
/// A blow never deals less than this share of its strength.
constexpr float kDamageFloor = 2.0f / 3.0f;
/// How long the hit-point bar takes to follow a blow.
constexpr float kBarTime = 0.2f;
constexpr float kKnockBack = 30.0f;
constexpr float kKnockBackTime = 0.05f;
/// A boss is drawn larger, so its shots leave it higher.
constexpr float kBossLaunchScale = 1.6f;

int truncated(float value) {
    return static_cast<int>(value);
}

/// Whether units of camp `a` counter units of camp `b`: riders footmen, footmen shooters, shooters riders.
bool counters(int a, int b) {
    return (a == Unit::UNIT_CAMP_RIDER && b == Unit::UNIT_CAMP_FOOTMAN) ||
           (a == Unit::UNIT_CAMP_FOOTMAN && b == Unit::UNIT_CAMP_SHOOTER) ||
           (a == Unit::UNIT_CAMP_SHOOTER && b == Unit::UNIT_CAMP_RIDER);
}

bool isKind(const Unit& unit, int camp, int index) {
    return unit.camp == camp && unit.index == index;
}

Lane::UnitList* opponents(const Unit& unit) {
    Lane* lane = unit.getLane();
    if (!lane)
        return nullptr;
    return unit.isEnemy() ? &lane->getMyUnits() : &lane->getEnemyUnits();
}

/// Sorts the other side nearest to `attacker` first, keeping the lane order of equals.
void sortNearestFirst(Lane::UnitList& list, const Unit& attacker) {
    if (attacker.isEnemy()) {
        list.sort(
            [](const eng::Ref<Unit>& a, const eng::Ref<Unit>& b) { return a->frontEdge() > b->frontEdge(); });
    } else {
        list.sort(
            [](const eng::Ref<Unit>& a, const eng::Ref<Unit>& b) { return a->frontEdge() < b->frontEdge(); });
    }
}

/// The spark on the victim, then the blow.
void hit(Unit& victim, Unit& attacker, bool isSkill) {
    // An arena unit shows its own spark when it flinches.
    if (!victim.arena)
        Unit::playUnitBeAttackedEffect(&victim, &attacker, -1);
    victim.beAttacked(&attacker, isSkill);
}

}  // namespace

bool Unit::isMortalEnemy(const Unit* other) const {
    return other && counters(other->camp, camp);
}

bool Unit::isMortal2Enemy(const Unit* other) const {
    return other && counters(camp, other->camp);
}

bool Unit::isRemoteAttackUnit() const {
    switch (camp) {
        case UNIT_CAMP_FOOTMAN:
            return index == kMonkIndex;
        case UNIT_CAMP_SHOOTER:
            return true;
        case UNIT_CAMP_RIDER:
            return index == kCavalryArcherIndex || index == kCavalryMusketeerIndex ||
                   (index == kCamelIndex && requestedState == UNIT_STATE_SKILL_ATTACK);
        case UNIT_CAMP_CHARIOT:
            return index != kSiegeRamIndex;
        default:
            return false;
    }
}

void Unit::normalATK() {
    if (isRemoteAttackUnit() && arena)
        remoteAttackInPVP();
    else if (isRemoteAttackUnit())
        remoteAttack();
    else
        meelAttack();
}

void Unit::skillATK() {
    if (isRemoteAttackUnit())
        skillRemoteATK();
    else
        skillMeelATK();
}

void Unit::meelAttack() {
    const bool isSkill = requestedState == UNIT_STATE_SKILL_ATTACK;
    if (attackingFort) {
        // A unit that stepped in front of the fortress is struck first.
        Lane::UnitList* others = opponents(*this);
        Unit* nearest = others && !others->empty() ? getNearestUnit() : nullptr;
        if (nearest && isUnitInAttackRange(nearest, 0))
            hit(*nearest, *this, isSkill);
        else
            attackFort();
        return;
    }
    if (attackingGate) {
        attackWarpGate();
        return;
    }
    // Targets are held weakly: one freed since the attack began is skipped. Copied, as a blow may kill.
    const std::vector<eng::WeakRef<Unit>> struck = targets;
    for (const eng::WeakRef<Unit>& target : struck) {
        if (Unit* victim = target.get())
            hit(*victim, *this, isSkill);
    }
}

void Unit::skillMeelATK() {
    if (attackingFort) {
        Lane::UnitList* others = opponents(*this);
        if (!others || others->empty()) {
            attackFort();
            return;
        }
        sortNearestFirst(*others, *this);
        hit(*others->front(), *this, true);
        return;
    }
    if (attackingGate) {
        attackWarpGate();
        return;
    }
    if ((isKind(*this, UNIT_CAMP_RIDER, kWarElephantIndex) || isDragon()) && !arena) {
        targets.clear();
        if (Lane::UnitList* others = opponents(*this)) {
            sortNearestFirst(*others, *this);
            for (const eng::Ref<Unit>& other : *others) {
                if (static_cast<int>(targets.size()) >= SKILL_SPLASH_TARGETS)
                    break;
                if (isUnitInAttackRange(other, SKILL_SPLASH_EXTRA))
                    targets.emplace_back(other.get());
            }
        }
    }
    const std::vector<eng::WeakRef<Unit>> struck = targets;
    for (const eng::WeakRef<Unit>& target : struck) {
        if (Unit* victim = target.get())
            hit(*victim, *this, true);
    }
}

void Unit::skillRemoteATK() {
    const bool monk = isKind(*this, UNIT_CAMP_FOOTMAN, kMonkIndex);
    if (arena) {
        if (monk)
            healUnitInPVP();
        else
            remoteAttackInPVP();
        return;
    }
    if (!monk) {
        remoteAttack();
        return;
    }
    // The heal target was chosen with the attack; one that has died or vanished is not healed.
    if (!targets.empty()) {
        if (Unit* patient = targets.front().get())
            patient->beAttacked(this, true);
    }
}

void Unit::remoteAttack() {
    const MainGame* game = MainGame::getInstance();
    if (!game || game->isGameComplete())
        return;
    // The projectile takes its damage, kind and pierce from this unit.
    const bool isSkill = requestedState == UNIT_STATE_SKILL_ATTACK;
    Projectile* projectile = Projectile::create(this, isSkill);
    Lane* own = getLane();
    if (!projectile || !own)
        return;
    const eng::Vec2& offset = isSkill ? UNIT_SKILL_ARROW_POSTION_OFFSET[static_cast<std::size_t>(getSlot())]
                                      : UNIT_ARROW_POSTION_OFFSET[static_cast<std::size_t>(getSlot())];
    const auto offsetX = static_cast<float>(truncated(offset.x));
    const auto offsetY = static_cast<float>(truncated(offset.y));
    const float k = boss ? kBossLaunchScale : 1.0f;
    const eng::Size& size = getContentSize();
    own->addChild(projectile, Projectile::LANE_Z_ORDER);
    projectile->setPosition(getPositionX() + (offsetX + size.width * 0.5f) * static_cast<float>(direction),
                            getPositionY() + size.height * 0.5f * k + offsetY * k);
    projectile->launchProjectile();
    own->getProjectiles().push_back(projectile);
}

void Unit::attackFort() {
    const MainGame* game = MainGame::getInstance();
    Fort* fort = game ? game->getFort(isEnemy() ? Fort::FORT_TYPE_MINE : Fort::FORT_TYPE_ENEMY) : nullptr;
    if (!fort)
        return;
    int damage = requestedState == UNIT_STATE_SKILL_ATTACK
                     ? skillAttack
                     : truncated(static_cast<float>(attack) * hitFactor);
    if (isKind(*this, UNIT_CAMP_CHARIOT, kSiegeRamIndex))
        damage = truncated(static_cast<float>(damage) * Fort::FORT_CHARIOT_ATK_RATE);
    fort->beAttacked(std::max(damage, 0));
    fort->setLastAttacker(this);
}

void Unit::attackWarpGate() {
    // Another blow may have destroyed the gate since this attack began: then there is nothing to strike.
    Lane* own = getLane();
    WarpGate* gate = own ? own->getWarpGate() : nullptr;
    if (!gate || gate->isDestroyed())
        return;
    const int damage = requestedState == UNIT_STATE_SKILL_ATTACK
                           ? skillAttack
                           : truncated(static_cast<float>(attack) * hitFactor);
    gate->beAttacked(std::max(damage, 0));
}

void Unit::beAttacked(const Unit* attacker, bool isSkill) {
    if (!attacker || requestedState == UNIT_STATE_DEAD)
        return;
    lastHitCritical = false;
    const bool counter = isMortalEnemy(attacker);
    float e = counter ? MORTAL_RATIO : 1.0f;
    if (attacker->criticalRate * static_cast<float>(kPercentMax) >
        static_cast<float>(Util::random(1, kPercentMax))) {
        e *= kCriticalFactor;
        lastHitCritical = true;
    }

    if (isSkill && isKind(*attacker, UNIT_CAMP_FOOTMAN, kMonkIndex)) {
        // The monk's skill attack is negative: it heals, unscaled and with no counter picture.
        playHPRecoverAction();
        beAttacked(attacker->skillAttack, false, kBarTime);
        return;
    }

    const float base = isSkill ? static_cast<float>(attacker->skillAttack)
                               : static_cast<float>(attacker->attack) * attacker->hitFactor;
    const float s = base * e;
    const int damage = std::max(truncated(s - static_cast<float>(defence)), truncated(s * kDamageFloor));

    if (isSkill) {
        // Knock-backs push units along their lane; arena units hold their places.
        if (!arena && (isKind(*attacker, UNIT_CAMP_SHOOTER, kSkirmisherIndex) ||
                       isKind(*attacker, UNIT_CAMP_RIDER, kKnightIndex))) {
            runAction(eng::MoveBy::create(kKnockBackTime, {-kKnockBack * static_cast<float>(direction), 0}));
        }
        const bool stuns = isKind(*attacker, UNIT_CAMP_FOOTMAN, kSwordsmanIndex) ||
                           isKind(*attacker, UNIT_CAMP_RIDER, kWarElephantIndex) ||
                           isKind(*attacker, UNIT_CAMP_CHARIOT, kSiegeRamIndex);
        if (stuns && hp > 0)
            gainDebuff(UNIT_DEBUFF_STUN);
    }
    beAttacked(damage, counter, kBarTime);
}

// The body's events of a unit: the end of each attack and the moments its blows land.
#include "battle/UnitEventHelper.h"

#include <string>

#include "battle/Unit.h"
#include "engine/armature/Armature.h"

namespace {

// Turns animation callbacks into changes of unit state. Frame events land the blows partway
// through an attack, and the later loop-complete event closes it, starting the cooldown and
// updating the streak of normal attacks. Other movement event types are ignored, apart from the
// start of the death movement.
constexpr int kMovementStart = static_cast<int>(eng::MovementEventType::Start);
constexpr int kMovementLoopComplete = static_cast<int>(eng::MovementEventType::LoopComplete);

bool named(const std::string& movement, Unit::UnitState state) {
    return movement == Unit::ARMATURE_MOVEMENT_NAMES[state];
}

void playIdle(Unit& unit) {
    if (unit.body)
        unit.body->getAnimation()->play(Unit::ARMATURE_MOVEMENT_NAMES[Unit::UNIT_STATE_IDLE]);
}

/// Ready for the next attack after the cooldown.
void endAttack(Unit& unit) {
    unit.mayChooseAttack = true;
    unit.ready = true;
    unit.coolingDown = true;
    unit.cooldownElapsed = 0;
    // Outside the arena, a unit with a nonzero mode is not put back to idle here.
    if (unit.arena || unit.mode == 0)
        playIdle(unit);
}

}  // namespace

void UnitEventHelper::animationEvent(eng::Armature* /*armature*/, int type, const std::string& movementName) {
    if (type == kMovementStart) {
        if (named(movementName, Unit::UNIT_STATE_DEAD))
            deadSound();
        return;
    }
    if (type != kMovementLoopComplete)
        return;
    if (named(movementName, Unit::UNIT_STATE_NORMAL_ATTACK)) {
        ++unit->normalAttackStreak;
        endAttack(*unit);
    } else if (named(movementName, Unit::UNIT_STATE_SKILL_ATTACK)) {
        // A skill attack restarts the streak, so three normal attacks and a skill take it 1, 2, 3,
        // 0.
        unit->normalAttackStreak = 0;
        endAttack(*unit);
    } else if (named(movementName, Unit::UNIT_STATE_CELEBRATE)) {
        if (unit->mode == 0)
            playIdle(*unit);
    } else if (named(movementName, Unit::UNIT_STATE_BE_ATTACKED)) {
        playIdle(*unit);
    }
}

void UnitEventHelper::frameEvent(eng::Bone* /*bone*/, const std::string& eventName, int /*originFrame*/,
                                 int /*currentFrame*/) {
    // Leaving this early also keeps mode 0 units from playing blow sounds or the aim effect.
    if (unit->mode == 0)
        return;
    // Matching by substring lets an event name carry extra text around the marker; the first
    // marker found wins.
    if (eventName.find(NORMAL_DAMAGE_EVENT) != std::string::npos) {
        attackSound(ATTACK_TYPE_NORMAL);
        unit->normalATK();
    } else if (eventName.find(SKILL_DAMAGE_EVENT) != std::string::npos) {
        attackSound(ATTACK_TYPE_SKILL);
        unit->skillATK();
    } else if (eventName.find(AIM_EVENT) != std::string::npos) {
        unit->playAimTargetEffect();
    }
}

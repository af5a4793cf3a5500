// A lane unit's frame step: its state machine of walking, attacking, cooling down and dying, and the
// body's animation kept in step with it.
#include <algorithm>
#include <string>

#include "battle/MainGame.h"
#include "battle/Unit.h"
#include "engine/armature/Armature.h"
#include "util/Util.h"

namespace {

/// The footman index of the monk.
constexpr int kMonkIndex = 3;
constexpr int kPercentMax = 100;

}  // namespace

// The debuff step comes first because it can kill the unit or hold it idle, and the choice below
// must see that. This method settles only requestedState; performAction then compares it with
// shownState and moves the body.
void Unit::updateUnitState(float dt) {
    updateDebuffState(dt);

    const bool acting = shownState == UNIT_STATE_IDLE || shownState == UNIT_STATE_WALK ||
                        shownState == UNIT_STATE_NORMAL_ATTACK || shownState == UNIT_STATE_SKILL_ATTACK;
    if (acting && requestedState != UNIT_STATE_DEAD) {
        // The cooldown runs only in frames in which something is within reach.
        const auto engage = [&](bool fort, bool gate) {
            // A unit cooling down stands idle, even in the frame that ends the wait. With an
            // attackCooldown of 1.0 and frames of 0.25, four frames within reach pass idle and the
            // fifth may attack.
            if (coolingDown) {
                requestedState = UNIT_STATE_IDLE;
                cooldownElapsed += dt;
                if (cooldownElapsed >= attackCooldown)
                    coolingDown = false;
                return;
            }
            setAttackState();
            attackingFort = fort;
            attackingGate = gate;
        };
        if (debuffed && debuffType == UNIT_DEBUFF_STUN) {
            requestedState = UNIT_STATE_IDLE;
        } else if (ready && findAttackTarget()) {
            // The order sets the priority: a unit, then the fortress, then the gate.
            // findAttackTarget empties targets, so it is asked only when ready; asking during an
            // attack would lose the victims before the blow lands.
            engage(false, false);
        } else if (shouldAttackFort()) {
            engage(true, false);
        } else if (shouldAttackWarpGate()) {
            engage(false, true);
        } else if (ready) {
            requestedState = UNIT_STATE_WALK;
        }
    }

    if (MainGame::s_PvEType == MainGame::PVE_TYPE_DEFENSE && !isEnemy() &&
        getPositionX() > DEFENCE_WALK_OFF_X && requestedState != UNIT_STATE_DEAD) {
        // requestedState is set before unitIsDead, which plays the movement that state names. No
        // blow is dealt, so hp stays as it was.
        requestedState = UNIT_STATE_DEAD;
        unitIsDead();
    }

    if (requestedState != UNIT_STATE_CELEBRATE && requestedState != UNIT_STATE_DEAD)
        performAction(dt);
}

void Unit::performAction(float dt) {
    // Both states must be walking, so the frame that starts the walk only starts its animation.
    // The step is capped so that one long frame cannot carry the unit far past a target.
    if (requestedState == UNIT_STATE_WALK && shownState == UNIT_STATE_WALK) {
        const float step = std::min(dt, MAX_WALK_STEP);
        setPositionX(getPositionX() + static_cast<float>(direction * speed) * step);
    }
    const bool attacking = shownState == UNIT_STATE_NORMAL_ATTACK || shownState == UNIT_STATE_SKILL_ATTACK;
    // An attack animation always plays to its end before the unit walks on.
    if (attacking && requestedState == UNIT_STATE_WALK && !ready)
        return;
    // Playing only on a change keeps the movement from starting over in each frame.
    if (requestedState == shownState)
        return;
    shownState = requestedState;
    if (!body)
        return;
    const bool hovers = isDragon() && shownState == UNIT_STATE_WALK;
    body->getAnimation()->play(hovers ? ARMATURE_MOVEMENT_NAMES[UNIT_STATE_IDLE]
                                      : ARMATURE_MOVEMENT_NAMES[shownState]);
}

void Unit::setAttackState() {
    if (isDragon()) {
        requestedState = UNIT_STATE_SKILL_ATTACK;
        ready = false;
        mayChooseAttack = false;
        return;
    }
    if (!mayChooseAttack)
        return;
    const int roll = Util::random(1, kPercentMax);
    // With a skillChance of 30, rolls 1 to 30 give the skill and 31 to 100 the normal attack; 0
    // rules the skill out and 100 makes it certain.
    requestedState = roll > skillChance ? UNIT_STATE_NORMAL_ATTACK : UNIT_STATE_SKILL_ATTACK;
    if (requestedState == UNIT_STATE_SKILL_ATTACK && camp == UNIT_CAMP_FOOTMAN && index == kMonkIndex) {
        // The enemy found by findAttackTarget gives way to the unit to heal, as skillRemoteATK
        // heals the first entry of targets. getHealTarget falls back on the monk itself, so the
        // entry is not null here.
        targets.clear();
        targets.emplace_back(getHealTarget());
    }
    ready = false;
    mayChooseAttack = false;
}

void Unit::animationEvent(eng::Armature* armature, int eventType, const std::string& movementName) {
    eventHelper.animationEvent(armature, eventType, movementName);
}

void Unit::frameEvent(eng::Bone* bone, const std::string& eventName, int originFrame, int currentFrame) {
    eventHelper.frameEvent(bone, eventName, originFrame, currentFrame);
}

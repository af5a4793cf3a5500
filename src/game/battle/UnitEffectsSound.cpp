// The attack and death sounds of each kind.
#include <string>

#include "battle/MainGame.h"
#include "battle/Unit.h"
#include "battle/UnitEventHelper.h"
#include "util/Util.h"

namespace {

// Chooses the sound of a unit's blow or death from its slot, a camp and an index within it. Both
// methods build a bare name, put the folder in front, play it through the unit and return the full
// path, while an empty string means nothing was played. Some kinds sound on only part of their
// blows, paced by counters, so a call to attackSound can change state and must be made once per
// blow.
constexpr const char* kUnitSound = "Audio/BattleField/Unit/";

// Per-unit blow counters, kept in `Unit::soundCounters`.
constexpr int kZhugeNormalCounter = 0;
// Zhuge normal and skill blows count separately, so a skill volley does not shift the rhythm of
// normal shots.
constexpr int kZhugeSkillCounter = 1;
constexpr int kHorseMusketSkillCounter = 2;
constexpr int kSamuraiCounter = 3;

constexpr int kZhugeNormalCycle = 3;
constexpr int kZhugeSkillCycle = 6;
constexpr int kHorseMusketSkillCycle = 3;
constexpr int kSamuraiCycle = 3;

/// Advances a counter that runs 1 .. cycle and returns its new value.
int advance(int& counter, int cycle) {
    // From 0 with a cycle of 3 the results are 1, 2, 3, 1: a stored 3 gives 3 % 3 + 1 = 1.
    counter = counter % cycle + 1;
    return counter;
}

std::string swordSwing() {
    return "attack_" + std::to_string(Util::random(1, 3));
}

}  // namespace

std::string UnitEventHelper::attackSound(int attackType) {
    if (!unit)
        return {};
    // Any value other than ATTACK_TYPE_SKILL is treated as a normal blow.
    const bool skill = attackType == ATTACK_TYPE_SKILL;
    const std::string suffix = skill ? "skill" : "attack";
    std::string name;
    switch (unit->getSlot()) {
        case Unit::slotOf(Unit::UNIT_CAMP_RIDER, 6):  // dragon
            // The count is shared and starts at 0, so the first blow sounds and the next is
            // silent, whichever dragon strikes. Two dragons striking strictly in turn would leave
            // the second one mute.
            if (s_nDragonAttackCount++ % 2 == 0)
                name = "dragon_attack";
            break;
        case Unit::slotOf(Unit::UNIT_CAMP_SHOOTER, 0):  // crossbowman
        case Unit::slotOf(Unit::UNIT_CAMP_SHOOTER, 2):  // archer
        case Unit::slotOf(Unit::UNIT_CAMP_RIDER, 2):    // cavalry archer
            name = "archery_" + suffix;
            break;
        case Unit::slotOf(Unit::UNIT_CAMP_SHOOTER, 1):  // skirmisher
            name = "bowman_attack";
            break;
        case Unit::slotOf(Unit::UNIT_CAMP_SHOOTER, 3):  // musketeer
            name = "musket_shot";
            break;
        case Unit::slotOf(Unit::UNIT_CAMP_SHOOTER, 4):  // grenadier
            name = "grenade_throw";
            break;
        case Unit::slotOf(Unit::UNIT_CAMP_SHOOTER, 5): {  // zhuge
            // Only the first blow of each cycle sounds: skill blows 1, 7, 13 and normal blows 1,
            // 4, 7, counting from zeroed counters.
            const int count = skill ? advance(unit->soundCounters[kZhugeSkillCounter], kZhugeSkillCycle)
                                    : advance(unit->soundCounters[kZhugeNormalCounter], kZhugeNormalCycle);
            if (count == 1)
                name = "zhuge_attack";
            break;
        }
        case Unit::slotOf(Unit::UNIT_CAMP_RIDER, 3):  // cavalry musketeer
            // Short-circuiting matters here: the counter advances only for skill blows outside the
            // arena, which sound on the third of every three. Normal blows and arena blows sound
            // each time and leave the counter alone.
            if (!skill || unit->arena ||
                advance(unit->soundCounters[kHorseMusketSkillCounter], kHorseMusketSkillCycle) == 3)
                name = "horse_musket_shot";
            break;
        case Unit::slotOf(Unit::UNIT_CAMP_RIDER, 5):    // war elephant
        case Unit::slotOf(Unit::UNIT_CAMP_CHARIOT, 5):  // siege ram
            name = "siege_attack";
            break;
        case Unit::slotOf(Unit::UNIT_CAMP_CHARIOT, 0):  // war chariot
        case Unit::slotOf(Unit::UNIT_CAMP_CHARIOT, 6):  // Korea chariot
            name = "cavalry_" + suffix;
            break;
        case Unit::slotOf(Unit::UNIT_CAMP_CHARIOT, 1):  // scorpion
        case Unit::slotOf(Unit::UNIT_CAMP_CHARIOT, 3):  // mangonel
            name = "catapult_attack";
            break;
        case Unit::slotOf(Unit::UNIT_CAMP_CHARIOT, 2):  // cannon
            name = "cannon_shot";
            break;
        case Unit::slotOf(Unit::UNIT_CAMP_FOOTMAN, 3):  // monk
            name = "priest_" + suffix;
            break;
        case Unit::slotOf(Unit::UNIT_CAMP_FOOTMAN, 6):  // militia
            name = "militia_attack";
            break;
        case Unit::slotOf(Unit::UNIT_CAMP_FOOTMAN, 2):  // pikeman
            name = "pikeman_attack";
            break;
        case Unit::slotOf(Unit::UNIT_CAMP_FOOTMAN, 4): {  // samurai
            // Normal and skill blows both advance this one counter, though only skill blows can be
            // silenced by it. After one normal blow (count 1), a skill blow gets count 2 and is
            // silent.
            const int count = advance(unit->soundCounters[kSamuraiCounter], kSamuraiCycle);
            if (!skill || count == 1)
                name = swordSwing();
            break;
        }
        default:
            name = swordSwing();
            break;
    }
    // Catches the blows left silent above; without it the bare folder path would be played.
    if (name.empty())
        return {};
    name = kUnitSound + name;
    unit->playSound(name);
    return name;
}

std::string UnitEventHelper::deadSound() {
    if (!unit)
        return {};
    // An arena unit skips the check of the main game's state, and a missing game instance does not
    // silence the cry.
    if (!unit->arena) {
        const MainGame* game = MainGame::getInstance();
        if (game && game->getGameState() == MainGame::GAME_STATE_SUCCESS)
            return {};
    }
    std::string name;
    // Specific kinds are tested before their whole camp; otherwise elephants and camels would get
    // the horse's cry, and the two chariots the catapult's.
    if (unit->isDragon()) {
        name = "dragon_die";
    } else if (unit->getSlot() == Unit::slotOf(Unit::UNIT_CAMP_RIDER, 5)) {
        name = "elephant_dead";
    } else if (unit->getSlot() == Unit::slotOf(Unit::UNIT_CAMP_RIDER, 4)) {
        name = "camel_dead";
    } else if (unit->camp == Unit::UNIT_CAMP_RIDER) {
        name = "horse_dead";
    } else if (unit->getSlot() == Unit::slotOf(Unit::UNIT_CAMP_CHARIOT, 0) ||
               unit->getSlot() == Unit::slotOf(Unit::UNIT_CAMP_CHARIOT, 6)) {
        name = "cavalry_dead";
    } else if (unit->camp == Unit::UNIT_CAMP_CHARIOT) {
        name = "catapult_dead";
    } else {
        name = "human_dead_" + std::to_string(Util::random(1, 4));
    }
    name = kUnitSound + name;
    unit->playSound(name);
    return name;
}

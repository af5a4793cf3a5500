/*
 * Turns a unit's kind, level and stars into battle stats, and those stats into gear score, costs
 * and prices. `createUnit` settles the identity and the star limit first, because the base stats
 * are computed from them, and then scales an enemy by the campaign stage. The price methods read
 * the finished stats, so their results change whenever `refreshProperty` recomputes them. Table
 * lookups go through the slot and need a valid kind; only some methods check for one.
 */
#include "battle/Unit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/Chapter.h"
#include "util/Util.h"

namespace {

/// The factor of a star count in the stat formula.
float starMultiplier(int stars) {
    switch (stars) {
        case 1:
            return 1.0f;
        case 2:
            return 1.5f;
        case 3:
            return 2.1f;
        case 4:
            return 3.1f;
        // Covers five stars and also every count outside 1 .. 4.
        default:
            return 4.5f;
    }
}

/// Rounds to the nearest whole number, halves away from zero.
int roundHalfAway(float value) {
    return static_cast<int>(std::round(value));
}

}  // namespace

bool Unit::isValidKind(int camp, int index) {
    return camp >= 0 && camp < kCampCount && index >= 0 && index < camp_unit_num[camp];
}

int Unit::getMaxStar(int camp, int index) {
    return isValidKind(camp, index) ? UNIT_MAX_STAR[slotOf(camp, index)] : 0;
}

int Unit::getLevelCap(int stars) {
    // Clamping keeps the index inside the five entries: 0 stars reads the first cap, 9 stars the
    // last.
    return UNIT_LEVEL_CONSTRANS_BY_STARS[std::clamp(stars, 1, 5) - 1];
}

int Unit::getEnemyKillCoin() {
    // Whole-number division raises the reward once per 25 stages: stage 60 gives 2 + 5 = 7, and
    // the limit of 100 is reached at stage 2375.
    return std::min(Chapter::getCurStage() / 25 + 5, 100);
}

Unit* Unit::create() {
    return eng::create<Unit>();
}

bool Unit::init() {
    return eng::Node::init();
}

Unit* Unit::createUnit(int camp, int index, bool enemy, int level, int stars, int speedBonus) {
    Unit* unit = create();
    unit->camp = camp;
    unit->index = index;
    unit->level = level <= 0 ? 1 : level;
    unit->stars = stars <= 0 ? 1 : stars;
    unit->maxStars = enemy ? 5 : UNIT_MAX_STAR[unit->getSlot()];
    unit->stars = std::min(unit->stars, unit->maxStars);
    // Has to be set before `initBaseProperty`, which adds it to the table speed.
    unit->speedBonus = speedBonus;
    unit->initAtkRange();
    unit->initBaseProperty();
    if (enemy) {
        const int stage = Chapter::getCurStage();
        const float hpFactor = static_cast<float>(stage) / 100.0f + 1.0f;
        unit->maxHp = static_cast<int>(static_cast<float>(unit->maxHp) * hpFactor);
        // Current hit points were filled from the unscaled maximum, so they are set again for the
        // enemy to start at full health.
        unit->hp = unit->maxHp;
        // Chapter 1 weakens enemies below stage 20: stage 5 gives 1 - 0.15 = 0.85. In other
        // chapters the factor grows from 1, so stage 50 gives 1.5.
        const float atkFactor = Chapter::s_nCurChapter == 1 ? 1.0f - static_cast<float>(20 - stage) / 100.0f
                                                            : static_cast<float>(stage) / 100.0f + 1.0f;
        unit->attack = static_cast<int>(static_cast<float>(unit->attack) * atkFactor);
    }
    unit->direction = enemy ? -1 : 1;
    if (camp == UNIT_CAMP_RIDER && index == 4)
        unit->pierce = 3;
    return unit;
}

// Also refills the hit points to the new maximum and keeps the speed bonus. The stats come
// straight from the tables, without the stage scaling that `createUnit` gives enemies.
void Unit::refreshProperty(int newLevel, int newStars) {
    level = newLevel;
    stars = newStars;
    initBaseProperty();
}

void Unit::initBaseProperty() {
    const int k = getSlot();
    maxHp = hp = getPropertyByLevel(UINT_BASE_PROPS[k][UNIT_PROPERTY_HP], level, stars);
    attack = getPropertyByLevel(UINT_BASE_PROPS[k][UNIT_PROPERTY_ATK], level, stars);
    defence = getPropertyByLevel(UINT_BASE_PROPS[k][UNIT_PROPERTY_DEF], level, stars);
    // Speed does not grow with level or stars; only the bonus changes it.
    speed = speedBonus + static_cast<int>(UINT_BASE_PROPS[k][UNIT_PROPERTY_SPEED]);
    attackCooldown = UNIT_ATTACK_CD[k];
    // The mean of cooldown and attack time, so slower attackers get a stronger skill. A mean of
    // 0.1 or less becomes 1, which keeps the skill attack from shrinking to almost nothing.
    hitFactor = (UNIT_ATTACK_CD[k] + UNIT_ATK_TIME[k]) * 0.5f;
    if (hitFactor <= 0.1f)
        hitFactor = 1.0f;
    skillChance = stars * 5 + 15;
    // Needs `attack` and `hitFactor` from the lines above, so it cannot move up.
    skillAttack = static_cast<int>(static_cast<float>(attack) * hitFactor * SKILL_ATK_RATIO[k]);
    if (isPumpkin())
        skillChance = getPumpkinProvidedXp();
}

void Unit::initAtkRange() {
    range = baseRange = UINT_ATK_RANGE[getSlot()] + 3 * Util::random(0, 5);
}

int Unit::getPropertyByLevel(float base, int atLevel, int atStars) const {
    if (atLevel == 0)
        atLevel = level;
    if (atStars == 0)
        atStars = stars;
    float value = base;
    // Level 1 is the bare base. With a base of 300, levels 2 to 9 add 10 each and level 10 adds
    // 20, giving 400; two stars then make it 600.
    for (int i = 2; i <= atLevel; ++i) {
        // Each level adds a thirtieth of the base per started ten levels.
        const int tens = i / 10 + 1;
        value += base * static_cast<float>(tens) / 30.0f;
    }
    value *= starMultiplier(atStars);
    return roundHalfAway(value);
}

int Unit::calculatePropertyByLevel(int property, int atLevel, int atStars) const {
    if (property == UNIT_PROPERTY_SPEED)
        return speed;
    if (property < UNIT_PROPERTY_HP || property > UNIT_PROPERTY_SPEED)
        return 0;
    return getPropertyByLevel(UINT_BASE_PROPS[getSlot()][property], atLevel, atStars);
}

int Unit::getCurrentPropertyByName(int property) const {
    switch (property) {
        case UNIT_PROPERTY_HP:
            return maxHp;
        case UNIT_PROPERTY_ATK:
            return attack;
        case UNIT_PROPERTY_DEF:
            return defence;
        case UNIT_PROPERTY_SPEED:
            return speed;
        default:
            return 0;
    }
}

int Unit::getGearScore() const {
    return roundHalfAway(static_cast<float>(maxHp) * HEALTH_POWER_RATIO +
                         static_cast<float>(attack) * ATTACK_POWER_RATIO +
                         static_cast<float>(defence) * DEFENSE_POWER_RATIO);
}

int Unit::getMineCost() const {
    const int gear = getGearScore();
    // Both branches meet at 10 for a gear score of 600; a score of 4600 costs 20, and the limit of
    // 40 is reached at 12600.
    float cost = gear < 600 ? 10.0f : std::min(40.0f, static_cast<float>(gear - 600) / 400.0f + 10.0f);
    if (isDragon())
        cost = std::min(50.0f, cost * 1.25f);
    const int alive = livingUnits;
    float factor = 1.0f + static_cast<float>(alive) / 20.0f;
    // Units beyond the tenth count extra: with 15 alive the factor is 1 + 0.75 + 0.5 = 2.25, so a
    // cost of 20 becomes 45.
    if (alive > 10)
        factor += static_cast<float>(alive - 10) / 10.0f;
    return roundHalfAway(cost * factor);
}

int Unit::getSellPrice() const {
    return std::min(getGearScore() / 3, 600);
}

int Unit::getBuyPrice() const {
    const int fifth = getGearScore() / 5;
    int price = 0;
    switch (std::max(stars, 1)) {
        case 1:  // and fewer
            // The limit joins smoothly: a fifth of 1200 would also give 2000. The two-star case
            // meets its limit of 4000 at 2500 in the same way.
            price = fifth < 1200 ? fifth + 800 : 2000;
            break;
        case 2:
            price = fifth < 2500 ? fifth + 1500 : 4000;
            break;
        case 3:
            price = 200;
            break;
        case 4:
            price = 700;
            break;
        default:
            price = 2500;
            break;
    }
    if (isDragon())
        price *= 2;
    if (isPumpkin()) {
        static constexpr int kPumpkinPrice[] = {1000, 2000, 100, 300};
        // Replaces the price computed above for 1 to 4 stars; any other count keeps it.
        if (stars >= 1 && stars <= 4)
            price = kPumpkinPrice[stars - 1];
    }
    return price;
}

int Unit::getPumpkinProvidedXp() const {
    static constexpr int kExperience[] = {1000, 5000, 24000, 100000};
    return stars >= 1 && stars <= 4 ? kExperience[stars - 1] : 0;
}

std::string Unit::getUnitName() const {
    // A unit from plain `create` has camp -1, whose slot would lie before the start of the tables.
    if (!isValidKind(camp, index))
        return {};
    return Util::sUseEnglish ? UNIT_NAMES_EN[getSlot()] : UNIT_NAMES[getSlot()];
}

std::string Unit::getSkillDescription() const {
    if (!isValidKind(camp, index))
        return {};
    const char* format = Util::sUseEnglish ? NORMAL_SKILL_DES_EN[getSlot()] : NORMAL_SKILL_DES[getSlot()];
    char text[256];
    // The table text is the format itself, so each entry may hold no conversion other than its one
    // %d. Text beyond 255 bytes is cut off.
    std::snprintf(text, sizeof text, format, skillChance);
    return text;
}

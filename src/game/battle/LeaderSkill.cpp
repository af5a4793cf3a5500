/*
 * Turns a card's kind and stars into a bonus and writes that bonus into units. The constructor
 * works in a chain: the prototype's camp and index give the type, the type and the stars give the
 * percentage, and the text is built from all of these. Later `check` reads the stored type and
 * percentage and changes the unit's fields directly, leaving the skill itself as it was.
 */
#include "battle/LeaderSkill.h"

#include "battle/Unit.h"
#include "data/Card.h"
#include "util/Util.h"

namespace {

constexpr int kBasePercent = 20;
constexpr int kPercentPerStar = 5;
constexpr int kRangePenalty = 10;
constexpr float kPercent = 100.0f;

/// value × (1 + p / 100) in single precision, truncated toward zero.
int scaled(int value, int percent) {
    // The fraction is dropped, so 101 at 20 percent gives 121, and a small value may gain nothing:
    // 4 gives 4.8 and stays 4.
    return static_cast<int>(static_cast<float>(value) * (1.0f + static_cast<float>(percent) / kPercent));
}

}  // namespace

LeaderSkill::LeaderSkill(Card* owner) : card(owner) {
    assignLeaderSkillType();
    // Needs the type already set, because range takes 10 off. Without a card it counts one star.
    percent = percentFor(type, card ? card->stars : 1);
    description = makeDescription();
}

LeaderSkill::~LeaderSkill() = default;

int LeaderSkill::percentFor(int skillType, int stars) {
    // Three stars give 2 × 5 + 20 = 30, and 20 for range.
    const int percent = (stars - 1) * kPercentPerStar + kBasePercent;
    return skillType == SKILL_TYPE_RANGE ? percent - kRangePenalty : percent;
}

int LeaderSkill::camp() const {
    return card && card->prototype ? card->prototype->getCamp() : -1;
}

void LeaderSkill::assignLeaderSkillType() {
    if (!card || !card->prototype)
        return;
    const int index = card->prototype->getIndex();
    // Tested before the switch because the index addresses tables of seven entries.
    if (index < 0 || index >= kKindsPerCamp)
        return;
    switch (camp()) {
        case Unit::UNIT_CAMP_FOOTMAN:
            type = skillTypeFootman[index];
            break;
        case Unit::UNIT_CAMP_SHOOTER:
            type = skillTypeShooter[index];
            break;
        case Unit::UNIT_CAMP_RIDER:
            type = skillTypeRider[index];
            break;
        case Unit::UNIT_CAMP_CHARIOT:
            type = skillTypeChariot[index];
            break;
        default:
            break;
    }
}

std::string LeaderSkill::makeDescription() const {
    const bool english = Util::sUseEnglish;
    const int ownCamp = camp();
    const bool pumpkin = card && card->prototype && card->prototype->isPumpkin();
    // Type and camp index the tables below, so both ranges are checked before either is read.
    if (type <= SKILL_TYPE_NONE || type >= kTypeCount || ownCamp < 0 || ownCamp >= Unit::kCampCount ||
        pumpkin)
        return english ? s_strSkillProperty_en[SKILL_TYPE_NONE] : s_strSkillProperty[SKILL_TYPE_NONE];
    const std::string campName = english ? Unit::s_strCamps_en[ownCamp] : Unit::s_strCamps[ownCamp];
    // Immunity has no amount, so the percentage is left out.
    if (type == SKILL_TYPE_IMMUNE)
        return english ? "Make all " + campName + s_strSkillProperty_en[type]
                       : "使所有" + campName + s_strSkillProperty[type];
    const std::string amount = std::to_string(percent);
    if (english)
        return "Increase all " + campName + "'s " + s_strSkillProperty_en[type] + " by " + amount + "%.";
    return "增加所有" + campName + amount + "%" + "的" + s_strSkillProperty[type];
}

int LeaderSkill::check(Unit* unit) const {
    if (type <= SKILL_TYPE_NONE || type >= kTypeCount)
        return 0;
    // A unit that is null or of another camp still gives 1: the result tells whether the skill has
    // a bonus, not whether this unit received it.
    if (!unit || (!allCamps && unit->getCamp() != camp()))
        return 1;
    switch (type) {
        case SKILL_TYPE_ATTACK:
            // The current value is multiplied, so a second call on the same unit compounds: 100
            // becomes 120, then 144.
            unit->attack = scaled(unit->attack, percent);
            unit->skillAttack = scaled(unit->skillAttack, percent);
            break;
        case SKILL_TYPE_SPEED:
            unit->speed = scaled(unit->speed, percent);
            break;
        case SKILL_TYPE_HP:
            unit->maxHp = scaled(unit->maxHp, percent);
            // Filling up to the new maximum suits a unit just raised; a wounded one would be
            // healed.
            unit->hp = unit->maxHp;
            break;
        case SKILL_TYPE_RANGE:
            unit->range = scaled(unit->range, percent);
            break;
        case SKILL_TYPE_DEFENCE:
            unit->defence = scaled(unit->defence, percent);
            break;
        case SKILL_TYPE_CRITICAL:
            // The rate is a fraction and the bonus is added, so 20 percent adds 0.2 even to a rate
            // of 0.
            unit->criticalRate += static_cast<float>(percent) / kPercent;
            break;
        case SKILL_TYPE_IMMUNE:
            unit->immune = true;
            break;
        default:
            break;
    }
    return 1;
}

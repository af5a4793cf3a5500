/*
 * Finds research steps in a fixed table and turns their multipliers into card, fortress and mine
 * values. A stored type, effect and level becomes a row by arithmetic on the table's layout.
 * Applying a step scales the value in place, first dividing out the factor of the level below
 * unless the value comes straight from loading. When the running research ends, researchComplete
 * applies its step, records the level, clears the running state and saves, in that order.
 */
#include "data/Research.h"

#include <array>

#include "battle/Fort.h"
#include "battle/Mine.h"
#include "battle/Unit.h"
#include "data/Card.h"
#include "data/Player.h"
#include "engine/io/KeyValueStore.h"

namespace {

// The row arithmetic expects footman steps in rows 0-11, conversion in 12, shooters in 13-24,
// riders in 25-36, chariots in 37-43 and the fortress and mine in 44-49. Inserting or moving a row
// means adjusting these constants and the bases below.
constexpr int kConversionRow = 12;
constexpr int kChariotFirstRow = 37;
/// The chariot line's effects, in the order of their rows from `kChariotFirstRow`.
constexpr std::array<int, 7> kChariotEffects = {0, 1, 2, 3, 7, 8, 9};

// Offsets go in threes because each effect has one row per level. The three speed effects share
// offset 9, so the offset alone does not tell them apart.
int offsetOfEffect(int effect) {
    switch (effect) {
        case ResearchItem::EFFECT_ATTACK:
        case ResearchItem::EFFECT_FORT_DEFENCE:
            return 0;
        case ResearchItem::EFFECT_DEFENCE:
        case ResearchItem::EFFECT_MINING_SPEED:
            return 3;
        case ResearchItem::EFFECT_HP:
            return 6;
        case ResearchItem::EFFECT_MOVE_SPEED:
        case ResearchItem::EFFECT_ATTACK_SPEED:
        case ResearchItem::EFFECT_MOVE_ATTACK_SPEED:
            return 9;
        default:
            return -1;
    }
}

int baseOfType(int type) {
    switch (type) {
        case ResearchItem::RESEARCH_FOOTMAN:
            return 0;
        case ResearchItem::RESEARCH_SHOOTER:
            return 13;
        case ResearchItem::RESEARCH_RIDER:
            return 25;
        case ResearchItem::RESEARCH_FORT:
            return 44;
        default:
            return -1;
    }
}

/// truncate(truncate(value / divisor) × multiplier), in floats.
int scaled(int value, float divisor, float multiplier) {
    // For example, 101 with divisor 1.25 and multiplier 1.5 becomes 80 and then 120; truncating
    // only at the end would give 121.
    const int undone = static_cast<int>(static_cast<float>(value) / divisor);
    return static_cast<int>(static_cast<float>(undone) * multiplier);
}

}  // namespace

int ResearchItem::getIndexOfItems(int type, int effect, int level) {
    int row = -1;
    if (effect == EFFECT_CONVERSION) {
        row = kConversionRow;
    } else if (type == RESEARCH_CHARIOT) {
        // A chariot row follows from the effect alone, whatever the level: effect 8 is at position
        // 5, giving row 42.
        for (std::size_t i = 0; i < kChariotEffects.size(); ++i) {
            if (kChariotEffects[i] == effect)
                row = kChariotFirstRow + static_cast<int>(i);
        }
        if (row < 0)
            return -1;
        return row;
    } else {
        const int base = baseOfType(type);
        const int offset = offsetOfEffect(effect);
        if (base < 0 || offset < 0 || level < 1 || level > 3)
            return -1;
        // Rider HP at level 2 gives 25 + 6 + 2 - 1 = row 32.
        row = base + offset + level - 1;
    }
    // A stored level that names another line's step (an altered save) names no step.
    if (row < 0 || row >= static_cast<int>(AllItems.size()))
        return -1;
    const ResearchItem& item = AllItems[row];
    // This also catches effects that share an offset: fortress defence asked for footmen lands on
    // row 0, and the effect comparison rejects it. Conversion is exempt because its row is chosen
    // without regard to type or level.
    if (effect != EFFECT_CONVERSION && (item.type != type || item.effect != effect || item.level != level))
        return -1;
    return row;
}

ResearchItem* ResearchItem::itemAt(int row) {
    if (row < 0 || row >= static_cast<int>(AllItems.size()))
        return nullptr;
    return &AllItems[row];
}

// The row comes from the object's address, so it has meaning for elements of `AllItems`, not for
// copies of them.
int ResearchItem::row() const {
    const auto position = this - AllItems.data();
    return position >= 0 && position < static_cast<std::ptrdiff_t>(AllItems.size())
               ? static_cast<int>(position)
               : -1;
}

float ResearchItem::getLastEffectValue() const {
    if (level <= 1)
        return 1.0f;
    // The chariots' level-2 steps stand on the line's level-1 factor, whatever row precedes them.
    if (type == RESEARCH_CHARIOT)
        return AllItems[kChariotFirstRow].multiplier;
    const int own = row();
    // Levels of one effect stand in consecutive rows, so the level below is the row before.
    return own > 0 ? AllItems[own - 1].multiplier : 1.0f;
}

void ResearchItem::applyResearch2Card(Card* card, bool fromLoad) const {
    if (!card || !card->prototype)
        return;
    Unit& unit = *card->prototype;
    // Camp numbers match research types 0-3, so a step for another camp, or for the fortress,
    // leaves the card unchanged.
    if (unit.getCamp() != type)
        return;
    // Passing true for a prototype that already carries a lower level's factor would stack both
    // factors.
    const float divisor = fromLoad ? 1.0f : getLastEffectValue();
    switch (effect) {
        case EFFECT_ATTACK:
        case EFFECT_MANGONEL_ATTACK:
        case EFFECT_SCORPION_ATTACK:
        case EFFECT_RAM_ATTACK:
            unit.attack = scaled(unit.attack, divisor, multiplier);
            break;
        case EFFECT_DEFENCE:
            unit.defence = scaled(unit.defence, divisor, multiplier);
            break;
        case EFFECT_HP:
            unit.maxHp = scaled(unit.maxHp, divisor, multiplier);
            break;
        case EFFECT_MOVE_SPEED:
            unit.speed = scaled(unit.speed, divisor, multiplier);
            break;
        case EFFECT_ATTACK_SPEED:
            // This factor stays a float, so it is not truncated as the integer stats are.
            unit.researchFactor = unit.researchFactor / divisor * multiplier;
            break;
        case EFFECT_MOVE_ATTACK_SPEED:
            unit.speed = scaled(unit.speed, divisor, multiplier);
            unit.researchFactor = unit.researchFactor / divisor * multiplier;
            break;
        // Conversion and the fortress and mine effects change no card value.
        default:
            break;
    }
}

void ResearchItem::applyResearch2Fort(bool fromLoad) const {
    if (type != RESEARCH_FORT)
        return;
    const float divisor = fromLoad ? 1.0f : getLastEffectValue();
    if (effect == EFFECT_FORT_DEFENCE) {
        // With a level-1 factor of 1.25 in place, a level-2 multiplier of 1.5 turns 1.25 into 1.5.
        // On loading nothing is divided out, so the static must not carry a research factor yet.
        Fort::s_fResearchEffect = Fort::s_fResearchEffect / divisor * multiplier;
    } else if (effect == EFFECT_MINING_SPEED) {
        Mine::s_fResearchEffect = Mine::s_fResearchEffect / divisor * multiplier;
    }
}

void ResearchCenter::researchComplete() {
    // Neither the state nor the elapsed time is checked, so the caller decides when to finish and
    // must do so once per research: a repeat would scale the fortress or mine factor again. An
    // index outside the table changes nothing.
    ResearchItem* step = ResearchItem::itemAt(s_nResearchingIndex);
    if (!step)
        return;
    Player& player = *Player::getInstance();
    player.research4Cards(step, false);
    step->applyResearch2Fort(false);
    // Type, effect and level together are what getIndexOfItems takes to find a step's row again.
    player.Research[step->type][step->effect] = step->level;
    s_researchState = 0;
    eng::KeyValueStore::getInstance().setIntegerForKey(Player::TAG("Researching"), 0);
    s_nResearchTimeTick = 0;
    // Saving comes last so that the profile already holds the new level.
    player.save2Flash();
}

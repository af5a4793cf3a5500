#include <cmath>

#include "battle/Lane.h"
#include "battle/MainGame.h"
#include "battle/Skill.h"
#include "battle/Unit.h"
#include "shop/CastleLayer.h"
#include "util/Util.h"

namespace {
/// The range jitter of a raised unit: 3 pixels for each step of a draw of 0-4.
constexpr int kJitterMax = 4;
constexpr int kJitterStep = 3;
/// How far chariots stand above the lane line, by kind, so that their wheels meet it.
constexpr int kChariotLift = 7;
constexpr int kHeavyChariotLift = 14;
constexpr int kBossChariotLift = 10;
constexpr int kHeavyChariotIndex = 3;

int truncated(float value) {
    return static_cast<int>(value);
}
}  // namespace

void Lane::sendUnit(Unit* unit) {
    createUnitInLane(UNIT_TYPE_ENEMY, unit, false, eng::Vec2{});
}

int Lane::drawJitter() {
    return Util::random(0, kJitterMax);
}

void Lane::createUnitInLane(UnitType side, Unit* unit, bool isBoss, const eng::Vec2& position) {
    raise(side, unit, isBoss, position, drawJitter());
}

void Lane::raise(UnitType side, Unit* unit, bool isBoss, const eng::Vec2& position, int jitter) {
    eng::Vec2 entry = position;
    if (position == eng::Vec2{})
        entry = side == UNIT_TYPE_MINE ? mySpawnPoint : enemySpawnPoint;
    if (side == UNIT_TYPE_MINE) {
        checkCastleTroopHpBuff(unit, isBoss);
        checkSkillUse(unit, isBoss);
    }
    placeUnit(side, unit, jitter, entry);
}

void Lane::placeUnit(UnitType side, Unit* unit, int jitter, const eng::Vec2& entry) {
    unit->range += kJitterStep * jitter;
    // A unit enters with the edge it walks towards on the entry point.
    const float x = entry.x - static_cast<float>(unit->direction) * unit->halfWidth;
    unit->setPosition(x, entry.y + static_cast<float>(getChariotOffset(unit)));
    // Lower units draw in front.
    addChild(unit, -truncated(unit->getPositionY()));
    (side == UNIT_TYPE_MINE ? myUnits : enemyUnits).emplace_back(unit);
    unit->listedIn = this;
    unit->listedSide = side;
    markOrderStale(side);
    if (MainGame* game = MainGame::getInstance())
        game->createRadarIcon(unit);
}

int Lane::getChariotOffset(const Unit* unit) {
    if (unit->camp != Unit::UNIT_CAMP_CHARIOT)
        return 0;
    int lift = 0;
    if (unit->index == 1 || unit->index == 2)
        lift = kChariotLift;
    else if (unit->index == kHeavyChariotIndex)
        lift = kHeavyChariotLift;
    return unit->boss ? lift + kBossChariotLift : lift;
}

void Lane::checkCastleTroopHpBuff(Unit* unit, bool isBoss) {
    if (isBoss) {
        // A boss is made one here, once, and takes neither bonus.
        if (!unit->boss)
            unit->setBoss();
        return;
    }
    const auto percent = static_cast<float>(CastleLayer::getCurrentTroopHp());
    unit->maxHp = truncated(static_cast<float>(unit->maxHp) * (1 + percent / 100));
    unit->hp = unit->maxHp;
}

void Lane::checkSkillUse(Unit* unit, bool isBoss) {
    if (isBoss)
        return;
    float factor = 1;
    if (Skill::s_isUpgradePropertySkillUsed)
        factor += Skill::s_upgradePropertyScale;
    unit->maxHp = truncated(static_cast<float>(unit->maxHp) * factor);
    unit->hp = unit->maxHp;
    unit->attack = truncated(static_cast<float>(unit->attack) * factor);
    unit->defence = truncated(static_cast<float>(unit->defence) * factor);
    if (Skill::s_isUpgradeSpeedSkillUsed)
        factor += Skill::s_upgradeSpeedScale;
    unit->speed = truncated(static_cast<float>(unit->speed) * factor);
}

// The units that cards raise into the lanes.
#include "battle/Lane.h"
#include "battle/LeaderSkill.h"
#include "battle/MainGame.h"
#include "battle/Unit.h"
#include "battle/WarpGate.h"
#include "data/Card.h"
#include "engine/armature/Armature.h"
#include "engine/render/Sprite.h"
#include "util/Util.h"

namespace {
/// A lane unit has half as many hit points again as its card, and a range a little off the card's.
constexpr float kBattleHpFactor = 1.5f;
constexpr int kRangeJitter = 10;
/// How much faster the units of a big wave walk.
constexpr int kBigWaveChariotSpeed = 10;
constexpr int kBigWaveSpeed = 20;

/// The leader of the unit's side in the live battle: the first chosen card for the player's units, the
/// first enemy card for the enemy's; null outside a battle or without cards.
const Card* sideLeader(bool enemy) {
    MainGame* game = MainGame::getInstance();
    if (!game)
        return nullptr;
    const std::vector<eng::Ref<Card>>& cards = enemy ? game->getEnemyCards() : game->getChosenCards();
    return cards.empty() ? nullptr : cards.front().get();
}
}  // namespace

Unit* Card::createUnitInBattle(Lane* lane, bool bigWave) const {
    if (!prototype)
        return nullptr;
    const bool enemy = prototype->isEnemy();
    const int camp = prototype->getCamp();
    int speedBonus = 0;
    if (bigWave)
        speedBonus = camp == Unit::UNIT_CAMP_CHARIOT ? kBigWaveChariotSpeed : kBigWaveSpeed;
    Unit* unit = Unit::createUnit(camp, prototype->getIndex(), enemy, level, stars, speedBonus);
    unit->loadUnitArmature(enemy);
    const float scale = UNIT_ARMATURE_SCALE[unit->getSlot()];
    if (unit->body)
        unit->body->setScale(scale);
    const eng::Size size = unit->getContentSize();
    unit->setContentSize(eng::Size(size.width * scale, size.height * scale));
    unit->lane = lane;
    unit->mode = 1;
    if (unit->hpBarBackground)
        unit->createUnitFace(unit->hpBarBackground->getPosition());
    if (!enemy) {
        ++prototype->livingUnits;
        unit->prototype = prototype.get();
    }
    // The side's leader lends its bonus before the battle's own hit points are added.
    if (const Card* leader = sideLeader(enemy); leader && leader->leaderSkill)
        leader->leaderSkill->check(unit);
    unit->maxHp = static_cast<int>(static_cast<float>(unit->maxHp) * kBattleHpFactor);
    unit->hp = unit->maxHp;
    unit->range += Util::random(-kRangeJitter, kRangeJitter);
    return unit;
}

void Lane::createMyUnit(Card* card, bool isBoss) {
    // The range jitter is drawn before the unit is made, as for every unit the lane raises.
    const int jitter = drawJitter();
    Unit* unit = card->createUnitInBattle(this, false);
    if (!unit)
        return;
    raise(UNIT_TYPE_MINE, unit, isBoss, eng::Vec2{}, jitter);
}

void Lane::updatePerSecond(int clockSeconds, const std::vector<eng::Ref<Card>>& enemyCards) {
    if (MainGame::s_PvEType != MainGame::PVE_TYPE_WARP_GATE || !warpGate || enemyCards.empty())
        return;
    if (clockSeconds <= 0 || clockSeconds % WARP_GATE_PERIOD != 0)
        return;
    const int last = static_cast<int>(enemyCards.size()) - 1;
    Card* card = enemyCards[static_cast<std::size_t>(Util::random(0, last))];
    Unit* unit = card->createUnitInBattle(this, false);
    if (!unit)
        return;
    const eng::Vec2 entry{warpGate->getPositionX() - WARP_GATE_RELEASE_LEAD, enemySpawnPoint.y};
    createUnitInLane(UNIT_TYPE_ENEMY, unit, false, entry);
}

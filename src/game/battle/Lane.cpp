#include "battle/Lane.h"

#include <algorithm>
#include <cmath>

#include "battle/MainGame.h"
#include "battle/Projectile.h"
#include "battle/Unit.h"
#include "battle/WarpGate.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/armature/Armature.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"

namespace {
/// A dead unit's body lies still this long, then fades out over as long again.
constexpr float kDeadBodyWait = 1.0f;
constexpr float kDeadBodyFade = 1.0f;
}  // namespace

int Lane::getMaxLaneNumber() {
    return MainGame::isThreeLaneField() ? THREE_LANE_NUMBER : MAX_NORMAL_LAN_NUMBER;
}

int Lane::getLaneHeight() {
    return MainGame::isThreeLaneField() ? THREE_LANE_CELL_HEIGHT : NORMAL_CELL_HEIGHT;
}

Lane* Lane::create(int laneIndex) {
    return eng::create<Lane>(laneIndex);
}

bool Lane::init(int index) {
    if (!eng::Node::init())
        return false;
    laneIndex = index;
    initVariables();
    return true;
}

void Lane::initVariables() {
    const int h = getLaneHeight();
    const auto bottom = static_cast<float>(laneIndex * h + FIELD_BOTTOM);
    // Units walk a sixth of the lane above its lower edge.
    const auto feet = bottom + static_cast<float>(h / 6);
    const float visibleWidth = eng::Director::getInstance()->getVisibleSize().width;
    mySpawnPoint = {OWN_SPAWN_X, feet};
    enemySpawnPoint = {ENEMY_SPAWN_X, feet};
    centre = {visibleWidth / 2, bottom + static_cast<float>(h / 2)};
    // The rectangle is tested against screen locations, so it spans the whole visible width even on screens
    // wider than the stretch between the spawn points.
    laneRect = {0, bottom, std::max(ENEMY_SPAWN_X - OWN_SPAWN_X, visibleWidth), static_cast<float>(h)};
    if (MainGame::s_PvEType == MainGame::PVE_TYPE_DEFENSE)
        enemySpawnPoint.x += DEFENCE_SPAWN_SHIFT;
}

bool Lane::isPointInLaneRect(const eng::Vec2& point) const {
    return laneRect.containsPoint(point);
}

Unit* Lane::getMyUnitNearEnemyFort() {
    if (myUnits.empty())
        return nullptr;
    // std::list::sort is a stable merge sort: units at the same x keep their order.
    myUnits.sort([](const eng::Ref<Unit>& a, const eng::Ref<Unit>& b) {
        return a->getPositionX() > b->getPositionX();
    });
    markOrderStale(UNIT_TYPE_MINE);
    Unit* front = myUnits.front();
    return front->getPositionX() > NEAR_ENEMY_FORT_X ? front : nullptr;
}

void Lane::markOrderStale(UnitType side) {
    (side == UNIT_TYPE_MINE ? myOrderStale : enemyOrderStale) = true;
}

bool Lane::isOrderStale(const UnitList& list) const {
    return &list == &myUnits ? myOrderStale : enemyOrderStale;
}

void Lane::markOrdered(const UnitList& list) {
    (&list == &myUnits ? myOrderStale : enemyOrderStale) = false;
}

int Lane::getAttackingUnitNum() const {
    return static_cast<int>(std::ranges::count_if(
        myUnits, [](const eng::Ref<Unit>& unit) { return unit->getPositionX() > ATTACKING_X; }));
}

void Lane::createWrapGate(WarpGate* gate) {
    gate->setPosition(static_cast<float>(gate->getPositionXInLane()), enemySpawnPoint.y + WARP_GATE_RAISE);
    addChild(gate, WARP_GATE_Z);
    warpGate = gate;
}

void Lane::onUpdate(float dt) {
    for (UnitList* list : {&myUnits, &enemyUnits})
        for (const eng::Ref<Unit>& unit : *list) unit->updateUnitState(dt);
    // A shot fired by an enemy unit flies left, against the own units; every other against the enemy's.
    // Shots fired during this loop (the war chariot's fan) are tested from the next frame on.
    const std::size_t flying = projectiles.size();
    auto next = projectiles.begin();
    for (std::size_t i = 0; i < flying; ++i, ++next) {
        Projectile* projectile = *next;
        const Unit* shooter = projectile->getShooter();
        const bool fromEnemy = shooter ? shooter->isEnemy() : projectile->getDirection() == -1;
        projectile->updateProjectile(fromEnemy ? myUnits : enemyUnits);
    }
    removeDeadUnits(myUnits);
    removeDeadUnits(enemyUnits);
    removeUsedProjectile();
}

void Lane::removeDeadUnits(UnitList& list) {
    for (auto it = list.begin(); it != list.end();) {
        if ((*it)->requestedState != Unit::UNIT_STATE_DEAD) {
            ++it;
            continue;
        }
        (*it)->listedIn.reset();
        retireUnit(std::move(*it));
        it = list.erase(it);
    }
}

void Lane::retireUnit(eng::Ref<Unit> unit) {
    if (unit->hpBar)
        unit->hpBar->setVisible(false);
    if (unit->hpBarBackground)
        unit->hpBarBackground->setVisible(false);
    eng::Node* figure = unit->body ? static_cast<eng::Node*>(unit->body) : unit.get();
    // The action holds the unit until it has left the lane; leaving stops the action, which lets go.
    auto leave = eng::CallFunc::create([held = std::move(unit)]() { held->removeFromParent(); });
    figure->runAction(eng::Sequence::create(eng::DelayTime::create(kDeadBodyWait),
                                            eng::FadeOut::create(kDeadBodyFade), leave));
}

void Lane::removeUsedProjectile() {
    for (auto it = projectiles.begin(); it != projectiles.end();) {
        Projectile* projectile = *it;
        if (!projectile->finished) {
            ++it;
            continue;
        }
        it = projectiles.erase(it);
        removeChild(projectile);
    }
}

// Where a lane unit looks for something to hit: the nearest enemy, its reach, the fortress, the gate, and
// the monk's heal target.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <vector>

#include "battle/Fort.h"
#include "battle/Lane.h"
#include "battle/MainGame.h"
#include "battle/Unit.h"
#include "battle/WarpGate.h"

namespace {

/// Beyond this many single moves per unit a list is merge sorted instead.
constexpr std::size_t kInOrderStepsPerUnit = 4;

int truncated(float value) {
    return static_cast<int>(value);
}

/// The other side's list of the unit's lane, or null without a lane.
Lane::UnitList* opponents(const Unit& unit) {
    Lane* lane = unit.getLane();
    if (!lane)
        return nullptr;
    return unit.isEnemy() ? &lane->getMyUnits() : &lane->getEnemyUnits();
}

bool isDefenceStage() {
    return MainGame::s_PvEType == MainGame::PVE_TYPE_DEFENSE;
}

bool isWarpGateStage() {
    return MainGame::s_PvEType == MainGame::PVE_TYPE_WARP_GATE;
}

/// The lane's gate while it stands.
const WarpGate* standingGate(const Unit& unit) {
    const Lane* lane = unit.getLane();
    const WarpGate* gate = lane ? lane->getWarpGate() : nullptr;
    return gate && !gate->isDestroyed() ? gate : nullptr;
}

/// Sorts the list as `std::list::sort` does (stable, so equals keep their lane order) but in a pass when
/// it is nearly in order, as between two frames, where a few units stepped past a neighbour: each of those
/// moves back to its place. A list far out of order is merge sorted; as the moves keep equals in their
/// order, the result is the same either way.
template <class Ahead>
void putInOrder(Lane::UnitList& list, const Ahead& ahead) {
    if (list.size() < 2)
        return;
    std::size_t steps = 0;
    const std::size_t budget = kInOrderStepsPerUnit * list.size();
    for (auto it = std::next(list.begin()); it != list.end();) {
        const auto next = std::next(it);
        auto place = it;
        while (place != list.begin() && ahead(*it, *std::prev(place))) {
            --place;
            if (++steps > budget) {
                list.sort(ahead);
                return;
            }
        }
        if (place != it)
            list.splice(place, list, it);
        it = next;
    }
}

}  // namespace

float Unit::frontEdge() const {
    return getPositionX() + static_cast<float>(direction) * halfWidth;
}

void Unit::setPosition(const eng::Vec2& position) {
    if (position.x != getPositionX())
        if (Lane* listing = listedIn.get())
            listing->markOrderStale(static_cast<Lane::UnitType>(listedSide));
    eng::Node::setPosition(position);
}

Lane* Unit::getLane() const {
    if (lane)
        return lane;
    return dynamic_cast<Lane*>(getParent());
}

bool Unit::outOfLane() const {
    return getPositionX() > OUT_OF_LANE_X;
}

Unit* Unit::getNearestUnit() {
    Lane* own = getLane();
    Lane::UnitList* list = opponents(*this);
    if (!list || list->empty())
        return nullptr;
    // std::list::sort is stable: units at the same front edge keep their lane order. Every unit of a side
    // sorts its opponents the same way, and they seldom move between two of its units' looks, so a list in
    // order already is left as it is (sorting it would change nothing). Nor is it checked again until one
    // of its units moves or it changes, so that a frame's looks cost about a pass, not one each.
    if (own->isOrderStale(*list)) {
        const auto ahead = [enemy = isEnemy()](const eng::Ref<Unit>& a, const eng::Ref<Unit>& b) {
            return enemy ? a->frontEdge() > b->frontEdge() : a->frontEdge() < b->frontEdge();
        };
        putInOrder(*list, ahead);
        own->markOrdered(*list);
    }
    if (!isWarpGateStage())
        return list->front();
    // Units released by a gate may stand behind a player's unit: skip those left well behind.
    const float x = getPositionX();
    const float limit = static_cast<float>(BEHIND_REACH);
    for (const eng::Ref<Unit>& other : *list) {
        const float ox = other->getPositionX();
        if (isEnemy() ? ox <= x + limit : ox >= x - limit)
            return other;
    }
    return nullptr;
}

bool Unit::isUnitInAttackRange(const Unit* target, int extra) const {
    if (!target || target->requestedState == UNIT_STATE_DEAD)
        return false;
    const int f = truncated(frontEdge());
    const int g = truncated(target->frontEdge());
    if (!isEnemy()) {
        if (f < g)
            return g - f <= range + extra;
        return !outOfLane() && g >= f - BEHIND_REACH;
    }
    if (g < f)
        return f - g <= range + extra;
    return !target->outOfLane() && g <= f + BEHIND_REACH;
}

bool Unit::findAttackTarget() {
    if (isDefenceStage() && !isEnemy() && outOfLane())
        return false;
    targets.clear();
    Unit* nearest = getNearestUnit();
    if (!nearest || !isUnitInAttackRange(nearest, 0))
        return false;
    if (isWarpGateStage() && !isEnemy()) {
        // Units beyond a standing gate are not targeted: the gate is.
        if (const WarpGate* gate = standingGate(*this);
            gate && truncated(gate->getPositionX()) < truncated(nearest->frontEdge()))
            return false;
    }
    targets.emplace_back(nearest);
    return true;
}

bool Unit::shouldAttackFort() const {
    const MainGame* game = MainGame::getInstance();
    if (!game)
        return false;
    if (!isEnemy() && isDefenceStage())
        return false;
    const Fort* fort = game->getFort(isEnemy() ? Fort::FORT_TYPE_MINE : Fort::FORT_TYPE_ENEMY);
    if (!fort)
        return false;
    // Measured between whole-number edges, as every reach is.
    const int p = fort->getInBattlePositionX();
    const int f = truncated(frontEdge());
    const int reach = range - FORT_REACH_SLACK;
    if (isEnemy())
        return f <= p || f - p < reach;
    return f >= p || p - f < reach;
}

bool Unit::shouldAttackWarpGate() const {
    if (!isWarpGateStage() || isEnemy())
        return false;
    const WarpGate* gate = standingGate(*this);
    if (!gate)
        return false;
    const int g = truncated(gate->getPositionX());
    const int f = truncated(frontEdge());
    return f < g && g - f <= range;
}

Unit* Unit::getHealTarget() {
    Lane* own = getLane();
    if (!own)
        return this;
    std::vector<Unit*> near;
    for (const eng::Ref<Unit>& unit : isEnemy() ? own->getEnemyUnits() : own->getMyUnits()) {
        // A unit fallen this frame is still listed until the lane clears it: it takes no heal.
        if (unit.get() != this && unit->requestedState == UNIT_STATE_DEAD)
            continue;
        if (unit.get() == this ||
            std::abs(unit->getPositionX() - getPositionX()) <= static_cast<float>(range))
            near.push_back(unit.get());
    }
    if (near.empty())
        return this;
    const auto share = [](const Unit* u) {
        return u->maxHp > 0 ? static_cast<float>(u->hp) / static_cast<float>(u->maxHp) : 0.0f;
    };
    std::stable_sort(near.begin(), near.end(),
                     [&](const Unit* a, const Unit* b) { return share(a) < share(b); });
    return near.front();
}

// The enemy commander's lane choice: units go where the player's advance meets the least resistance.
#include <algorithm>
#include <vector>

#include "battle/EnemyCreateManager.h"
#include "battle/Fort.h"
#include "battle/Lane.h"
#include "battle/MainGame.h"
#include "battle/Unit.h"
#include "util/Util.h"

namespace {

// Doubles as the "no lane" answer of both searches below; callers turn it into a random lane
// before a unit is placed.
constexpr int kNoLane = -1;
constexpr int kPatternOneLane = 1;
constexpr int kPatternTwoLanes = 2;
/// Player units attacking a lane must outnumber this for the boss to prefer it.
constexpr int kBossLaneMinAttackers = 1;
constexpr int kBossRoll = 1000;
/// A boss takes its chosen lane when a roll of 1-1000 reaches this.
constexpr int kBossLaneRoll = 600;
constexpr int kEnemyFort = 1;

// Null when no battle is running, which lets both lane searches finish before they touch a lane
// list.
const std::vector<Lane*>* battleLanes() {
    MainGame* battle = MainGame::getInstance();
    return battle ? &battle->getLanes() : nullptr;
}

int randomLane() {
    return Util::random(0, Lane::getMaxLaneNumber() - 1);
}

}  // namespace

// Picks the lane of unit i in a group. The one-lane pattern fixes its lane at unit 0 and the
// two-lane pattern at units 0 and 1, so a group has to start at i = 0 or it reuses the lanes
// stored earlier. With two lanes, units 0, 2, 4 take the first and 1, 3, 5 the second, which is
// drawn freely and may equal the first.
int EnemyCreateManager::getNextUnitLane(int i) {
    const int b = getBaseLane();
    if (m_nLanePattern == kPatternOneLane) {
        if (i == 0)
            m_nFirstLane = useMyAttackingLaneOrRand(b);
        return m_nFirstLane;
    }
    if (m_nLanePattern == kPatternTwoLanes) {
        if (i == 0)
            m_nFirstLane = useMyAttackingLaneOrRand(b);
        else if (i == 1)
            m_nSecondLane = randomLane();
        return i % 2 == 0 ? m_nFirstLane : m_nSecondLane;
    }
    return useMyAttackingLaneOrRand(b);
}

// Answers the unit that last struck the enemy fortress by returning its lane. Without a living
// attacker in a lane it searches for the weakest lane other than m_nLastLane, and then the result
// can be -1.
int EnemyCreateManager::getBaseLane() const {
    MainGame* battle = MainGame::getInstance();
    const Fort* fort = battle ? battle->getFort(kEnemyFort) : nullptr;
    const Unit* attacker = fort ? fort->getLastAttacker() : nullptr;
    const Lane* attackedFrom = attacker ? attacker->getLane() : nullptr;
    if (!attackedFrom || attacker->requestedState == Unit::UNIT_STATE_DEAD)
        return findMyFirstAttackingUnit(m_nLastLane);
    int b = attackedFrom->getLaneIndex();
    // The lane used last still has units queued, so another one is sought instead of piling up
    // more there.
    if (b == m_nLastLane && getQueuedUnitNum(b) > 0) {
        const int lead = findMyFirstAttackingUnit(b);
        const int count = Lane::getMaxLaneNumber();
        // An offset of 1 to count - 1 can never lead back to b: with 3 lanes and b = 2, offsets 1
        // and 2 give lanes 0 and 1.
        b = lead >= 0 && lead < count ? lead : (b + Util::random(1, count - 1)) % count;
    }
    return b;
}

int EnemyCreateManager::useMyAttackingLaneOrRand(int lane) const {
    return lane >= 0 && lane < Lane::getMaxLaneNumber() ? lane : randomLane();
}

// Scans the lanes where the player has a front unit and returns the one with the lowest balance of
// enemy over player units, or -1 when there is none.
int EnemyCreateManager::findMyFirstAttackingUnit(int excludedLane) const {
    const std::vector<Lane*>* lanes = battleLanes();
    if (!lanes)
        return kNoLane;
    int candidate = kNoLane;
    int candidateEnemies = 0;
    int candidateBalance = 0;
    float candidateFront = 0;
    const int count = std::min(Lane::getMaxLaneNumber(), static_cast<int>(lanes->size()));
    for (int i = 0; i < count; ++i) {
        Lane* lane = (*lanes)[static_cast<std::size_t>(i)];
        if (i == excludedLane || !lane)
            continue;
        const Unit* front = lane->getMyUnitNearEnemyFort();
        if (!front)
            continue;
        const int enemies = getQueuedUnitNum(i) + static_cast<int>(lane->getEnemyUnits().size());
        // Queued enemies count as present: 2 enemies against 5 player units give -3, which beats 1
        // against 2 at -1. Equal balances go to the player unit that is further right.
        const int balance = enemies - static_cast<int>(lane->getMyUnits().size());
        // An advance that nobody stands against wins outright, unless the best so far is one too.
        if (enemies < 1 && (candidate == kNoLane || candidateEnemies > 0))
            return i;
        const bool better = candidate == kNoLane || balance < candidateBalance ||
                            (balance == candidateBalance && front->getPositionX() > candidateFront);
        if (better) {
            candidate = i;
            candidateEnemies = enemies;
            candidateBalance = balance;
            candidateFront = front->getPositionX();
        }
    }
    return candidate;
}

// Finds the lane with the most attackers, then leaves it to a roll whether the boss goes there or
// to a random lane.
int EnemyCreateManager::getNextBossLane() const {
    const std::vector<Lane*>* lanes = battleLanes();
    int chosen = kNoLane;
    int best = kBossLaneMinAttackers;
    const int count = lanes ? std::min(Lane::getMaxLaneNumber(), static_cast<int>(lanes->size())) : 0;
    for (int i = 0; i < count; ++i) {
        const Lane* lane = (*lanes)[static_cast<std::size_t>(i)];
        const int attackers = lane ? lane->getAttackingUnitNum() : 0;
        // A higher count replaces the choice, while a tie is settled by a coin flip. As best
        // starts at 1, a lane with a single attacker can also get in by that flip.
        if (attackers > best) {
            chosen = i;
            best = attackers;
        } else if (attackers == best && Util::random(0, 1) == 1) {
            chosen = i;
        }
    }
    // Rolls 600 to 1000 pass, 401 of 1000, so the chosen lane is taken about 40 % of the time.
    if (chosen != kNoLane && Util::random(1, kBossRoll) >= kBossLaneRoll)
        return chosen;
    return randomLane();
}

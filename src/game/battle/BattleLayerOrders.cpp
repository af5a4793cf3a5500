// The battlefield's own units: orders from cards, the boss chance of a boss stage, the statistics, and the
// once-a-second free boss of the boss boost and the warp gates of a warp-gate stage.
#include <algorithm>

#include "battle/BattleLayer.h"
#include "battle/EnemyCreateManager.h"
#include "battle/Lane.h"
#include "battle/MainGame.h"
#include "battle/MainGameDashBoard.h"
#include "battle/Skill.h"
#include "battle/Unit.h"
#include "battle/WarpGate.h"
#include "data/Card.h"
#include "engine/actions/Actions.h"
#include "ui/common/Tutorial.h"
#include "util/Util.h"

// ----- Orders -----

void BattleLayer::createMyUnit(const std::vector<eng::Ref<Card>>& cards, int laneIndex, int cardIndex,
                               int count) {
    if (cardIndex < 0 || static_cast<std::size_t>(cardIndex) >= cards.size() || laneIndex < 0 ||
        static_cast<std::size_t>(laneIndex) >= m_lanes.size() || count <= 0)
        return;
    // A hold of its own on the card for the whole order, whoever owns the list.
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
    const eng::Ref<Card> card = cards[static_cast<std::size_t>(cardIndex)];
    if (!card || !card->prototype)
        return;
    m_mine.spendMine(static_cast<float>(count * card->prototype->getMineCost()));
    Lane* lane = m_lanes[static_cast<std::size_t>(laneIndex)];
    lane->pendingMyUnits += count;

    // The first unit rises at once, each other one a second after the one before; the card is held by the
    // sequence until a second after its last unit.
    raiseOrderedUnit(lane, card.get());
    std::vector<eng::FiniteTimeAction*> steps{eng::DelayTime::create(UNIT_RAISE_INTERVAL)};
    for (int i = 1; i < count; ++i) {
        steps.push_back(eng::CallFunc::create([this, lane, card] { raiseOrderedUnit(lane, card.get()); }));
        steps.push_back(eng::DelayTime::create(UNIT_RAISE_INTERVAL));
    }
    eng::Action* order = eng::Sequence::createWithVector(steps);
    order->setTag(ORDER_ACTION_TAG);
    runAction(order);
    countOrderStatistics(card.get(), count);
}

void BattleLayer::cancelPendingUnits() {
    while (getActionByTag(ORDER_ACTION_TAG)) stopActionByTag(ORDER_ACTION_TAG);
    for (Lane* lane : m_lanes) lane->pendingMyUnits = 0;
}

bool BattleLayer::rollBoss() {
    const bool bossStage = MainGame::s_mainGameType == MainGame::MAIN_GAME_CAMPAIGN &&
                           MainGame::s_PvEType == MainGame::PVE_TYPE_BOSS;
    // Every unit of a boss stage draws its number, the one after two bosses in a row too.
    if (bossStage &&
        Util::random(1, BOSS_CHANCE_RANGE) <= BOSS_CHANCE_BASE + BOSS_CHANCE_STEP * m_nBossChanceCounter &&
        m_nConsecutiveBosses < MAX_CONSECUTIVE_BOSSES) {
        ++m_nConsecutiveBosses;
        m_nBossChanceCounter = 0;
        return true;
    }
    m_nConsecutiveBosses = 0;
    ++m_nBossChanceCounter;
    return false;
}

void BattleLayer::raiseOrderedUnit(Lane* lane, Card* card) {
    lane->createMyUnit(card, rollBoss());
    lane->pendingMyUnits = std::max(0, lane->pendingMyUnits - 1);
}

void BattleLayer::countOrderStatistics(const Card* card, int count) {
    const Unit& unit = *card->prototype;
    if (unit.getCamp() == DRAGON_CAMP && unit.getIndex() == DRAGON_INDEX)
        m_nDragonsRaised += count;
    if (unit.getCamp() != RIDER_CAMP)
        m_bOnlyRider = false;
    if (unit.getCamp() != SHOOTER_CAMP)
        m_bOnlyShooter = false;
    if (unit.getCamp() != FOOTMAN_CAMP)
        m_bOnlyFootman = false;
}

// ----- Once a second -----

void BattleLayer::updatePerSecond() {
    const EnemyCreateManager* commander = EnemyCreateManager::getInstance();
    updatePerSecond(commander ? commander->getClock() : 0);
}

void BattleLayer::updatePerSecond(int clock) {
    MainGame* game = MainGame::getInstance();
    static const std::vector<eng::Ref<Card>> kNoCards;
    const std::vector<eng::Ref<Card>>& enemyCards = game ? game->getEnemyCards() : kNoCards;
    for (Lane* lane : m_lanes) lane->updatePerSecond(clock, enemyCards);
    updateBossBoost(clock);
    updateWarpGates(clock);
}

void BattleLayer::updateBossBoost(int clock) {
    if (!Skill::s_isGetBossSkillUsed || Tutorial::s_tutorialStep <= BOSS_BOOST_TUTORIAL_STEP ||
        clock < BOSS_BOOST_FIRST || (clock - BOSS_BOOST_FIRST) % BOSS_BOOST_PERIOD != 0)
        return;
    MainGame* game = MainGame::getInstance();
    if (!game || m_lanes.empty())
        return;
    int laneIndex = game->getAutoLaneIndex();
    if (laneIndex < 0)
        laneIndex = Util::random(
            0, (MainGame::isThreeLaneField() ? Lane::THREE_LANE_NUMBER : Lane::MAX_NORMAL_LAN_NUMBER) - 1);
    // A copy, as raising a unit may change the scene's list.
    const std::vector<eng::Ref<Card>> cards = game->getChosenCards();
    if (cards.empty() || static_cast<std::size_t>(laneIndex) >= m_lanes.size())
        return;
    const int pick = Util::random(0, BOSS_CHANCE_RANGE) % static_cast<int>(cards.size());
    m_lanes[static_cast<std::size_t>(laneIndex)]->createMyUnit(cards[static_cast<std::size_t>(pick)].get(),
                                                               true);
}

void BattleLayer::updateWarpGates(int clock) {
    if (MainGame::s_PvEType != MainGame::PVE_TYPE_WARP_GATE || clock < WARP_GATE_FIRST_SECOND ||
        clock > WARP_GATE_LAST_SECOND)
        return;
    if ((clock + WARP_GATE_WARNING_LEAD) % WARP_GATE_PERIOD == 0) {
        if (MainGame* game = MainGame::getInstance())
            game->showWarpGateComingWarning();
    }
    if (clock % WARP_GATE_PERIOD == 0)
        placeWarpGate();
}

void BattleLayer::placeWarpGate() {
    std::vector<Lane*> open;
    for (Lane* lane : m_lanes)
        if (!lane->getWarpGate())
            open.push_back(lane);
    if (open.empty())
        return;
    Lane* lane = open[static_cast<std::size_t>(Util::random(0, static_cast<int>(open.size()) - 1))];
    WarpGate* gate = WarpGate::create();
    if (!gate)
        return;
    lane->createWrapGate(gate);
    gate->setLane(lane);
    MainGame* game = MainGame::getInstance();
    if (MainGameDashBoard* board = game ? game->getDashBoard() : nullptr)
        board->createRadarIcon(gate);
}

// Card cooldowns and auto fight: after raising units a card cools down for longer the more of its units
// live and the more were raised at once; auto fight raises every usable card into the lane that needs help.

#include "battle/AffordableUnits.h"
#include "battle/BattleLayer.h"
#include "battle/Lane.h"
#include "battle/MainGame.h"
#include "battle/MainGameDashBoard.h"
#include "battle/Unit.h"
#include "battle/WarpGate.h"
#include "cards/CardView.h"
#include "data/Player.h"
#include "engine/actions/Actions.h"
#include "util/Util.h"

namespace {

/// Every ten living units of a card add one deploy cooldown to the next.
constexpr float kLivingUnitsPerCooldown = 10.0f;
/// The cooldown grows by these factors when two, or three and more, units are raised at once.
constexpr int kTwoUnits = 2;
constexpr float kTwoUnitsFactor = 1.25f;
constexpr float kThreeUnitsFactor = 1.5f;
/// Auto fight waits for this much ore above a card's cost.
constexpr float kAutoFightOreMargin = 1.0f;
/// A boss or a warp gate weighs this much more than a plain enemy unit.
constexpr int kBossThreat = 2;
constexpr int kWarpGateThreat = 2;

/// Enemy units, bosses counting extra, and a standing warp gate.
[[nodiscard]] int laneThreat(Lane* lane) {
    int threat = 0;
    for (const auto& unit : lane->getEnemyUnits()) threat += 1 + (unit->boss ? kBossThreat : 0);
    return threat + (lane->getWarpGate() ? kWarpGateThreat : 0);
}

/// Own units standing or ordered.
[[nodiscard]] int laneStrength(Lane* lane) {
    return static_cast<int>(lane->getMyUnits().size()) + lane->pendingMyUnits;
}

}  // namespace

float MainGame::getCardCooldown(const Card& card, int count) {
    const auto living = static_cast<float>(card.prototype ? card.prototype->livingUnits : 0);
    float seconds = (living / kLivingUnitsPerCooldown + 1) * card.deployCooldown;
    if (count >= MAX_ORDER_UNITS)
        seconds *= kThreeUnitsFactor;
    else if (count == kTwoUnits)
        seconds *= kTwoUnitsFactor;
    return seconds;
}

void MainGame::cardCd(int index, int count) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_chosenCards.size())
        return;
    eng::Ref<Card> card = m_chosenCards[static_cast<std::size_t>(index)];
    const float seconds = getCardCooldown(*card, count);
    const std::vector<CardView*>& views = m_pDashBoard->getCardViews();
    if (static_cast<std::size_t>(index) < views.size())
        views[static_cast<std::size_t>(index)]->showCardCdTip(seconds);
    card->cooling = true;
    runAction(eng::Sequence::create(eng::DelayTime::create(seconds),
                                    eng::CallFunc::create([card] { card->cooling = false; })));
}

void MainGame::autoFighting() {
    if (!Player::getInstance()->AutoFight)
        return;
    // The lane and card chosen here are auto fight's own: a drag under way keeps its selection.
    for (std::size_t i = 0; i < m_chosenCards.size(); ++i) {
        const Card* card = m_chosenCards[i];
        const auto cost = static_cast<float>(card->prototype->getMineCost());
        const float ore = getMineNumber();
        if (ore < cost + kAutoFightOreMargin || card->cooling)
            continue;
        const int lane = getAutoLaneIndex();
        if (lane == BattleLayer::NO_LANE)
            return;
        const int index = static_cast<int>(i);
        const int count = affordableUnits(ore, cost);
        cardCd(index, count);
        m_pBattleLayer->createMyUnit(m_chosenCards, lane, index, count);
    }
}

int MainGame::getAutoLaneIndex() {
    const std::vector<Lane*>& lanes = getLanes();
    int answer = BattleLayer::NO_LANE;
    int lowest = 0;
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        const int threat = laneThreat(lanes[i]);
        const int strength = laneStrength(lanes[i]);
        if (threat > 0 && strength < 1)
            return static_cast<int>(i);
        if (strength - threat < lowest) {
            lowest = strength - threat;
            answer = static_cast<int>(i);
        }
    }
    if (answer != BattleLayer::NO_LANE || lanes.empty())
        return answer;
    if (s_PvEType == PVE_TYPE_DEFENSE)
        return BattleLayer::NO_LANE;
    return Util::random(0, static_cast<int>(lanes.size()) - 1);
}

/*
 * Builds up the battle's ore over time and works out the mine's rate, capacity and upgrade price
 * from the player's profile. The rate is worked out from the game mode and mine level at
 * construction, so both must be set before a Mine is made; onUpdate does not read them again for
 * it. Each update adds elapsed seconds times that rate, and spendMine takes ore out of the same
 * store.
 */
#include "battle/Mine.h"

#include <algorithm>

#include "battle/MainGame.h"
#include "data/Chapter.h"
#include "data/Player.h"
#include "menu/TheTrialLayer.h"
#include "shop/CastleLayer.h"

namespace {

constexpr float kSecondsPerMinute = 60.0f;
/// Ore per minute at level 1, and what each further level adds: 15, 2.5 more every six levels, at most 20.
constexpr float kBaseSpeedPerMin = 70.0f;
constexpr float kSpeedStepBase = 15.0f;
constexpr float kSpeedStepGrowth = 2.5f;
constexpr int kLevelsPerSpeedGrowth = 6;
constexpr float kSpeedStepMax = 20.0f;
/// Extra ore capacity a level.
constexpr int kLimitPerLevel = 10;
/// Mine upgrade price in diamonds: 10 a level and 50, at most 200.
constexpr int kLvUpCostPerLevel = 10;
constexpr int kLvUpCostBase = 50;
constexpr int kLvUpCostMax = 200;
/// The level cap: rank + 9, and 100 from rank 91.
constexpr int kLevelsAboveRank = 9;
constexpr int kTopRankForCap = 90;
constexpr int kTopLevel = 100;

}  // namespace

Mine::Mine()
    : m_nExtraLimit(CastleLayer::getCurrentMineLimit()),
      m_fSpeed(static_cast<float>(getBattleMineSpeedPerMin()) / kSecondsPerMinute) {}

void Mine::onUpdate(float dt) {
    const MainGame* battle = MainGame::getInstance();
    if (battle && battle->getGameState() == MainGame::GAME_STATE_PAUSED)
        return;
    // These early defence stages return before the cap, so getMineMax does not bound their ore.
    if (MainGame::s_PvEType == MainGame::PVE_TYPE_DEFENSE &&
        Chapter::getCurStage() <= kSlowDefenseLastStage) {
        m_fMineNum += dt * m_fSpeed * kSlowDefenseRate;
        return;
    }
    m_fMineNum += dt * m_fSpeed;
    m_fMineNum = std::min(m_fMineNum, static_cast<float>(getMineMax()));
}

// Spending more than is held leaves 0 and reports nothing, so the caller must check the price
// first.
void Mine::spendMine(float amount) {
    m_fMineNum = std::max(0.0f, m_fMineNum - amount);
}

int Mine::getMineLimitByLv(int level) {
    return level * kLimitPerLevel;
}

int Mine::getMineSpeedPerMinByLv(int level) {
    float speed = kBaseSpeedPerMin;
    // Integer division sets the step: i from 1 to 5 adds 15, from 6 to 11 adds 17.5, and from 12
    // on the cap of 20 holds. Level 7 gives 70 + 75 + 17.5 = 162.5, cut to 162.
    for (int i = 1; i <= level - 1; ++i)
        speed += std::min(kSpeedStepMax,
                          kSpeedStepBase + kSpeedStepGrowth * static_cast<float>(i / kLevelsPerSpeedGrowth));
    return static_cast<int>(speed);
}

int Mine::getMineSpeedPerMin() {
    return getMineSpeedPerMinByLv(Player::getInstance()->MineLevel);
}

// The level cap of an endless trial applies to this battle rate alone; getMineSpeedPerMin uses the
// full level.
int Mine::getBattleMineSpeedPerMin() {
    int level = Player::getInstance()->MineLevel;
    if (MainGame::s_mainGameType == MainGame::MAIN_GAME_TRIAL && TheTrialLayer::isNoEndTrial())
        level = std::min(level, kNoEndTrialMaxLevel);
    return getMineSpeedPerMinByLv(level);
}

int Mine::getMineLvUpCost() {
    // Level 5 costs 100, and from level 15 on the price stays at 200.
    return std::min(kLvUpCostMax, Player::getInstance()->MineLevel * kLvUpCostPerLevel + kLvUpCostBase);
}

int Mine::getMaxLv() {
    const int rank = Player::getInstance()->Rank;
    return rank > kTopRankForCap ? kTopLevel : rank + kLevelsAboveRank;
}

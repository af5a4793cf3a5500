/*
 * Runs the enemy's side of a battle as a chain driven by one tick a second. The tick advances the
 * clock and compares it with the next due seconds; a due team or wave gets a size from the stage,
 * difficulty or trial, and its units are then made one by one and put in per-lane queues, which
 * release one unit per lane and tick. The counters of waves sent, units ordered and bosses in a
 * row link the steps, since sizes, big waves and boss chances are read from them. reset must run
 * before each battle, or the old clock, counters and queues carry over.
 */
#include "battle/EnemyCreateManager.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "battle/BattleLayer.h"
#include "battle/Fort.h"
#include "battle/Lane.h"
#include "battle/MainGame.h"
#include "battle/Unit.h"
#include "data/Card.h"
#include "data/Chapter.h"
#include "menu/TheTrialLayer.h"
#include "ui/common/Tutorial.h"
#include "util/Util.h"

namespace {

constexpr const char* kBigWaveSound = "Audio/MainMenu/fight";

// ----- The tutorial battle -----
constexpr int kTutorialStage = 1;
/// While the tutorial has not passed this step, its battle sends nothing after `kTutorialQuietAfter` s.
constexpr int kTutorialLastQuietStep = 10;
constexpr int kTutorialQuietAfter = 60;
/// The first units of stage 1 all take the middle lane.
constexpr int kTutorialMiddleUnits = 3;
// Lanes count from 0, so the middle of three is 1 and the middle of five is 2.
constexpr int kMiddleOfThreeLanes = 1;
constexpr int kMiddleOfFiveLanes = 2;

// ----- Due times -----
constexpr int kMinTeamInterval = 8;
constexpr int kMaxTeamInterval = 15;
constexpr int kEndlessMaxTeamInterval = 10;
constexpr int kWaveInterval = 15;
/// The wave interval grows by a second every this many waves.
constexpr int kWavesPerExtraSecond = 4;
constexpr float kEndlessIntervalFactor = 1.5f;

// ----- Campaign sizes -----
/// Normal difficulty doubles the teams and waves of stage 1 and enlarges those of stages 10-15.
constexpr int kDoubledStage = 1;
constexpr int kFirstEnlargedStage = 10;
constexpr int kLastEnlargedStage = 15;
constexpr float kEnlargementPerStage = 0.03f;
/// Past this stage, or on hard, a team may have three units.
constexpr int kBigTeamStage = 45;
constexpr int kBigTeamSize = 3;
constexpr int kPairTeamStage = 6;
constexpr int kPairSize = 2;
constexpr int kPairAlwaysAfterStage = 10;
constexpr int kHellMinTeam = 2;
constexpr int kHellMaxTeam = 4;

constexpr float kWaveStagesPerUnit = 25.0f;
constexpr float kHellWaveBonus = 4.0f;
constexpr float kMaxWaveBase = 8.0f;
/// Hard waves of chapters 1 to 5 grow by these; later chapters by nothing.
constexpr std::array<float, 5> kHardChapterWaveBonus{0.5f, 0.4f, 0.3f, 0.2f, 0.1f};
constexpr float kBigWaveFactor = 1.5f;
constexpr float kBigWaveMin = 4.0f;
constexpr float kWaveSpread = 1.25f;

// ----- Trial sizes -----
constexpr int kTrialMinSize = 2;
constexpr int kEndlessSecondsPerTeamUnit = 30;
constexpr int kEndlessMaxWaveGrowth = 4;
constexpr int kEndlessMaxWave = 5;
constexpr int kTrialDifficultyOwnTeam = 2;
constexpr float kTrialWaveEasy = 2.0f;
constexpr float kTrialWaveMedium = 2.5f;
constexpr float kTrialWavePerDifficulty = 15.0f;

// ----- Big waves -----
constexpr int kBigWaveStagePeriod = 5;
/// Beyond this, stages that are multiples of 5 bring a big wave every third wave instead of every fourth.
constexpr int kFrequentBigWaveStage = 10;
constexpr int kFrequentBigWavePeriod = 3;
constexpr int kBigWavePeriod = 4;

// ----- Counter-waves -----
constexpr int kCounterWaveStage = 8;
constexpr int kCounterWaveAfterWaves = 3;
constexpr int kCounterWaveFrom = 30;
constexpr int kCounterWaveUntil = 149;
constexpr int kCounterWaveOwnUnits = 6;
constexpr int kCounterWaveLead = 2;
constexpr int kCounterWaveOwnShare = 3;
constexpr int kReinforcedStage = 2;

// ----- Cards and bosses -----
constexpr int kSingleCardMaxTeam = 3;
constexpr int kSingleCardChance = 20;
constexpr int kPercent = 100;
/// On multiples of this stage the leader card is kept for the big waves' bosses.
constexpr int kLeaderKeptStagePeriod = 15;
constexpr int kLeaderCard = 0;
constexpr int kBossRoll = 1000;
constexpr int kEarlyBossLastStage = 9;
constexpr int kEarlyBossBase = 50;
constexpr int kEarlyBossStep = 5;
constexpr int kEarlyBossesInARow = 0;
constexpr int kLateBossBase = 150;
constexpr int kLateBossStep = 10;
constexpr int kLateBossesInARow = 1;

// ----- Lane patterns -----
/// Every unit chooses its own lane.
constexpr int kPatternEachOwnLane = 3;
constexpr int kPatternCount = 4;

/// A whole number of units from a float size, halves away from zero.
int roundSize(float size) {
    return static_cast<int>(std::lround(size));
}

/// A size drawn between e and e x 1.25, both rounded.
int drawSpread(float base) {
    // A base of 4 gives the bounds 4 and 5; a base of 2 gives 2 and 3, because 2.5 rounds up.
    return Util::random(roundSize(base), roundSize(base * kWaveSpread));
}

bool isEndlessTrialBattle() {
    return MainGame::s_mainGameType == MainGame::MAIN_GAME_TRIAL && TheTrialLayer::isNoEndTrial();
}

bool isTutorialQuiet(int clock) {
    // The comparison is strict: a team due at second 60 still comes, one due at 61 has size 0.
    return Chapter::getCurStage() == kTutorialStage && Tutorial::s_tutorialStep <= kTutorialLastQuietStep &&
           clock > kTutorialQuietAfter;
}

/// The campaign's size adjustment on normal difficulty.
int adjustForStage(int n) {
    if (Chapter::s_gameDifficulty != Chapter::NORMAL)
        return n;
    const int s = Chapter::getCurStage();
    if (s == kDoubledStage)
        return n * 2;
    // The gain shrinks from 15% at stage 10 to nothing at stage 15, and the cast drops the
    // fraction: at stage 10, 7 units give 8.05 and so 8, while 6 give 6.9 and stay 6.
    if (s >= kFirstEnlargedStage && s <= kLastEnlargedStage)
        return static_cast<int>(static_cast<float>(n) *
                                (1.0f + kEnlargementPerStage * static_cast<float>(kLastEnlargedStage - s)));
    return n;
}

/// The big wave's horn and its larger base size.
float bigWaveBase(float e) {
    // Sizing a big wave also sounds the horn, so the wave size methods are not plain queries:
    // calling one an extra time would play it again.
    Util::playSound(kBigWaveSound);
    // A base of 2 would become 3 and is lifted to 4; a base of 8 becomes 12.
    return std::max(e * kBigWaveFactor, kBigWaveMin);
}

// Null stands for no battle, a negative index or one past the last lane, and callers must test for
// it.
Lane* laneAt(int index) {
    MainGame* battle = MainGame::getInstance();
    if (!battle || index < 0)
        return nullptr;
    const std::vector<Lane*>& lanes = battle->getLanes();
    return index < static_cast<int>(lanes.size()) ? lanes[static_cast<std::size_t>(index)] : nullptr;
}

}  // namespace

EnemyCreateManager* EnemyCreateManager::getInstance() {
    static EnemyCreateManager instance;
    return &instance;
}

void EnemyCreateManager::reset() {
    m_nNextTeamTime = kFirstTeamTime;
    m_nNextWaveTime = kFirstWaveTime;
    m_nCounterWavesLeft = kCounterWaves;
    m_nClock = 0;
    m_nTeamsSent = 0;
    m_nWavesSent = 0;
    m_nLanePattern = 0;
    m_nLastLane = 0;
    m_nLastTeamSize = 0;
    m_nUnitsOrdered = 0;
    m_nBossesInARow = 0;
    m_nUnitsSinceBoss = 0;
    // Clearing comes before resizing because resize alone would keep the existing queues and the
    // units waiting in them.
    m_sendQueues.clear();
    m_sendQueues.resize(static_cast<std::size_t>(Lane::getMaxLaneNumber()));
}

void EnemyCreateManager::onUpdate(float /*dt*/) {
    // The clock moves first, so the first tick is second 1. Sending comes last, which lets a unit
    // ordered into an empty queue enter its lane in the same tick.
    ++m_nClock;
    enemyCheck(ENEMY_CHECK_TEAM, m_nClock);
    enemyCheck(ENEMY_CHECK_WAVE, m_nClock);
    sendFrontUnits();
}

// ----- Due teams and waves -----

void EnemyCreateManager::enemyCheck(EnemyCheck check, int clock) {
    const bool team = check == ENEMY_CHECK_TEAM;
    // The due second must be met exactly. The clock rises by one a tick, so it is not missed; a
    // clock that jumped over it would leave this kind of order never due again.
    if (clock != (team ? m_nNextTeamTime : m_nNextWaveTime))
        return;
    // Any other game type keeps size 0, yet its counter and its next due second still move on.
    int n = 0;
    if (MainGame::s_mainGameType == MainGame::MAIN_GAME_CAMPAIGN)
        n = adjustForStage(team ? getPvETeamUnitNum() : getPvEWaveUnitNum());
    else if (MainGame::s_mainGameType == MainGame::MAIN_GAME_TRIAL)
        n = team ? getTrialTeamUnitNum() : getTrialWaveUnitNum();
    if (team) {
        createATeam(n, false);
        ++m_nTeamsSent;
    } else {
        // The wave is ordered before the counter rises. isBigWave reads that counter, so raising
        // it earlier would give the size and the boss different answers for the same wave.
        createAWave(n);
        ++m_nWavesSent;
    }
    // The trial selection counts in campaign battles too: it stays as the trials screen last left it.
    const int longest = TheTrialLayer::getTrialType() == TheTrialLayer::TRIAL_NO_END
                            ? kEndlessMaxTeamInterval
                            : kMaxTeamInterval - TheTrialLayer::getDifficulty();
    // m_nWavesSent already includes the wave just ordered. Outside endless trials waves come at
    // 20, 35, 50 and 65, and after the fourth the gap is 16, giving 81.
    int interval =
        team ? Util::random(kMinTeamInterval, longest) : m_nWavesSent / kWavesPerExtraSecond + kWaveInterval;
    // The game type is tested as well, so a leftover endless selection does not stretch a
    // campaign's gaps. A gap of 15 becomes 22, the half being dropped.
    if (isEndlessTrialBattle())
        interval = static_cast<int>(static_cast<float>(interval) * kEndlessIntervalFactor);
    (team ? m_nNextTeamTime : m_nNextWaveTime) += interval;
}

void EnemyCreateManager::createAWave(int n) {
    BattleLayer* field = MainGame::getInstance() ? MainGame::getInstance()->getBattleLayer() : nullptr;
    if (!field)
        return;
    const int own = field->getTotalUnitNum(BattleLayer::UNIT_TYPE_MINE);
    // At least 1, as the number is a divisor below and the enemy may have no units at all.
    const int enemy = std::max(1, field->getTotalUnitNum(BattleLayer::UNIT_TYPE_ENEMY));
    const int s = Chapter::getCurStage();
    // The lead is a whole-number division: 7 against 4 gives 1 and is too little, 8 against 4
    // gives 2 and is enough. A big wave is never reinforced this way, so it does not use up a
    // counter-wave.
    const bool counter = s >= kCounterWaveStage && m_nWavesSent >= kCounterWaveAfterWaves &&
                         m_nCounterWavesLeft > 0 && m_nClock >= kCounterWaveFrom &&
                         m_nClock <= kCounterWaveUntil && own >= kCounterWaveOwnUnits &&
                         own / enemy >= kCounterWaveLead && !isBigWave();
    if (counter) {
        --m_nCounterWavesLeft;
        // With n 2, 12 own units and 4 enemies the sum is 2 + 4 + 1 = 7, under the cap of 8. The
        // cap keeps the counter-wave from lifting the enemy's count above the player's.
        n = std::min(n + own / kCounterWaveOwnShare + n / 2, own - enemy);
    } else if (s > kReinforcedStage && enemy + n + 1 < own) {
        // The extra unit is added only if the enemy stays outnumbered even with it: 3 enemies and
        // a wave of 2 against 7 become a wave of 3.
        ++n;
    }
    createATeam(n, true);
}

// ----- Sizes -----

int EnemyCreateManager::getPvETeamUnitNum() {
    const int s = Chapter::getCurStage();
    const bool hard = Chapter::s_gameDifficulty == Chapter::HARD;
    int largest = s < kPairTeamStage ? 1 : kPairSize;
    // Threes need a previous order of at most two units and are ruled out for the first team. The
    // last size is also set by waves, as they pass through createATeam, so a large wave holds the
    // next team to two.
    if ((s > kBigTeamStage || hard) && m_nLastTeamSize <= kPairSize && m_nTeamsSent != 0)
        largest = kBigTeamSize;
    if (isTutorialQuiet(m_nClock))
        return 0;
    int n = Util::random(1, largest);
    // A second single in a row becomes a pair past stage 10 or on hard; elsewhere it stays single.
    if (m_nLastTeamSize == 1 && n == 1)
        n = (s > kPairAlwaysAfterStage || hard) ? kPairSize : 1;
    // Hell replaces whatever was drawn above with 2 to 4 units.
    if (Chapter::s_gameDifficulty == Chapter::HELL)
        n = Util::random(kHellMinTeam, kHellMaxTeam);
    return n;
}

int EnemyCreateManager::getPvEWaveUnitNum() {
    const int s = Chapter::getCurStage();
    float e = static_cast<float>(s) / kWaveStagesPerUnit + 1.0f;
    if (Chapter::s_gameDifficulty == Chapter::HELL)
        e += kHellWaveBonus;
    // The cap comes before the hard bonus and the big wave's factor, so both can go beyond 8. At
    // stage 50 on normal the base is 3, drawn as 3 to 4; a big wave makes it 4.5, drawn as 5 to 6.
    e = std::min(e, kMaxWaveBase);
    const int chapter = Chapter::s_nCurChapter;
    if (Chapter::s_gameDifficulty == Chapter::HARD && chapter >= 1 &&
        chapter <= static_cast<int>(kHardChapterWaveBonus.size()))
        e += kHardChapterWaveBonus[static_cast<std::size_t>(chapter - 1)];
    if (isBigWave())
        e = bigWaveBase(e);
    if (isTutorialQuiet(m_nClock))
        return 0;
    return drawSpread(e);
}

int EnemyCreateManager::getTrialTeamUnitNum() {
    const int difficulty = TheTrialLayer::getDifficulty();
    int largest = kTrialMinSize;
    // The upper bound gains one every 30 seconds with no cap here: 2 at the start, 4 from second
    // 60.
    if (TheTrialLayer::isNoEndTrial())
        largest = m_nClock / kEndlessSecondsPerTeamUnit + kTrialMinSize;
    else if (difficulty > kTrialDifficultyOwnTeam)
        largest = difficulty;
    // Outside endless trials, difficulties 1 and 2 send exactly 2, while difficulty 4 draws from 2
    // to 4.
    return Util::random(kTrialMinSize, largest);
}

int EnemyCreateManager::getTrialWaveUnitNum() {
    // The first wave draws up to 4, later ones up to 5. Returning here skips the horn and the
    // enlarged base, though orderUnit still gives a big wave its boss.
    if (TheTrialLayer::isNoEndTrial())
        return Util::random(kTrialMinSize, std::min(m_nWavesSent + kEndlessMaxWaveGrowth, kEndlessMaxWave));
    const int difficulty = TheTrialLayer::getDifficulty();
    // From difficulty 3 on, the difficulty times 15 takes the place of a stage number in the
    // campaign's formula: 3 gives 45 / 25 + 1 = 2.8, and 12 would give 8.2 and is capped at 8.
    float e = kTrialWaveEasy;
    if (difficulty == 2)
        e = kTrialWaveMedium;
    else if (difficulty != 1)
        e = std::min(static_cast<float>(difficulty) * kTrialWavePerDifficulty / kWaveStagesPerUnit + 1.0f,
                     kMaxWaveBase);
    if (isBigWave())
        e = bigWaveBase(e);
    return drawSpread(e);
}

bool EnemyCreateManager::isBigWave() const {
    const int s = Chapter::getCurStage();
    // The counter holds the waves already sent, so a remainder of period minus one marks the one
    // about to go. Stage 15 has big waves third, sixth and so on; stage 10 itself still waits for
    // the fourth.
    if (s % kBigWaveStagePeriod == 0 && s > kFrequentBigWaveStage)
        return m_nWavesSent % kFrequentBigWavePeriod == kFrequentBigWavePeriod - 1;
    return m_nWavesSent % kBigWavePeriod == kBigWavePeriod - 1;
}

// ----- Ordering -----

void EnemyCreateManager::createATeam(int n, bool isWave) {
    m_nLastTeamSize = n;
    m_nLanePattern = n > kSingleCardMaxTeam ? kPatternEachOwnLane : Util::random(1, kPatternCount);
    // The whole team is counted before its units are made, and even if no cards are found.
    m_nUnitsOrdered += n;
    MainGame* battle = MainGame::getInstance();
    if (!battle || battle->getEnemyCards().empty())
        return;
    const bool singleCard = n <= kSingleCardMaxTeam && Util::random(1, kPercent) <= kSingleCardChance;
    const int lastCard = static_cast<int>(battle->getEnemyCards().size()) - 1;
    // Drawn once for the team and passed by reference, so a card chosen for one unit can carry
    // over to the next.
    int card = Util::random(0, lastCard);
    for (int i = 0; i < n; ++i) orderUnit(i, isWave, singleCard, card);
}

void EnemyCreateManager::orderUnit(int i, bool isWave, bool singleCard, int& card) {
    MainGame* battle = MainGame::getInstance();
    const int s = Chapter::getCurStage();
    int lane = getNextUnitLane(i);
    // The count covers the full team: after a first pair, a second pair makes it 4, and neither of
    // its units is forced to the middle.
    if (s == kTutorialStage && m_nUnitsOrdered <= kTutorialMiddleUnits)
        lane =
            MainGame::s_PvEType == MainGame::PVE_TYPE_THREE_LANES ? kMiddleOfThreeLanes : kMiddleOfFiveLanes;
    // The roll is drawn only on boss stages; the big wave below makes its first unit a boss
    // without one.
    bool boss = MainGame::s_PvEType == MainGame::PVE_TYPE_BOSS && rollBoss();
    const bool bigWave = isWave && isBigWave();
    if (i == 0 && bigWave) {
        boss = true;
        card = kLeaderCard;
        lane = getNextBossLane();
        battle->showBossComingWarning();
    } else if (!singleCard || card == kLeaderCard) {
        // A single-card team that holds the leader draws again for each unit until another card
        // comes up, then keeps that one. This also frees the units behind a big wave's boss from
        // the leader card.
        const int lastCard = static_cast<int>(battle->getEnemyCards().size()) - 1;
        // With the leader kept back and no other card, the leader is all there is.
        const int first = s % kLeaderKeptStagePeriod == 0 ? std::min(1, lastCard) : 0;
        card = Util::random(first, lastCard);
    }
    Lane* target = laneAt(lane);
    // Relies on createATeam having checked that there is a battle with at least one enemy card.
    Card* from = battle->getEnemyCards()[static_cast<std::size_t>(card)].get();
    Unit* unit = target && from ? from->createUnitInBattle(target, bigWave && !boss) : nullptr;
    // A unit that could not be made leaves the boss counters and the last lane untouched, though
    // it stays counted as ordered.
    if (!unit)
        return;
    // A big wave's boss counts here too, so it also resets the chance and can block the next roll.
    if (boss) {
        unit->setBoss();
        ++m_nBossesInARow;
        m_nUnitsSinceBoss = 0;
    } else {
        m_nBossesInARow = 0;
        ++m_nUnitsSinceBoss;
    }
    // The lane is known to be non-negative, since laneAt found it; only the upper end may need
    // another queue.
    if (lane >= static_cast<int>(m_sendQueues.size()))
        m_sendQueues.resize(static_cast<std::size_t>(lane) + 1);
    m_sendQueues[static_cast<std::size_t>(lane)].emplace_back(unit);
    m_nLastLane = lane;
}

bool EnemyCreateManager::rollBoss() const {
    const int r = Util::random(1, kBossRoll);
    // Chances are in thousandths. After three ordinary units an early stage gives 50 + 15 = 65, or
    // 6.5%, and never rolls two bosses running; from stage 10 it is 150 + 30 = 180, or 18%, and a
    // second in a row is allowed but not a third.
    if (Chapter::getCurStage() <= kEarlyBossLastStage)
        return r <= kEarlyBossStep * m_nUnitsSinceBoss + kEarlyBossBase &&
               m_nBossesInARow <= kEarlyBossesInARow;
    return r <= kLateBossStep * m_nUnitsSinceBoss + kLateBossBase && m_nBossesInARow <= kLateBossesInARow;
}

void EnemyCreateManager::sendFrontUnits() {
    for (std::size_t i = 0; i < m_sendQueues.size(); ++i) {
        std::deque<eng::Ref<Unit>>& queue = m_sendQueues[i];
        Lane* lane = laneAt(static_cast<int>(i));
        // A queue whose lane cannot be found keeps its units for a later tick.
        if (queue.empty() || !lane)
            continue;
        // Held here until the lane has taken its own reference.
        const eng::Ref<Unit> unit = queue.front();
        queue.pop_front();
        lane->sendUnit(unit.get());
    }
}

int EnemyCreateManager::getQueuedUnitNum(int lane) const {
    if (lane < 0 || lane >= static_cast<int>(m_sendQueues.size()))
        return 0;
    return static_cast<int>(m_sendQueues[static_cast<std::size_t>(lane)].size());
}

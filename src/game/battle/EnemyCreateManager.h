#pragma once

#include <deque>
#include <vector>

#include "engine/core/Ref.h"

class Unit;

/// The enemy side's commander in a campaign or trial battle. It keeps the battle clock, whole seconds since
/// the battle started, and once a second decides whether a team or a wave of enemy troops is due: how many
/// units, made from which enemy cards, sent to which lanes (preferably where the player's units have advanced
/// furthest against the enemy fortress and meet the least resistance) and which of them are bosses. Ordered
/// units wait in one queue per lane, and the front unit of each queue enters its lane once a second.
///
/// One instance for the process, made on first use and destroyed at exit. The battle scene resets it when a
/// battle is built and when the scene exits, and drives it from its once-a-second tick; so the clock keeps
/// its final value while the result screen is open and reads 0 between battles. Engine thread only.
class EnemyCreateManager {
  public:
    /// What `enemyCheck` looks for.
    enum EnemyCheck { ENEMY_CHECK_TEAM = 0, ENEMY_CHECK_WAVE = 1 };

    /// The clock second of the first team and of the first wave.
    static constexpr int kFirstTeamTime = 4;
    static constexpr int kFirstWaveTime = 20;
    /// Reinforced waves allowed in one battle.
    static constexpr int kCounterWaves = 2;

    [[nodiscard]] static EnemyCreateManager* getInstance();

    /// Back to the state before a battle; units still waiting in a queue are let go. The number of queues
    /// is the lane count of the coming battle.
    void reset();
    /// Once a second: the clock advances, a due team and a due wave are ordered, and each lane's front unit
    /// is sent. `dt` is not used.
    void onUpdate(float dt);

    /// Orders a team or a wave when `clock` is its due second, and sets the next due second.
    void enemyCheck(EnemyCheck check, int clock);
    /// Orders `n` units; `isWave` marks a wave, whose first unit may be the big wave's boss.
    void createATeam(int n, bool isWave);
    /// A wave: adjusts `n` to the player's strength (a reinforced counter-wave when the player leads by far),
    /// then orders it.
    void createAWave(int n);

    // ----- Sizes -----
    [[nodiscard]] int getPvETeamUnitNum();
    [[nodiscard]] int getPvEWaveUnitNum();
    [[nodiscard]] int getTrialTeamUnitNum();
    [[nodiscard]] int getTrialWaveUnitNum();
    /// Whether the wave about to be ordered is a big wave, which brings a boss.
    [[nodiscard]] bool isBigWave() const;

    // ----- Lanes -----
    /// The lane of the `i`-th unit of the team being ordered.
    [[nodiscard]] int getNextUnitLane(int i);
    /// The lane, other than `excludedLane`, where the player's foremost unit past x 900 meets the fewest
    /// enemies; -1 when no lane has a player unit that far.
    [[nodiscard]] int findMyFirstAttackingUnit(int excludedLane) const;
    /// `lane` when it names a lane, else a random lane.
    [[nodiscard]] int useMyAttackingLaneOrRand(int lane) const;
    /// A boss goes mostly where the player has the most units attacking.
    [[nodiscard]] int getNextBossLane() const;
    /// The front unit of every non-empty queue enters its lane.
    void sendFrontUnits();

    // ----- Reading -----
    /// The battle clock: whole seconds since the battle started.
    [[nodiscard]] int getClock() const { return m_nClock; }
    [[nodiscard]] int getNextTeamTime() const { return m_nNextTeamTime; }
    [[nodiscard]] int getNextWaveTime() const { return m_nNextWaveTime; }
    [[nodiscard]] int getTeamsSent() const { return m_nTeamsSent; }
    [[nodiscard]] int getWavesSent() const { return m_nWavesSent; }
    [[nodiscard]] int getUnitsOrdered() const { return m_nUnitsOrdered; }
    [[nodiscard]] int getCounterWavesLeft() const { return m_nCounterWavesLeft; }
    /// The units waiting for lane `lane`, front first; 0 for a lane that has no queue.
    [[nodiscard]] int getQueuedUnitNum(int lane) const;
    [[nodiscard]] const std::vector<std::deque<eng::Ref<Unit>>>& getSendQueues() const {
        return m_sendQueues;
    }

  private:
    EnemyCreateManager() = default;

    /// Makes the `i`-th unit of a team, chooses its lane, card and boss status, and queues it. `card` is the
    /// team's card, which a single-card team keeps from unit to unit.
    void orderUnit(int i, bool isWave, bool singleCard, int& card);
    /// The boss stages' roll for the unit being ordered.
    [[nodiscard]] bool rollBoss() const;
    /// The lane the player's units lean on: the enemy fortress's living last attacker, else the least
    /// defended advance.
    [[nodiscard]] int getBaseLane() const;

    // Fields, in the model's order.
    int m_nNextTeamTime = kFirstTeamTime;
    int m_nNextWaveTime = kFirstWaveTime;
    int m_nClock = 0;
    int m_nTeamsSent = 0;
    int m_nWavesSent = 0;
    /// 1 to 4: how the units of a team being ordered spread over the lanes.
    int m_nLanePattern = 0;
    int m_nLastLane = 0;
    int m_nLastTeamSize = 0;
    /// Includes the units of a team being ordered.
    int m_nUnitsOrdered = 0;
    int m_nCounterWavesLeft = kCounterWaves;
    int m_nBossesInARow = 0;
    int m_nUnitsSinceBoss = 0;
    /// One queue per lane, in order of ordering; each holds its waiting units until they are sent.
    std::vector<std::deque<eng::Ref<Unit>>> m_sendQueues;
    /// The first and second lane of a team being ordered, for the patterns that keep them.
    int m_nFirstLane = 0;
    int m_nSecondLane = 0;
};

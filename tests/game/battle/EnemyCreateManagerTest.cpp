// The enemy commander over a real battlefield: when its teams and waves come and how large they are by
// stage, difficulty and trial, the lanes they take towards the player's advance, the bosses it makes, the
// reset of a battle, and the same orders from the same seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "battle/BattleLayer.h"
#include "battle/EnemyCreateManager.h"
#include "battle/Fort.h"
#include "battle/Lane.h"
#include "battle/MainGame.h"
#include "battle/Unit.h"
#include "data/Card.h"
#include "data/Chapter.h"
#include "engine/armature/ArmatureDataManager.h"
#include "game/look/BattleLookFixture.h"
#include "menu/TheTrialLayer.h"
#include "support/ChildRuns.h"
#include "ui/common/Tutorial.h"

namespace {

// Brings the battlefield and fortress pointers of MainGame into public reach, so that the fixture
// can plug in a field of its own without running the battle scene.
class TestBattle : public MainGame {
  public:
    using MainGame::m_pBattleLayer;
    using MainGame::m_pEnemyFort;
    using MainGame::m_pMyFort;
};

using UnitKind = BattleLookTest::Kind;
/// The enemy leader is of a kind that no other enemy card has, so that its units can be told apart.
constexpr UnitKind kLeader{Unit::UNIT_CAMP_SHOOTER, 0};
// These two kinds do double duty: they fill up the enemy's cards beside the leader, and kOthers[1]
// also serves as the player's units wherever a test raises an advance.
constexpr UnitKind kOthers[] = {{Unit::UNIT_CAMP_FOOTMAN, 0}, {Unit::UNIT_CAMP_FOOTMAN, 1}};

// Camp and index must both match. The answer means "the leader" only as long as kOthers holds no
// entry equal to kLeader.
bool isLeaderUnit(const Unit& unit) {
    return unit.getCamp() == kLeader.camp && unit.getIndex() == kLeader.index;
}

// The commander is one shared instance that outlives each test, so its clock, counters and queues
// carry over unless reset() is called.
EnemyCreateManager& commander() {
    return *EnemyCreateManager::getInstance();
}

/// One ordered unit, as the queues show it.
struct Order {
    int lane;
    // Not owned: the queue holds the unit. The pointer must not be followed once a reset has let
    // the unit go.
    const Unit* unit;
};

/// A campaign or trial battle on the real battlefield, with the enemy cards of a leader and two others and
/// the commander reset for it. Queued units are let go before the game ends.
class EnemyCreateTest : public BattleLookTest {
  protected:
    // The commander is emptied first, while the battle and its field still stand. Then the
    // pointers that enlist() borrowed from the field are dropped before the base class ends the
    // game, so that `battle`, destroyed later with the fixture, holds none of them. The statics go
    // back to fixed values because they would otherwise leak into the next test.
    void TearDown() override {
        commander().reset();
        MainGame::s_ptrMainGame = nullptr;
        battle.getEnemyCards().clear();
        battle.m_pBattleLayer = nullptr;
        battle.m_pMyFort = battle.m_pEnemyFort = nullptr;
        Chapter::s_gameDifficulty = Chapter::NORMAL;
        Chapter::s_nCurMission = 1;
        TheTrialLayer::s_trailType = TheTrialLayer::kNoTrial;
        TheTrialLayer::s_trailDifficulty = 0;
        Tutorial::s_tutorialStep = Tutorial::kFirstStep;
        BattleLookTest::TearDown();
    }

    /// Campaign stage `stage` of that difficulty and mode.
    void openStage(int stage, Chapter::GameDifficulty difficulty, int pveType) {
        // Tests open several stages in a loop, so units still queued from the previous round are
        // let go before a new game starts. enlist() resets once more at the end, when stage, mode
        // and cards are in place.
        commander().reset();
        start("en");
        Tutorial::s_tutorialStep = Tutorial::kFinishedStep;
        buildField(pveType);
        setStage(stage, difficulty);
        enlist();
    }
    static void setStage(int stage, Chapter::GameDifficulty difficulty) {
        const auto [chapter, mission] = Chapter::convertStage2ChapterAndMission(stage);
        Chapter::s_nCurChapter = chapter;
        Chapter::s_nCurMission = mission;
        Chapter::s_gameDifficulty = difficulty;
    }
    /// The statics of a trial of that kind and difficulty, after stage 10 of the campaign.
    static void setTrial(int trialType, int difficulty) {
        TheTrialLayer::s_trailType = trialType;
        TheTrialLayer::s_trailDifficulty = difficulty;
        MainGame::s_mainGameType = MainGame::MAIN_GAME_TRIAL;
        MainGame::s_PvEType = MainGame::PVE_TYPE_NONE;
        // The stage is set even for a trial, so that chapter, mission and difficulty do not depend
        // on whichever test or case ran before.
        setStage(10, Chapter::NORMAL);
    }
    /// A trial of that kind and difficulty, after stage 10 of the campaign.
    void openTrial(int trialType, int difficulty) {
        commander().reset();
        start("en");
        Tutorial::s_tutorialStep = Tutorial::kFinishedStep;
        // The field is built from a mode that has lanes, three or five. setTrial() must come
        // afterwards, as it leaves the mode at PVE_TYPE_NONE.
        buildField(trialType == TheTrialLayer::TRIAL_NO_END ? MainGame::PVE_TYPE_FIVE_LANES
                                                            : MainGame::PVE_TYPE_THREE_LANES);
        setTrial(trialType, difficulty);
        enlist();
    }

    /// The battle scene's part: the battlefield, the enemy cards, the commander reset.
    void enlist() {
        // The battle only borrows the layer and its fortresses: index 0 is the player's, index 1
        // the enemy's. TearDown() takes these pointers back.
        battle.m_pBattleLayer = field();
        battle.m_pMyFort = field()->getFort(0);
        battle.m_pEnemyFort = field()->getFort(1);
        MainGame::s_ptrMainGame = &battle;
        battle.getEnemyCards().clear();
        // The leader's card goes in first and the two footmen follow. The old cards are cleared
        // beforehand, so repeated calls do not pile up cards.
        battle.getEnemyCards().push_back(enemyCard(kLeader));
        for (const UnitKind& kind : kOthers) battle.getEnemyCards().push_back(enemyCard(kind));
        commander().reset();
    }
    static eng::Ref<Card> enemyCard(const UnitKind& kind) {
        const std::string rig = std::string(Unit::ARMATURE_FILE[Unit::slotOf(kind.camp, kind.index)]);
        // The rig is loaded before the card exists, so that units made from the card find their
        // armature. The check is an EXPECT because a function that returns a value cannot use
        // ASSERT; a failure names the rig and the test goes on.
        EXPECT_TRUE(eng::ArmatureDataManager::getInstance().addArmatureFileInfo(rig + ".ExportJson")) << rig;
        return Card::createEnemyCard(kind.camp, kind.index, 1, 1);
    }

    /// Every unit waiting in the queues, lane by lane.
    static std::vector<Order> queued() {
        // The list runs through lane 0 from front to back, then lane 1 and so on. It therefore
        // says nothing about which of two units in different lanes was ordered first.
        std::vector<Order> orders;
        const auto& queues = commander().getSendQueues();
        for (std::size_t lane = 0; lane < queues.size(); ++lane)
            for (const auto& unit : queues[lane]) orders.push_back({static_cast<int>(lane), unit.get()});
        return orders;
    }
    /// The units that `order` adds to the queues, in order of ordering when each lane takes one at most.
    static std::vector<Order> ordered(const std::function<void()>& order) {
        // Takes the queues before and after `order` and keeps the units whose address is new: {a,
        // b} before and {a, c, b} after gives {c}. `order` must not call onUpdate(), which moves
        // units from the queues into the lanes, where this comparison no longer sees them. Nor may
        // it reset the commander, since a new unit could then reuse the address of a freed one.
        std::vector<Order> before = queued();
        order();
        std::vector<Order> added;
        for (const Order& o : queued()) {
            const bool old =
                std::any_of(before.begin(), before.end(), [&](const Order& b) { return b.unit == o.unit; });
            if (!old)
                added.push_back(o);
        }
        return added;
    }
    /// The lowest and highest of many draws.
    static std::pair<int, int> range(const std::function<int()>& draw) {
        // The first draw sets both bounds, so draws of 2, 4 and 3 give {2, 4}. Callers compare the
        // result for equality, which means that both extremes have to turn up, not merely that no
        // draw falls outside them.
        int low = draw(), high = low;
        for (int i = 0; i < kDraws; ++i) {
            const int n = draw();
            low = std::min(low, n);
            high = std::max(high, n);
        }
        return {low, high};
    }
    // Counts the units that have entered the lane; those still waiting in the commander's queue
    // are not included.
    static int enemiesIn(Lane* lane) { return static_cast<int>(lane->getEnemyUnits().size()); }

    // High enough that a value drawn even once in twenty times is practically certain to appear.
    // Lowering it would make the exact bounds fail now and then.
    static constexpr int kDraws = 400;
    TestBattle battle;
};

// ----- The schedule -----

TEST_F(EnemyCreateTest, ResetStartsTheScheduleAgainAndLetsWaitingUnitsGo) {
    openStage(20, Chapter::NORMAL, MainGame::PVE_TYPE_FIVE_LANES);
    // Twenty-five seconds take the clock past the first team at 4 and the first wave at 20, so the
    // counters checked after the reset have something to lose.
    for (int second = 0; second < 25; ++second) commander().onUpdate(1);
    // Updates send queued units into the lanes, so a team ordered directly makes sure that some
    // are still waiting.
    commander().createATeam(4, false);
    std::vector<eng::WeakRef<Unit>> waiting;
    // Weak references watch the units without keeping them alive; strong ones would make the last
    // check of this test fail by themselves.
    for (const Order& o : queued()) waiting.emplace_back(const_cast<Unit*>(o.unit));
    ASSERT_FALSE(waiting.empty());
    EXPECT_EQ(commander().getClock(), 25);
    EXPECT_GT(commander().getNextTeamTime(), 25);

    commander().reset();
    run(0.1f);
    EXPECT_EQ(commander().getClock(), 0);
    EXPECT_EQ(commander().getNextTeamTime(), 4);
    EXPECT_EQ(commander().getNextWaveTime(), 20);
    EXPECT_EQ(commander().getTeamsSent(), 0);
    EXPECT_EQ(commander().getWavesSent(), 0);
    EXPECT_EQ(commander().getUnitsOrdered(), 0);
    EXPECT_EQ(commander().getCounterWavesLeft(), 2);
    // One queue for each lane of the five-lane field; the reset empties the queues but keeps their
    // number.
    EXPECT_EQ(commander().getSendQueues().size(), 5u);
    EXPECT_TRUE(queued().empty());
    for (const auto& unit : waiting) EXPECT_FALSE(unit.get()) << "a unit let go by the reset lives on";
}

TEST_F(EnemyCreateTest, StageOneSendsPairsDownTheMiddleOneUnitALaneASecond) {
    struct Case {
        int pveType;
        int middle;
    };
    for (const Case c : {Case{MainGame::PVE_TYPE_THREE_LANES, 1}, Case{MainGame::PVE_TYPE_FIVE_LANES, 2}}) {
        openStage(1, Chapter::NORMAL, c.pveType);
        // The middle is the lane count halved and rounded down: index 1 of three lanes, index 2 of
        // five.
        Lane* middle = lanes()[static_cast<std::size_t>(c.middle)];
        for (int second = 1; second <= 3; ++second) commander().onUpdate(1);
        EXPECT_EQ(commander().getUnitsOrdered(), 0);
        commander().onUpdate(1);  // second 4: the first team
        EXPECT_EQ(commander().getUnitsOrdered(), 2);
        EXPECT_EQ(commander().getTeamsSent(), 1);
        // The update that orders the pair also sends its first unit, so the two are split at once:
        // one in the lane and one in the queue. The second follows at second 5.
        EXPECT_EQ(enemiesIn(middle), 1) << "one unit a lane a second";
        EXPECT_EQ(commander().getQueuedUnitNum(c.middle), 1);
        commander().onUpdate(1);
        for (Lane* lane : lanes()) EXPECT_EQ(enemiesIn(lane), lane == middle ? 2 : 0);
        // The gap of 8 to 15 seconds counts from the team's own time, 4, and not from the clock,
        // which already stands at 5. The next team is thus due between seconds 12 and 19.
        const int next = commander().getNextTeamTime();
        EXPECT_GE(next, 4 + 8);
        EXPECT_LE(next, 4 + 15);
        while (commander().getClock() < next) commander().onUpdate(1);
        EXPECT_EQ(commander().getUnitsOrdered(), 4) << "the second team is a pair as well";
        // With the second team due by second 19 and the first wave at 20, no wave has come yet,
        // and the four units counted above all belong to teams.
        EXPECT_EQ(commander().getWavesSent(), commander().getClock() >= 20 ? 1 : 0);
    }
}

TEST_F(EnemyCreateTest, TheTutorialBattleOrdersNothingAfterSecondSixty) {
    openStage(1, Chapter::NORMAL, MainGame::PVE_TYPE_THREE_LANES);
    // Must follow openStage(), which marks the tutorial as finished. Any order the other way round
    // would test an ordinary battle.
    Tutorial::s_tutorialStep = 10;
    int orderedAtSixty = 0;
    int teamsAtSixty = 0;
    for (int second = 1; second <= 150; ++second) {
        commander().onUpdate(1);
        // Read after the update of second 60, so whatever that second orders still belongs to the
        // allowed part.
        if (second == 60) {
            orderedAtSixty = commander().getUnitsOrdered();
            teamsAtSixty = commander().getTeamsSent();
        }
    }
    EXPECT_GT(orderedAtSixty, 0);
    EXPECT_EQ(commander().getUnitsOrdered(), orderedAtSixty);
    // The schedule runs on without units: the number of teams sent grows while the number of units
    // ordered stands still, so the one cannot be worked out from the other.
    EXPECT_GT(commander().getTeamsSent(), teamsAtSixty) << "teams are still counted";
    EXPECT_GT(commander().getNextTeamTime(), 150);
    EXPECT_GT(commander().getNextWaveTime(), 150);
}

TEST_F(EnemyCreateTest, TheEndlessTrialSpacesItsTeamsAndWavesByHalfAgain) {
    openTrial(TheTrialLayer::TRIAL_NO_END, 1);
    std::set<int> teamGaps;
    std::vector<int> waveTimes;
    // Starting from the first scheduled time rather than from 0 keeps the opening wait of the
    // battle out of the gaps.
    int lastTeam = commander().getNextTeamTime();
    int lastWave = commander().getNextWaveTime();
    for (int second = 1; second <= 300; ++second) {
        commander().onUpdate(1);
        if (commander().getNextTeamTime() != lastTeam) {
            // The next time changes only when a team falls due, so the difference between the new
            // and the old time is the gap between two teams.
            teamGaps.insert(commander().getNextTeamTime() - lastTeam);
            lastTeam = commander().getNextTeamTime();
        }
        if (commander().getNextWaveTime() != lastWave) {
            // Stores the time that has just come due, not the one newly set. The list therefore
            // begins with the first wave.
            waveTimes.push_back(lastWave);
            lastWave = commander().getNextWaveTime();
        }
    }
    // Whole seconds cut the fraction off: 8, 9 and 10 stretched by half give 12, 13.5 and 15,
    // hence 13 in the middle. The set must match exactly, so each of the three gaps has to occur
    // within the 300 seconds.
    EXPECT_EQ(teamGaps, (std::set<int>{12, 13, 15}));
    ASSERT_GE(waveTimes.size(), 3u);
    EXPECT_EQ(waveTimes[0], 20);
    // Waves lie 22 seconds apart, 20, 42 and 64, while the first one keeps the time it has in a
    // campaign.
    EXPECT_EQ(waveTimes[1], 42);
    EXPECT_EQ(waveTimes[2], 64);
}

// ----- Sizes -----

TEST_F(EnemyCreateTest, SizesFollowTheStageTheDifficultyAndTheTrial) {
    // The values index the `draws` array below, so both must keep the same order.
    enum Size { TEAM, WAVE, TRIAL_TEAM, TRIAL_WAVE };
    struct Case {
        const char* what;
        Size size;
        int stage;  // 0: a trial
        int difficulty;
        int trialType;
        // The exact lowest and highest size, both of which must be drawn. Equal numbers mean that
        // the size is fixed.
        int low, high;
    };
    const Case cases[] = {
        {"stage 3 normal team", TEAM, 3, Chapter::NORMAL, 0, 1, 1},
        {"stage 20 hard first team", TEAM, 20, Chapter::HARD, 0, 1, 2},
        {"stage 3 hell team", TEAM, 3, Chapter::HELL, 0, 2, 4},
        {"stage 1 wave", WAVE, 1, Chapter::NORMAL, 0, 1, 1},
        {"stage 30 hell wave: 6.2", WAVE, 30, Chapter::HELL, 0, 6, 8},
        {"stage 90 hell wave: at most 8", WAVE, 90, Chapter::HELL, 0, 8, 10},
        {"stage 20 hard wave, chapter 2: 2.2", WAVE, 20, Chapter::HARD, 0, 2, 3},
        {"footman trial 1 team", TRIAL_TEAM, 0, 1, TheTrialLayer::TRIAL_FOOTMAN, 2, 2},
        {"rider trial 4 team", TRIAL_TEAM, 0, 4, TheTrialLayer::TRIAL_RIDER, 2, 4},
        {"shooter trial 2 wave: 2.5 rounds up", TRIAL_WAVE, 0, 2, TheTrialLayer::TRIAL_SHOOTER, 3, 3},
        {"footman trial 3 wave: 2.8", TRIAL_WAVE, 0, 3, TheTrialLayer::TRIAL_FOOTMAN, 3, 4},
        {"endless first wave", TRIAL_WAVE, 0, 1, TheTrialLayer::TRIAL_NO_END, 2, 4},
        {"endless team at the start", TRIAL_TEAM, 0, 1, TheTrialLayer::TRIAL_NO_END, 2, 2},
    };
    // One field serves all the cases: they differ only in the statics, and the sizes are asked for
    // without sending a unit into a lane.
    openStage(1, Chapter::NORMAL, MainGame::PVE_TYPE_THREE_LANES);
    for (const Case& c : cases) {
        // setTrial() switches to the trial type and setStage() does not switch back, so each case
        // starts from the campaign.
        MainGame::s_mainGameType = MainGame::MAIN_GAME_CAMPAIGN;
        if (c.stage)
            setStage(c.stage, static_cast<Chapter::GameDifficulty>(c.difficulty));
        else
            setTrial(c.trialType, c.difficulty);
        // Some cases hold only for the first team, the first wave or the start of the clock, so
        // every case begins with a fresh schedule.
        commander().reset();
        EnemyCreateManager& e = commander();
        const std::function<int()> draws[] = {
            [&] { return e.getPvETeamUnitNum(); }, [&] { return e.getPvEWaveUnitNum(); },
            [&] { return e.getTrialTeamUnitNum(); }, [&] { return e.getTrialWaveUnitNum(); }};
        EXPECT_EQ(range(draws[c.size]), std::make_pair(c.low, c.high)) << c.what;
    }
}

TEST_F(EnemyCreateTest, BigWavesComeByStageAndOpenWithTheLeaderAsBoss) {
    struct Case {
        int stage;
        int bigWave;  // counted from 0
    };
    // Stage 15 has its big wave as the third, stages 14 and 10 as the fourth.
    for (const Case c : {Case{15, 2}, Case{14, 3}, Case{10, 3}}) {
        openStage(c.stage, Chapter::NORMAL, MainGame::PVE_TYPE_FIVE_LANES);
        (void)driver().takeCallsJson();
        for (int w = 0; w <= c.bigWave; ++w) {
            // isBigWave() speaks of the wave that comes next, so it is asked before that wave is
            // sent.
            EXPECT_EQ(commander().isBigWave(), w == c.bigWave) << "stage " << c.stage << " wave " << w;
            const std::vector<Order> wave = ordered([] {
                // Handing over the wave's own due time triggers it without running the clock. As
                // no update takes place, the whole wave stays in the queues for ordered() to see.
                commander().enemyCheck(EnemyCreateManager::ENEMY_CHECK_WAVE, commander().getNextWaveTime());
            });
            ASSERT_FALSE(wave.empty());
            const long bosses =
                std::count_if(wave.begin(), wave.end(), [](const Order& o) { return o.unit->boss; });
            if (w < c.bigWave) {
                EXPECT_EQ(bosses, 0) << "stage " << c.stage << " wave " << w;
                continue;
            }
            EXPECT_EQ(bosses, 1) << "stage " << c.stage;
            EXPECT_GE(wave.size(), 4u) << "a big wave has at least 4 units";
            const auto boss =
                std::find_if(wave.begin(), wave.end(), [](const Order& o) { return o.unit->boss; });
            EXPECT_TRUE(isLeaderUnit(*boss->unit));
            // The recorded calls were last emptied before the first wave of this stage, so the
            // sound may come from any wave up to this one.
            EXPECT_NE(driver().takeCallsJson().find("Audio/MainMenu/fight"), std::string::npos);
        }
    }
}

// ----- Cards and bosses -----

TEST_F(EnemyCreateTest, OnMultiplesOfFifteenTheLeaderIsKeptForTheBigWaves) {
    struct Case {
        int stage;
        bool leaderDrawn;
    };
    for (const Case c : {Case{15, false}, Case{14, true}}) {
        openStage(c.stage, Chapter::NORMAL, MainGame::PVE_TYPE_FIVE_LANES);
        const std::vector<Order> units = ordered([] {
            // Forty teams of three make 120 units, enough for a leader who can be drawn at all to
            // turn up at stage 14, and for his absence at stage 15 to mean something.
            for (int team = 0; team < 40; ++team) commander().createATeam(3, false);
        });
        const bool leader =
            std::any_of(units.begin(), units.end(), [](const Order& o) { return isLeaderUnit(*o.unit); });
        EXPECT_EQ(leader, c.leaderDrawn) << "stage " << c.stage;
    }
}

TEST_F(EnemyCreateTest, BossStagesNeverStackMoreBossesThanTheStageAllows) {
    struct Case {
        int stage;
        int mostInARow;
    };
    for (const Case c : {Case{5, 1}, Case{12, 2}}) {
        openStage(c.stage, Chapter::NORMAL, MainGame::PVE_TYPE_BOSS);
        int inARow = 0, longest = 0, bosses = 0;
        for (int unit = 0; unit < 300; ++unit) {
            // One unit per call keeps the sequence known. In a larger team the units would come
            // back sorted by lane, and bosses in a row could not be counted.
            const std::vector<Order> one = ordered([] { commander().createATeam(1, false); });
            ASSERT_EQ(one.size(), 1u);
            // An ordinary unit ends the run: boss, boss, footman, boss counts 1, 2, 0, 1, so the
            // longest run is 2 with 3 bosses in all.
            inARow = one[0].unit->boss ? inARow + 1 : 0;
            bosses += one[0].unit->boss ? 1 : 0;
            longest = std::max(longest, inARow);
        }
        // Without this check a commander that never makes a boss would pass the limit below.
        EXPECT_GT(bosses, 0) << "stage " << c.stage;
        EXPECT_LE(longest, c.mostInARow) << "stage " << c.stage;
    }
}

// ----- Lanes -----

TEST_F(EnemyCreateTest, UnitsHeadForTheLeastDefendedAdvancePastX900) {
    struct Side {
        int lane;
        bool enemy;
        // The front edge, as the first case shows: a unit put at 900 has its middle near 880 and
        // does not count as past 900.
        float x;
    };
    struct Case {
        const char* what;
        std::vector<Side> units;
        // The lane to pass over, or -1 for none. In the same way an expected `lane` of -1 means
        // that no lane qualifies.
        int excluded;
        int lane;
    };
    const Case cases[] = {
        // A unit stands with its front edge on x, so its middle lies about 20 further back.
        {"nobody past 900", {{0, false, 900}, {1, true, 1000}}, -1, -1},
        {"the unopposed advance",
         {{0, false, 1100}, {0, true, 1200}, {0, true, 1250}, {2, false, 1000}},
         -1,
         2},
        {"the excluded lane is passed over", {{0, false, 1000}, {0, true, 1200}, {2, false, 1000}}, 2, 0},
        {"fewest enemies for the own units",
         {{0, false, 1100},
          {0, true, 1200},
          {0, true, 1250},
          {1, false, 1000},
          {1, false, 700},
          {1, true, 1200}},
         -1,
         1},
        {"even odds: the furthest advance",
         {{0, false, 1000}, {0, true, 1200}, {1, false, 1060}, {1, true, 1200}},
         -1,
         1},
    };
    for (const Case& c : cases) {
        // The field is built anew for each case, so units of the previous one do not weigh in.
        openStage(20, Chapter::NORMAL, MainGame::PVE_TYPE_THREE_LANES);
        for (const Side& s : c.units) {
            const UnitKind& kind = s.enemy ? kOthers[0] : kOthers[1];
            raise(lanes()[static_cast<std::size_t>(s.lane)], kind.camp, kind.index, s.enemy, s.x);
        }
        // In the fourth case lane 0 has two enemies against one own unit and lane 1 has one
        // against two, so lane 1 wins although its advance is shorter. In the last case both lanes
        // stand at one against one, and 1060 beats 1000.
        EXPECT_EQ(commander().findMyFirstAttackingUnit(c.excluded), c.lane) << c.what;
    }
}

TEST_F(EnemyCreateTest, LoneUnitsFollowTheFortsAttackerOrTheAdvanceElseAnyLane) {
    openStage(3, Chapter::NORMAL, MainGame::PVE_TYPE_THREE_LANES);
    std::set<int> lanesTaken;
    int previous = -1;
    for (int team = 0; team < 60; ++team)
        for (const Order& o : ordered([] { commander().createATeam(1, false); })) {
            lanesTaken.insert(o.lane);
            // Carried over into the next part of the test, which needs to know the lane of the
            // very last unit.
            previous = o.lane;
        }
    EXPECT_EQ(lanesTaken, (std::set<int>{0, 1, 2})) << "with no advance the lanes are drawn";

    // The lane just taken is passed over, so every other unit at least heads for the advance.
    raise(lanes()[2], kOthers[1].camp, kOthers[1].index, false, 990);
    int towards = 0;
    for (int team = 0; team < 20; ++team) {
        const std::vector<Order> one = ordered([] { commander().createATeam(1, false); });
        ASSERT_EQ(one.size(), 1u);
        // After a unit in lane 2 that lane is passed over and no other has an advance, so the next
        // lane is left unchecked. The count of checked units makes sure that the condition did not
        // skip nearly all of them.
        if (previous != 2) {
            EXPECT_EQ(one[0].lane, 2) << "towards the advance";
            ++towards;
        }
        previous = one[0].lane;
    }
    EXPECT_GE(towards, 5);

    Unit* attacker = raise(lanes()[0], kOthers[1].camp, kOthers[1].index, false, 1400);
    battle.getFort(1)->setLastAttacker(attacker);
    // The lane of the last unit could be lane 0 and would then be passed over; starting afresh
    // lets the attacker's lane be chosen.
    commander().reset();
    for (const Order& o : ordered([] { commander().createATeam(1, false); }))
        EXPECT_EQ(o.lane, 0) << "towards the unit that struck the fortress";
    // Only the requested state changes: the unit remains in its lane and the fortress still names
    // it as its attacker. The order must therefore fall back on the advance in lane 2.
    attacker->requestedState = Unit::UNIT_STATE_DEAD;
    for (const Order& o : ordered([] { commander().createATeam(1, false); }))
        EXPECT_EQ(o.lane, 2) << "a fallen attacker leads nobody";
    // Keeps the fortress from pointing at this unit while the field is being taken down.
    battle.getFort(1)->setLastAttacker(nullptr);
}

// ----- The endless trial's enemy cards -----

TEST_F(EnemyCreateTest, EndlessTrialEnemiesGrowWithTheClockFromTheTeamsMeans) {
    openTrial(TheTrialLayer::TRIAL_NO_END, 1);
    EXPECT_EQ(Card::getEnemyLevel(false), 10) << "no cards chosen";
    EXPECT_EQ(Card::getEnemyStars(false), 1);
    for (const int level : {20, 21, 22})
        battle.getChosenCards().push_back(Card::createMyCard(0, 0, level, 2));
    // Stars of 2, 2 and 3 give the mean of 2.33; without this line it would be exactly 2, and no
    // enemy would be expected to have 3.
    battle.getChosenCards().back()->stars = 3;
    struct Case {
        int clock, level;
        std::pair<int, int> stars;
    };
    // Mean level 21, mean stars 2.33: three quarters of the level plus a level every 4 s until the clock
    // catches up at second 20, then a level every 15 s; stars up to the mean, and from second 121 above it.
    const Case cases[] = {
        {0, 15, {1, 2}}, {12, 18, {1, 2}}, {20, 21, {1, 2}}, {50, 23, {1, 2}}, {121, 27, {2, 3}}};
    // The clock only moves forward, so the cases must stay in rising order of their seconds.
    for (const Case& c : cases) {
        while (commander().getClock() < c.clock) commander().onUpdate(1);
        // Fractions are cut off. At second 12, three quarters of 21 is 15.75, and 3 more levels
        // make 18.75, so 18. At second 121, the 101 seconds since second 20 add 6 whole levels to
        // 21, so 27.
        EXPECT_EQ(Card::getEnemyLevel(false), c.level) << "second " << c.clock;
        EXPECT_EQ(range([] { return Card::getEnemyStars(false); }), c.stars) << "second " << c.clock;
    }
    // TearDown() clears the enemy's cards but not the chosen ones, so they are let go here, while
    // the game is still up.
    battle.getChosenCards().clear();
    MainGame::s_ptrMainGame = nullptr;
    EXPECT_EQ(Card::getEnemyLevel(false), 0) << "no battle running";
}

// ----- The same seed, the same orders -----

constexpr const char* kChildLog = "MARVOLT_TEST_ENEMY_ORDERS";

/// What had entered each lane and what was waiting in each queue at each second of three minutes of the
/// battle.
std::string ordersOfABattle(const std::vector<Lane*>& lanes) {
    std::ostringstream log;
    for (int second = 1; second <= 180; ++second) {
        // The update comes before the log line, so a line shows the lanes and queues as that
        // second left them.
        commander().onUpdate(1);
        log << second << ':';
        // The number of units in each lane comes first, then one entry for each waiting unit as
        // lane/camp and index, with B for a boss. A slash or a B can thus come only from a queued
        // unit, which the test relies on when it searches the log.
        for (Lane* lane : lanes) log << ' ' << lane->getEnemyUnits().size();
        for (std::size_t lane = 0; lane < commander().getSendQueues().size(); ++lane)
            for (const auto& unit : commander().getSendQueues()[lane])
                log << ' ' << lane << '/' << unit->getCamp() << unit->getIndex() << (unit->boss ? "B" : "");
        log << '\n';
    }
    return log.str();
}

/// Each run is a process of its own, as the game's random numbers are seeded once a process: a hard boss
/// stage of five lanes with a player's advance in one lane, played twice with the driver's same seed.
TEST_F(EnemyCreateTest, TheSameSeedGivesTheSameOrders) {
    // Only a child process gets a log file name here; it plays the battle, writes its log and
    // leaves. The parent gets null and goes on to start the children.
    if (const char* out = childruns::logFile(kChildLog)) {
        openStage(25, Chapter::HARD, MainGame::PVE_TYPE_BOSS);
        raise(lanes()[3], kOthers[1].camp, kOthers[1].index, false, 1000);
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the child returns.
        std::ofstream(out) << ordersOfABattle(lanes());
        return;
    }
    const std::vector<std::string> logs =
        childruns::logsOfRuns(kChildLog, "EnemyCreateTest.TheSameSeedGivesTheSameOrders");
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0], logs[1]);
    // Two empty logs would be equal too, so the battle must show real orders. A unit is counted
    // again for every second it waits, which makes this a count of entries rather than of units.
    EXPECT_GT(std::count(logs[0].begin(), logs[0].end(), '/'), 20) << "a battle's worth of orders";
    EXPECT_NE(logs[0].find('B'), std::string::npos) << "bosses among them";
}

}  // namespace

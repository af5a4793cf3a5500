// The battlefield: its set-up by mode and theme, own units ordered from cards, the boss chance, the
// statistics, the free boss and the warp gates of the once-a-second tick, the drag tips and faces, the fire
// ball's cast, and the fallen fortress's explosion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/BattleLayer.h"
#include "battle/Fort.h"
#include "battle/Lane.h"
#include "battle/LaneTip.h"
#include "battle/MainGame.h"
#include "battle/Skill.h"
#include "battle/Unit.h"
#include "battle/WarpGate.h"
#include "data/Card.h"
#include "data/Chapter.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Event.h"
#include "engine/system/Clock.h"
#include "game/battle/LaneBattleFixture.h"
#include "game/look/BattleLookFixture.h"
#include "game/ui/PopDialogTestSupport.h"
#include "util/Util.h"

namespace {

/// A battle scene as its set-up leaves it, without a dashboard.
class TestBattle : public MainGame {
  public:
    using MainGame::m_pBattleLayer;
};

/// A battlefield of a chapter-4 campaign battle on the running scene, inside a live battle whose enemy
/// leader and chosen cards are footmen.
class BattleLayerTest : public dialogtest::DialogTest {
  protected:
    // The base set-up comes first because it provides the scene the tests build on. The battle
    // becomes the global one last, once its cards and state are in place, so code that reads it
    // through MainGame finds it complete.
    void SetUp() override {
        DialogTest::SetUp();
        for (const std::string& sheet : look::battleSheets())
            eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
        loadRig(Unit::UNIT_CAMP_FOOTMAN, 0);
        Chapter::s_nCurChapter = 4;
        MainGame::s_mainGameType = MainGame::MAIN_GAME_CAMPAIGN;
        battle.getEnemyCards().push_back(Card::createEnemyCard(Unit::UNIT_CAMP_FOOTMAN, 0, 1, 1));
        battle.getChosenCards().push_back(Card::createMyCard(Unit::UNIT_CAMP_FOOTMAN, 0, 1, 1));
        battle.setGameState(MainGame::GAME_STATE_RUNNING);
        MainGame::s_ptrMainGame = &battle;
    }
    // Everything set here is static or shared and would carry over into the next test: the global
    // battle, mode, chapter and boss flag go back to plain values. The field reference and the
    // battle's pointer to the field are dropped before the base takes the scene down.
    void TearDown() override {
        field = nullptr;
        battle.m_pBattleLayer = nullptr;
        battle.getEnemyCards().clear();
        battle.getChosenCards().clear();
        MainGame::s_ptrMainGame = nullptr;
        MainGame::s_PvEType = MainGame::PVE_TYPE_NONE;
        MainGame::s_mainGameType = MainGame::MAIN_GAME_CAMPAIGN;
        Chapter::s_nCurChapter = 1;
        Skill::s_isGetBossSkillUsed = false;
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(missing.empty()) << missing.front();
        battletest::unloadRigs(rigs);
        for (const std::string& sheet : look::battleSheets())
            eng::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(sheet);
        DialogTest::TearDown();
    }

    // The rig list is handed along so that TearDown can unload whatever a test has loaded on top
    // of the footman.
    void loadRig(int camp, int index) { battletest::loadRig(camp, index, rigs); }
    /// A new battlefield of that mode on the scene.
    BattleLayer* build(int pveType) {
        // The mode must be set before create(), which takes no argument and lays out lanes, gates
        // and forts by this static.
        MainGame::s_PvEType = pveType;
        field = BattleLayer::create();
        EXPECT_NE(field, nullptr);
        // The battle has to know the new field as well, for code that reaches the battlefield
        // through the global battle. A second build replaces both references, but does not take
        // the earlier field off the scene.
        battle.m_pBattleLayer = field;
        scene()->addChild(field);
        return field;
    }
    /// Sets the ore to `ore`.
    void setOre(float ore) const { field->updateMineNumber(ore - field->getMineNumber()); }
    // Counts units that have risen. Those ordered but still waiting are in the lane's
    // pendingMyUnits.
    [[nodiscard]] std::size_t ownUnits(int lane) const {
        return field->getLanes()[static_cast<std::size_t>(lane)]->getMyUnits().size();
    }
    /// The lane holding a warp gate, or null.
    [[nodiscard]] Lane* gateLane() const {
        // Returns the first such lane by index, so it identifies the gate's lane only while there
        // is a single gate.
        for (Lane* lane : field->getLanes())
            if (lane->getWarpGate())
                return lane;
        return nullptr;
    }
    [[nodiscard]] int gateCount() const {
        int gates = 0;
        for (Lane* lane : field->getLanes()) gates += lane->getWarpGate() ? 1 : 0;
        return gates;
    }
    /// The fire ball released at that screen point over the lane; whether it was cast.
    bool castAt(eng::Vec2 point, int lane) const {
        // The touch needs nothing but a start: its location is then the given point, as if the
        // finger had been lifted there.
        eng::Touch touch;
        touch.begin(1, point);
        return field->showSkillEffect(&touch, lane);
    }
    /// The texture of one of the field's children at that z order, or null.
    [[nodiscard]] const eng::Texture2D* textureAtZ(int z) const {
        // Children at that z order that are not sprites are passed over, so the first sprite found
        // there decides.
        for (eng::Node* child : field->getChildren())
            if (child->getLocalZOrder() == z)
                if (auto* sprite = dynamic_cast<eng::Sprite*>(child))
                    return sprite->getTexture();
        return nullptr;
    }

    TestBattle battle;
    // An owning reference: the field outlives its removal from the scene until the next build or
    // TearDown replaces it.
    eng::Ref<BattleLayer> field;
    std::vector<std::string> rigs;
};

// ----- Set-up -----

TEST_F(BattleLayerTest, SetsUpTheFieldOfTheMode) {
    // One mode with the lane count and lane height it must give. The battle rectangle's height
    // follows from the two: 5 x 72 = 360 and 3 x 108 = 324.
    struct Case {
        int pveType;
        int lanes;
        float laneHeight;
    };
    for (const Case c :
         {Case{MainGame::PVE_TYPE_FIVE_LANES, 5, 72}, Case{MainGame::PVE_TYPE_THREE_LANES, 3, 108}}) {
        SCOPED_TRACE(c.lanes);
        build(c.pveType);
        ASSERT_EQ(field->getLanes().size(), static_cast<std::size_t>(c.lanes));
        for (Lane* lane : field->getLanes()) {
            EXPECT_EQ(lane->getParent(), field.get());
            // With five lanes, lane 0 gets 5 - 0 + 4 = 9 and lane 4 gets 5, so a lower index lies
            // in front and every lane stays above the fire ball at 4.
            EXPECT_EQ(lane->getLocalZOrder(), c.lanes - lane->getLaneIndex() + 4);
            EXPECT_EQ(lane->getPosition(), eng::Vec2(0, 0));
        }
        EXPECT_EQ(field->getBattleRect(),
                  eng::Rect(170, 120, 1430, static_cast<float>(c.lanes) * c.laneHeight));
        EXPECT_FALSE(field->getLaneTip()->isVisible());
        EXPECT_FALSE(field->getSkillLaneTip()->isVisible());
        EXPECT_EQ(field->getSkillLaneTip()->getOpacity(), 200);
        EXPECT_EQ(field->getSkillLaneTip()->getColor(), eng::Color3B(36, 15, 24));
        // An ASSERT, since the next lines dereference the ball.
        ASSERT_NE(field->getFireBall(), nullptr);
        EXPECT_FALSE(field->getFireBall()->isVisible());
        EXPECT_EQ(field->getFireBall()->getLocalZOrder(), 4);
        EXPECT_TRUE(field->getFort(Fort::FORT_TYPE_ENEMY)->getFrontSprite()->isVisible());
        EXPECT_EQ(gateCount(), 0);
        // Chapter 4 fights on the Chinese field; the two pictures overlap by 3 points.
        EXPECT_EQ(battle.getBattleTheme(), 4);
        // Comparing texture pointers works because the cache hands out one texture per file name.
        EXPECT_EQ(textureAtZ(-1), eng::TextureCache::getInstance().addImage("china_1.jpg"));
        EXPECT_EQ(textureAtZ(-2), eng::TextureCache::getInstance().addImage("china_2.jpg"));
        EXPECT_EQ(field->getMineNumber(), Mine::kStartOre);
        EXPECT_EQ(field->getEnemyKilledNum(), 0);
        // All three start out true as no unit has been raised yet. Raising a unit of another camp
        // is what clears them.
        EXPECT_TRUE(field->isOnlyFootman() && field->isOnlyShooter() && field->isOnlyRider());
        // Taken off so that the next case has the scene to itself.
        scene()->removeChild(field);
    }
}

// Index 0 falls back on the Chinese field, and themes 4-6 repeat the pictures of 1-3, so theme 5
// shows the same as theme 2.
TEST_F(BattleLayerTest, ThemesPickTheirBackgrounds) {
    const char* const china = "china_1.jpg";
    const char* const persia = "bosi_1.jpg";
    const char* const japan = "riben_1.jpg";
    const char* const expected[] = {china, china, persia, japan, china, persia, japan};
    for (int theme = 0; theme <= BattleLayer::THEME_COUNT; ++theme)
        EXPECT_STREQ(BattleLayer::getBackgroundImages(theme)[0], expected[theme]) << theme;
    EXPECT_STREQ(BattleLayer::getBackgroundImages(5)[1], "bosi_2.jpg");

    // A trial draws its theme from 1-6.
    MainGame::s_mainGameType = MainGame::MAIN_GAME_TRIAL;
    // One slot more than there are themes, so that a theme is its own index; slot 0 stays unused.
    std::vector<int> seen(BattleLayer::THEME_COUNT + 1, 0);
    // Equally likely themes would come up about 50 times each in 300 draws, so a count of zero
    // means a theme is out of reach, not bad luck.
    for (int i = 0; i < 300; ++i) {
        const int theme = BattleLayer::drawTheme();
        // These two stop the test before a theme out of range could index past the counters.
        ASSERT_GE(theme, 1);
        ASSERT_LE(theme, BattleLayer::THEME_COUNT);
        ++seen[static_cast<std::size_t>(theme)];
    }
    for (int theme = 1; theme <= BattleLayer::THEME_COUNT; ++theme) EXPECT_GT(seen[theme], 0) << theme;
}

TEST_F(BattleLayerTest, ADefenceStageHidesTheEnemyFortressAndHasNoExplosion) {
    build(MainGame::PVE_TYPE_DEFENSE);
    Fort* enemy = field->getFort(Fort::FORT_TYPE_ENEMY);
    EXPECT_FALSE(enemy->getFrontSprite()->isVisible());
    // A won battle is the one that fells the enemy fortress, so this is the state in which an
    // explosion would be due.
    battle.setGameState(MainGame::GAME_STATE_SUCCESS);
    field->showFortBoom();
    // As long as the whole explosion takes in an ordinary mode, so a delayed blast or sound would
    // show up as well.
    run(3.5f);
    EXPECT_TRUE(enemy->getFrontSprite()->getChildren().empty());
    EXPECT_TRUE(sounds.empty());
}

// ----- Orders -----

TEST_F(BattleLayerTest, TwoUnitsOfZoneThreeRiseASecondApart) {
    build(MainGame::PVE_TYPE_FIVE_LANES);
    const Card* card = battle.getChosenCards()[0].get();
    ASSERT_EQ(card->prototype->getMineCost(), 10);
    // At 10 ore a unit this pays for two and leaves 5, although zone 3 stands for three units.
    setOre(25);
    constexpr int kLane = 2;
    const float centreY = field->getLanes()[kLane]->getCentre().y;
    field->showLaneTip(kLane, 10, 0);
    const LaneTip* tip = field->getLaneTip();
    // A point 10 to the right of the zone's left edge and halfway up, clear of its borders.
    const eng::Vec2 zone3 = tip->getZone(3).origin + eng::Vec2{10, tip->getZone(3).size.height / 2};
    const int count = field->getCreateUnitNum(zone3, 10);
    // The zone asks for three, the ore allows 25 / 10 = 2, and the smaller number counts.
    ASSERT_EQ(count, 2);
    EXPECT_EQ(field->getCreateUnitNum({zone3.x, centreY + 200}, 10), -1) << "above the zones";

    field->createMyUnit(battle.getChosenCards(), kLane, 0, count);
    // Both units are paid for at the moment of the order, 25 - 20 = 5, not as each one rises.
    EXPECT_FLOAT_EQ(field->getMineNumber(), 5);
    EXPECT_EQ(ownUnits(kLane), 1u) << "the first at once";
    EXPECT_EQ(field->getLanes()[kLane]->pendingMyUnits, 1);
    // The second unit is due one second after the first: still missing at 0.9 s, there at 1.1 s.
    run(0.9f);
    EXPECT_EQ(ownUnits(kLane), 1u);
    run(0.2f);
    EXPECT_EQ(ownUnits(kLane), 2u);
    EXPECT_EQ(field->getLanes()[kLane]->pendingMyUnits, 0);
    // Two more seconds would bring to light a third unit if the order had kept the zone's number
    // instead of the affordable one.
    run(2);
    EXPECT_EQ(ownUnits(kLane), 2u);
    EXPECT_EQ(field->getTotalUnitNum(BattleLayer::UNIT_TYPE_MINE), 2);
    EXPECT_EQ(field->getTotalUnitNum(BattleLayer::UNIT_TYPE_ENEMY), 0);
}

TEST_F(BattleLayerTest, OrdersSpendNoMoreThanTheOreAndCanBeCancelled) {
    build(MainGame::PVE_TYPE_FIVE_LANES);
    setOre(25);
    // Three units cost 30 with 25 in hand. The order itself does not trim the count: the ore stops
    // at 0, one unit rises and two wait.
    field->createMyUnit(battle.getChosenCards(), 0, 0, 3);
    EXPECT_EQ(field->getMineNumber(), 0) << "not -5";
    EXPECT_EQ(field->getLanes()[0]->pendingMyUnits, 2);
    field->cancelPendingUnits();
    EXPECT_EQ(field->getLanes()[0]->pendingMyUnits, 0);
    // Long enough for both waiting units, which would have risen after one and two seconds.
    run(2.5f);
    EXPECT_EQ(ownUnits(0), 1u) << "nothing rises after a cancel";

    setOre(100);
    // Neither order is valid: the first has no lane, the second names card 1 while the battle has
    // card 0 alone. Both must leave the ore as it is and raise nothing.
    field->createMyUnit(battle.getChosenCards(), BattleLayer::NO_LANE, 0, 1);
    field->createMyUnit(battle.getChosenCards(), 1, 1, 1);
    EXPECT_EQ(field->getMineNumber(), 100);
    EXPECT_EQ(field->getTotalUnitNum(BattleLayer::UNIT_TYPE_MINE), 1);
}

TEST_F(BattleLayerTest, IsMineEnoughTruncatesTheOre) {
    build(MainGame::PVE_TYPE_FIVE_LANES);
    const Card* card = battle.getChosenCards()[0].get();
    // Cut to 9, which is below the cost of 10. Rounding would have made it 10 and offered a card
    // the player cannot pay for.
    setOre(9.99f);
    EXPECT_FALSE(field->isMineEnough(card));
    setOre(10);
    EXPECT_TRUE(field->isMineEnough(card));
}

TEST_F(BattleLayerTest, StatisticsFollowTheCampsRaised) {
    struct Case {
        // The card raised, then the dragon count and the three flags expected after an order of
        // two. A flag survives only units of its own camp, so camp 3 clears all of them.
        int camp, index;
        int dragons;
        bool footmen, shooters, riders;
    };
    const Case cases[] = {{0, 0, 0, true, false, false},
                          {1, 0, 0, false, true, false},
                          {2, 0, 0, false, false, true},
                          {2, 6, 2, false, false, true},
                          {3, 0, 0, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.camp) + " " + std::to_string(c.index));
        // A unit needs its rig, and the fixture loads the footman's alone.
        loadRig(c.camp, c.index);
        build(MainGame::PVE_TYPE_FIVE_LANES);
        setOre(500);
        const std::vector<eng::Ref<Card>> cards{Card::createMyCard(c.camp, c.index, 1, 1)};
        field->createMyUnit(cards, 0, 0, 2);
        // No time has passed, so one of the two units is still waiting. A count of 2 shows that
        // the statistics are taken for the whole order at once.
        EXPECT_EQ(field->getDragonsRaised(), c.dragons);
        EXPECT_EQ(field->isOnlyFootman(), c.footmen);
        EXPECT_EQ(field->isOnlyShooter(), c.shooters);
        EXPECT_EQ(field->isOnlyRider(), c.riders);
        // The second unit must not stay in wait on a field that is about to leave the scene.
        field->cancelPendingUnits();
        scene()->removeChild(field);
    }
}

TEST_F(BattleLayerTest, ABossStageGrowsTheBossChanceAndAllowsTwoInARow) {
    build(MainGame::PVE_TYPE_BOSS);
    // Rolls by the state before them: (bosses in a row, units since the last boss).
    int firstRolls = 0, firstBosses = 0, tenthRolls = 0, tenthBosses = 0, longestRun = 0, run = 0;
    // The generator is seeded anew on every run: enough rolls that the rarer tenth-unit case, too, stays
    // well inside its margin.
    for (int i = 0; i < 400000; ++i) {
        // Both values are read before the roll, which changes them.
        const int inRow = field->getConsecutiveBosses();
        const int since = field->getBossChanceCounter();
        const bool boss = field->rollBoss();
        // This local counter hides the fixture's run(seconds) for the rest of the test.
        run = boss ? run + 1 : 0;
        longestRun = std::max(longestRun, run);
        // Exactly one boss in a row and no unit since: the roll right behind a single boss. Behind
        // two in a row the counter is 0 as well, but a boss is barred there and would pull the
        // rate down.
        if (inRow == 1 && since == 0) {
            ++firstRolls;
            firstBosses += boss ? 1 : 0;
        }
        if (since == 10) {
            ++tenthRolls;
            tenthBosses += boss ? 1 : 0;
        }
        // A boss sets the counter back to 0, any other unit adds one. The chance is built on this
        // counter.
        ASSERT_EQ(field->getBossChanceCounter(), boss ? 0 : since + 1);
    }
    // Equality checks both sides: pairs do occur, and a third boss in a row never did.
    EXPECT_EQ(longestRun, 2);
    // The two rates show the growth: about 0.149 with no unit since the last boss and 0.249 after
    // ten, which is one percentage point per ordinary unit.
    EXPECT_NEAR(static_cast<double>(firstBosses) / firstRolls, 0.149, 0.02);
    EXPECT_NEAR(static_cast<double>(tenthBosses) / tenthRolls, 0.249, 0.03);

    // Outside a boss stage no unit is a boss, and the counter grows.
    MainGame::s_PvEType = MainGame::PVE_TYPE_FIVE_LANES;
    for (int i = 0; i < 200; ++i) ASSERT_FALSE(field->rollBoss());
    EXPECT_EQ(field->getConsecutiveBosses(), 0);

    // Every unit of a boss stage draws its number, also the one after two bosses in a row, which cannot be
    // a third: the battle's random sequence does not hang on the run of bosses.
    MainGame::s_PvEType = MainGame::PVE_TYPE_BOSS;
    constexpr int kRolls = 2000;
    // The same seed is used twice: first for 2000 boss rolls, then for 2000 plain draws over the
    // same range. If every roll draws exactly one number, the next number after each run is the
    // same; a skipped draw would shift the sequence.
    eng::seedRandomDevice(5);
    int thirds = 0;
    for (int i = 0; i < kRolls; ++i) {
        // Read ahead of the roll, as the roll itself changes the run of bosses.
        const bool barred = field->getConsecutiveBosses() == 2;
        // The roll stands on the left so that it takes place every time. With the operands
        // swapped, short-circuiting would skip it whenever a boss is not barred, and the draws
        // would no longer match.
        EXPECT_FALSE(field->rollBoss() && barred);
        thirds += barred ? 1 : 0;
    }
    const int next = Util::random(1, 1000000);
    eng::seedRandomDevice(5);
    for (int i = 0; i < kRolls; ++i) static_cast<void>(Util::random(1, BattleLayer::BOSS_CHANCE_RANGE));
    EXPECT_EQ(next, Util::random(1, 1000000));
    // Makes sure the barred case came up at all; without it the comparison would prove nothing.
    EXPECT_GT(thirds, 0);
    // Takes the fixed seed away again, so later tests do not draw from this sequence.
    eng::seedRandomDevice(std::nullopt);
}

// ----- Once a second -----

TEST_F(BattleLayerTest, TheBossBoostGivesAFreeBossEveryMinuteFromSecond30) {
    build(MainGame::PVE_TYPE_FIVE_LANES);
    Skill::s_isGetBossSkillUsed = true;
    // An undefended enemy in lane 3 makes it auto fight's lane: the first free boss goes there.
    constexpr int kThreatenedLane = 3;
    Lane* threatened = field->getLanes()[kThreatenedLane];
    eng::Ref<Unit> enemy(Unit::createUnit(Unit::UNIT_CAMP_FOOTMAN, 0, true, 1, 1, 0));
    threatened->createUnitInLane(Lane::UNIT_TYPE_ENEMY, enemy, false,
                                 {800, threatened->getEnemySpawnPoint().y});
    // Kept to show below that the bosses cost nothing.
    const float ore = field->getMineNumber();
    std::vector<int> bossSeconds;
    // Runs one second past 150, so that the third boss falls inside the loop.
    for (int clock = 1; clock <= 151; ++clock) {
        const int before = field->getTotalUnitNum(BattleLayer::UNIT_TYPE_MINE);
        // The tick is called directly and no frames run between calls. A unit that shows up was
        // therefore raised by the tick itself, not by a waiting order.
        field->updatePerSecond(clock);
        if (field->getTotalUnitNum(BattleLayer::UNIT_TYPE_MINE) > before)
            bossSeconds.push_back(clock);
        if (clock == BattleLayer::BOSS_BOOST_FIRST) {
            EXPECT_EQ(ownUnits(kThreatenedLane), 1u) << "the automatic lane";
        }
    }
    // The first at 30, then one every 60 seconds: 30 + 60 = 90 and 90 + 60 = 150.
    EXPECT_EQ(bossSeconds, (std::vector<int>{30, 90, 150}));
    for (Lane* lane : field->getLanes()) {
        EXPECT_EQ(lane->pendingMyUnits, 0);
        for (const eng::Ref<Unit>& unit : lane->getMyUnits()) EXPECT_TRUE(unit->boss);
    }
    EXPECT_EQ(field->getMineNumber(), ore);
    // The one chosen card is a footman, and counting a footman would have cleared this flag.
    EXPECT_TRUE(field->isOnlyRider()) << "the statistics stay untouched";

    // Not during the tutorial, nor without the boost.
    Tutorial::s_tutorialStep = BattleLayer::BOSS_BOOST_TUTORIAL_STEP;
    // Second 210 is 30 + 3 x 60, when a boss would be due, so the tutorial step alone holds it
    // back. The same goes for 270 below and the missing boost.
    field->updatePerSecond(210);
    // The step goes back before the boost is switched off, so that each call tests a single
    // condition.
    Tutorial::s_tutorialStep = Tutorial::kFinishedStep;
    Skill::s_isGetBossSkillUsed = false;
    field->updatePerSecond(270);
    EXPECT_EQ(field->getTotalUnitNum(BattleLayer::UNIT_TYPE_MINE), 3);
}

TEST_F(BattleLayerTest, AGatePlacedAtSetUpReleasesUnitsAndFallsToTwoFireBalls) {
    build(MainGame::PVE_TYPE_WARP_GATE);
    // The first gate is there before any tick. The ASSERT also covers the lane pointer taken next,
    // which would be null without a gate.
    ASSERT_EQ(gateCount(), 1);
    Lane* lane = gateLane();
    WarpGate* gate = lane->getWarpGate();
    EXPECT_EQ(gate->getLane(), lane);
    std::vector<int> releases;
    for (int clock = 1; clock <= 30; ++clock) {
        // Compares the lane's enemies around each tick, which ties every release to its second:
        // one each 15 seconds.
        const std::size_t before = lane->getEnemyUnits().size();
        field->updatePerSecond(clock);
        if (lane->getEnemyUnits().size() > before)
            releases.push_back(clock);
    }
    EXPECT_EQ(releases, (std::vector<int>{15, 30}));

    // The x lies well within the battlefield, which spans 170 to 1600. A release outside it would
    // not be cast.
    const eng::Vec2 inside{600, lane->getCentre().y};
    ASSERT_TRUE(castAt(inside, lane->getLaneIndex()));
    // The ball takes time to come down, so the damage is read a second after the cast.
    run(1.0f);
    EXPECT_EQ(gate->getHp(), 500);
    ASSERT_TRUE(castAt(inside, lane->getLaneIndex()));
    run(1.0f);
    // The first ball left 500 points and the second is enough for the rest. The lane then gives up
    // its gate, which frees the place for another.
    EXPECT_TRUE(gate->isDestroyed());
    EXPECT_EQ(lane->getWarpGate(), nullptr);
}

TEST_F(BattleLayerTest, GatesComeEveryMinuteAfterAWarningUntilEveryLaneHasOne) {
    build(MainGame::PVE_TYPE_WARP_GATE);
    std::vector<int> placed, warned;
    // Runs past 300, the first minute at which all five lanes are taken.
    for (int clock = 1; clock <= 330; ++clock) {
        const int before = gateCount();
        // Emptied before each tick, so a warning found afterwards belongs to this very second.
        sounds.clear();
        field->updatePerSecond(clock);
        if (gateCount() > before)
            placed.push_back(clock);
        if (std::count(sounds.begin(), sounds.end(), "Audio/BattleField/attack_notification.ogg") > 0)
            warned.push_back(clock);
    }
    // At most 5 gates, one a minute from 60 to 240 s; none at 300, though its warning still comes.
    EXPECT_EQ(placed, (std::vector<int>{60, 120, 180, 240}));
    // The warning comes three seconds ahead of the minute, 60 - 3 = 57, and does not ask whether a
    // lane is still free.
    EXPECT_EQ(warned, (std::vector<int>{57, 117, 177, 237, 297}));
    EXPECT_EQ(gateCount(), 5);
}

// ----- Tips while dragging -----

TEST_F(BattleLayerTest, TheLaneTipFollowsTheDragAndHidingForgetsItsLane) {
    build(MainGame::PVE_TYPE_FIVE_LANES);
    // The tip is a child of the field and moves with it. To stand at the middle of the screen it
    // must be placed 300 points further right in the field's own coordinates.
    field->setPositionX(-300);  // scrolled
    const float centre = eng::Director::getInstance()->getVisibleSize().width / 2;
    LaneTip* tip = field->getLaneTip();
    field->showLaneTip(1, 10, 0);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(field->getLaneTipLane(), 1);
    EXPECT_FLOAT_EQ(tip->convertToWorldSpace({0, 0}).x, centre);
    EXPECT_FLOAT_EQ(tip->getPositionY(), field->getLanes()[1]->getCentre().y);
    EXPECT_FLOAT_EQ(tip->getUnitCost(), 10);
    // While shown, the tip's bar follows the field's ore every frame: ore for one and a half units of three
    // fills half the bar less the marker's share.
    setOre(15);
    // Called by hand to stand for one frame. Three units cost 30, so 15 ore is a share of 0.5,
    // from which the marker's width is taken off.
    field->onUpdate(0);
    const float markerShare =
        tip->getBarMarker()->getContentSize().width / tip->getBarBackground()->getContentSize().width;
    EXPECT_FLOAT_EQ(tip->getProgressBar()->getPercentage(), (0.5f - markerShare) * 100);

    // Hidden and shown again in the same lane after another scroll: placed anew, with fresh zones.
    field->hideLaneTip();
    EXPECT_FALSE(tip->isVisible());
    // If the lane were kept, showing the tip there again would look like no change and it would
    // stay at its old place.
    EXPECT_EQ(field->getLaneTipLane(), BattleLayer::NO_LANE);
    field->setPositionX(-100);
    field->showLaneTip(1, 20, 0);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_FLOAT_EQ(tip->convertToWorldSpace({0, 0}).x, centre);
    // The zones lie in the field's coordinates and have to move along with the tip, zone 1
    // beginning 388 points to its left.
    EXPECT_FLOAT_EQ(tip->getZone(1).getMinX(), tip->getPositionX() - 388);
    EXPECT_FLOAT_EQ(tip->getUnitCost(), 20);
    field->showLaneTip(BattleLayer::NO_LANE, 20, 0);
    EXPECT_FALSE(tip->isVisible());
}

TEST_F(BattleLayerTest, TheNumberTipAnimatesOnlyOnAChange) {
    build(MainGame::PVE_TYPE_FIVE_LANES);
    // Pays for two units at 10 each but not for three, which gives the test one affordable and one
    // unaffordable count.
    setOre(25);
    field->showLaneTip(0, 10, 0);
    LaneTip* tip = field->getLaneTip();
    field->showLaneUnitNumberTip(0, 10, 2);
    run(0.3f);
    EXPECT_FLOAT_EQ(tip->getNumber(2)->getScale(), LaneTip::NUMBER_OFFER_SCALE);
    // The same lane, count and affordability again: the number is left alone.
    tip->getNumber(2)->setScale(1);
    // The scale of 1 set by hand serves as a mark: a restarted animation would overwrite it.
    field->showLaneUnitNumberTip(0, 10, 2);
    run(0.3f);
    EXPECT_FLOAT_EQ(tip->getNumber(2)->getScale(), 1);
    // A count the ore does not pay for lets every number rest.
    field->showLaneUnitNumberTip(0, 10, 3);
    // Checked without running a frame: the numbers drop to their rest scale at once, while an
    // offered number grows over time.
    EXPECT_FLOAT_EQ(tip->getNumber(3)->getScale(), LaneTip::NUMBER_REST_SCALE);
    EXPECT_FLOAT_EQ(tip->getNumber(2)->getScale(), LaneTip::NUMBER_REST_SCALE);
    // Once hidden, the same drag animates again.
    field->hideLaneTip();
    // The count remembered for the lane must go with the tip, or a new drag would be taken for the
    // old one and stay without its animation.
    field->showLaneTip(0, 10, 0);
    field->showLaneUnitNumberTip(0, 10, 3);
    tip->getNumber(3)->setScale(1);
    field->showLaneUnitNumberTip(0, 10, 2);
    run(0.3f);
    EXPECT_FLOAT_EQ(tip->getNumber(2)->getScale(), LaneTip::NUMBER_OFFER_SCALE);
}

TEST_F(BattleLayerTest, TheFireBallHighlightRunsItsArrowsAndForgetsItsLaneWhenHidden) {
    build(MainGame::PVE_TYPE_FIVE_LANES);
    field->setPositionX(-250);
    eng::Sprite* highlight = field->getSkillLaneTip();
    field->showSkillLaneTip(3);
    EXPECT_TRUE(highlight->isVisible());
    EXPECT_EQ(field->getSkillLaneTipLane(), 3);
    // The highlight has a size of its own, so its anchor is measured here, not its corner.
    EXPECT_FLOAT_EQ(highlight->convertToWorldSpaceAR({0, 0}).x,
                    eng::Director::getInstance()->getVisibleSize().width / 2);
    EXPECT_FLOAT_EQ(highlight->getPositionY(), field->getLanes()[3]->getCentre().y);
    ASSERT_EQ(highlight->getChildrenCount(), 4u);
    // A copy that holds references: the arrows stay valid here even when the highlight drops them,
    // and their order is fixed.
    const std::vector<eng::Ref<eng::Node>> arrows = highlight->getChildren();
    EXPECT_FLOAT_EQ(arrows[0]->getPositionX(), 20);
    EXPECT_FLOAT_EQ(arrows[3]->getPositionX(), 602);
    EXPECT_FLOAT_EQ(arrows[0]->getPositionY(), highlight->getContentSize().height / 2);
    run(1.0f);
    EXPECT_NEAR(arrows[0]->getPositionX(), 120, 2) << "100 points a second";
    // After 2.8 s the first arrow has gone 280 points, to about 300. Without starting over the
    // last one would be near 602 + 280 = 882.
    run(1.8f);
    // The last arrow reached the end and started again from the first one's place: now it trails it.
    EXPECT_LT(arrows[3]->getPositionX(), arrows[0]->getPositionX());
    EXPECT_GT(arrows[3]->getPositionX(), 20);

    // The same lane again is no change, so the running arrows are left as they are.
    field->showSkillLaneTip(3);
    EXPECT_EQ(highlight->getChildrenCount(), 4u) << "no second set of arrows";
    field->hideSkillLaneTip();
    EXPECT_FALSE(highlight->isVisible());
    // Hiding removes the arrows, and the next show makes a new set; otherwise they would pile up
    // with each drag.
    EXPECT_EQ(highlight->getChildrenCount(), 0u);
    EXPECT_EQ(field->getSkillLaneTipLane(), BattleLayer::NO_LANE);
    field->showSkillLaneTip(3);
    EXPECT_TRUE(highlight->isVisible()) << "the same lane shows again after a hide";
    field->showSkillLaneTip(BattleLayer::NO_LANE);
    EXPECT_FALSE(highlight->isVisible());
}

TEST_F(BattleLayerTest, TheFireBallStrikesOnlyWhenReleasedInsideTheBattlefield) {
    build(MainGame::PVE_TYPE_FIVE_LANES);
    Lane* lane = field->getLanes()[1];
    eng::Ref<Unit> enemy(Unit::createUnit(Unit::UNIT_CAMP_FOOTMAN, 0, true, 1, 1, 0));
    lane->createUnitInLane(Lane::UNIT_TYPE_ENEMY, enemy, false, {800, lane->getEnemySpawnPoint().y});
    // Far more than one ball takes away, so the enemy survives and any loss of points can be read
    // from it.
    enemy->maxHp = enemy->hp = 100000;
    const eng::Rect& rect = field->getBattleRect();
    // The location is taken as the screen gives it, whatever the scroll.
    field->setPositionX(-400);
    // One point beyond the left, top and bottom edges. With the scroll of -400 counted in, x = 169
    // would become 569 and pass as inside, so the first point also guards against converting the
    // location.
    for (const eng::Vec2 outside : {eng::Vec2{rect.getMinX() - 1, lane->getCentre().y},
                                    eng::Vec2{600, rect.getMaxY() + 1}, eng::Vec2{600, rect.getMinY() - 1}}) {
        EXPECT_FALSE(castAt(outside, 1)) << outside.x << " " << outside.y;
    }
    const eng::Vec2 inside{rect.getMinX() + 1, rect.getMinY() + 1};
    EXPECT_FALSE(castAt(inside, BattleLayer::NO_LANE));
    // Gives a ball that was wrongly released the time to strike before the hit points are checked.
    run(1);
    EXPECT_EQ(enemy->hp, 100000);
    field->getFireBall()->setVisible(true);
    // The point decides whether the ball is cast, the lane argument whom it hits: the release is
    // at the corner (171, 121), while the enemy was placed at x = 800 in lane 1.
    EXPECT_TRUE(castAt(inside, 1));
    EXPECT_FALSE(field->getFireBall()->isVisible());
    run(1);
    EXPECT_LT(enemy->hp, 100000);
}

TEST_F(BattleLayerTest, CounterFacesFollowTheDraggedLane) {
    build(MainGame::PVE_TYPE_FIVE_LANES);
    loadRig(Unit::UNIT_CAMP_SHOOTER, 0);
    // Enemy shooters, which a dragged footman counters: they cry.
    const eng::Ref<Card> card = Card::createEnemyCard(Unit::UNIT_CAMP_SHOOTER, 0, 1, 1);
    std::vector<Unit*> enemies;
    // One shooter in each of two lanes, so that the faces of the lane left behind can be checked
    // along with those of the new one.
    for (Lane* lane : {field->getLanes()[0], field->getLanes()[1]}) {
        Unit* enemy = card->createUnitInBattle(lane, false);
        lane->createUnitInLane(Lane::UNIT_TYPE_ENEMY, enemy, false, {800, lane->getEnemySpawnPoint().y});
        enemies.push_back(enemy);
    }
    eng::Ref<Unit> dragged(Unit::createUnit(Unit::UNIT_CAMP_FOOTMAN, 0, false, 1, 1, 0));
    // Returns whether the unit cries and checks on every call that it does not laugh, since the
    // two faces exclude each other here.
    const auto faceShown = [](const Unit* unit) {
        EXPECT_FALSE(unit->laughFace->isVisible());
        return unit->cryFace->isVisible();
    };

    field->showEnemyUnitFace(0, dragged);
    EXPECT_EQ(field->getFaceLane(), 0);
    EXPECT_TRUE(faceShown(enemies[0]));
    EXPECT_FALSE(faceShown(enemies[1]));
    // Moving to another lane has to clear the faces of the previous one, without a hide in
    // between.
    field->showEnemyUnitFace(1, dragged);
    EXPECT_FALSE(faceShown(enemies[0]));
    EXPECT_TRUE(faceShown(enemies[1]));
    // Hiding forgets the lane, so the next drag over it shows the faces again.
    field->hideEnemyUnitFace(1);
    EXPECT_FALSE(faceShown(enemies[1]));
    EXPECT_EQ(field->getFaceLane(), BattleLayer::NO_LANE);
    field->showEnemyUnitFace(1, dragged);
    EXPECT_TRUE(faceShown(enemies[1]));
    field->showEnemyUnitFace(BattleLayer::NO_LANE, dragged);
    EXPECT_FALSE(faceShown(enemies[1]));
    EXPECT_EQ(field->getFaceLane(), BattleLayer::NO_LANE);
}

TEST_F(BattleLayerTest, CountsEachEnemyKilledOnce) {
    build(MainGame::PVE_TYPE_FIVE_LANES);
    Lane* lane = field->getLanes()[0];
    eng::Ref<Unit> enemy(Unit::createUnit(Unit::UNIT_CAMP_FOOTMAN, 0, true, 1, 1, 0));
    eng::Ref<Unit> own(Unit::createUnit(Unit::UNIT_CAMP_FOOTMAN, 0, false, 1, 1, 0));
    lane->createUnitInLane(Lane::UNIT_TYPE_ENEMY, enemy, false, {800, lane->getEnemySpawnPoint().y});
    lane->createUnitInLane(Lane::UNIT_TYPE_MINE, own, false, {300, lane->getMySpawnPoint().y});
    enemy->beAttacked(enemy->hp + 10, false, 0);
    // A blow to a unit that is already dead must not count it again, and the own unit's death
    // below must not count at all. That leaves 1.
    enemy->beAttacked(10, false, 0);
    own->beAttacked(own->hp + 10, false, 0);
    EXPECT_EQ(field->getEnemyKilledNum(), 1);
}

// ----- The end -----

TEST_F(BattleLayerTest, TheFallenFortressExplodesAndShowsItsRuin) {
    struct Case {
        // The final state, the fortress it fells and the x of the first explosion spot on that
        // fortress's front.
        int state;
        Fort::FortType fallen;
        float firstSpotX;
    };
    // This first field serves to measure the enemy front's width, which the case table needs.
    build(MainGame::PVE_TYPE_FIVE_LANES);
    const float enemyWidth = field->getFort(Fort::FORT_TYPE_ENEMY)->getFrontSprite()->getContentSize().width;
    for (const Case c : {Case{MainGame::GAME_STATE_FAILED, Fort::FORT_TYPE_MINE, 64},
                         Case{MainGame::GAME_STATE_SUCCESS, Fort::FORT_TYPE_ENEMY, enemyWidth + 20 - 64}}) {
        SCOPED_TRACE(c.fallen);
        build(MainGame::PVE_TYPE_FIVE_LANES);
        sounds.clear();
        // Set before the explosion, which picks the fortress by this state: a defeat fells the
        // player's, a victory the enemy's.
        battle.setGameState(c.state);
        Fort* fort = field->getFort(c.fallen);
        // Gives the other fortress, as the two types are 0 and 1.
        Fort* standing = field->getFort(1 - c.fallen);
        eng::Sprite* front = fort->getFrontSprite();
        // Noted before the shake starts, to compare with during and after it.
        const eng::Vec2 home = front->getPosition();
        field->showFortBoom();
        EXPECT_EQ(front->getColor(), eng::Color3B(255, 0, 0));
        EXPECT_EQ(fort->getBackSprite()->getColor(), eng::Color3B(255, 0, 0));
        EXPECT_EQ(standing->getFrontSprite()->getColor(), eng::Color3B::WHITE);
        ASSERT_EQ(front->getChildrenCount(), 4u);
        EXPECT_FLOAT_EQ(front->getChildren()[0]->getPositionX(), c.firstSpotX);
        EXPECT_FLOAT_EQ(front->getChildren()[0]->getPositionY(), 283);
        EXPECT_EQ(front->getChildren()[0]->getLocalZOrder(), 5);
        // In the middle of the shake. Together with the next 2.9 s this makes 3.5 s, when the
        // shake is over, all blasts have sounded and the ruin is shown.
        run(0.6f);
        EXPECT_NE(front->getPosition(), home) << "shaking";
        run(2.9f);
        EXPECT_EQ(front->getPosition(), home) << "the shake ends where it began";
        // One blast for each of the four spots, followed by a single one for the fortress as a
        // whole.
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Audio/BattleField/fireball_blast.ogg"), 4);
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "Audio/BattleField/fort_blast.ogg"), 1);
        const std::string ruin = c.fallen == Fort::FORT_TYPE_MINE ? "castle_mine_front_broken_2.png"
                                                                  : "castle_enermy_front_broken_2.png";
        EXPECT_TRUE(front->isFrameDisplayed(eng::SpriteFrameCache::getInstance().getSpriteFrameByName(ruin)));
        run(1.0f);
        // The spots fade from view but remain children of the front, so visibility is checked and
        // not their number.
        for (const eng::Ref<eng::Node>& spot : front->getChildren()) EXPECT_FALSE(spot->isVisible());
        scene()->removeChild(field);
    }
}

}  // namespace

/*
 * Checks the lanes of a battle: where they lie, how units are placed and strengthened on entry,
 * how the lists are sorted and cleared, and what a warp gate releases. The battle's mode, the
 * boosts, the fortress level and the screen size live in statics and singletons, so a test sets
 * them first and then makes the lane or unit that depends on them. Units join through
 * `createUnitInLane`, `createMyUnit` or `sendUnit`, and the tests then read the lane's lists and
 * the units' own stats. The fixture starts from a five-lane campaign stage on a screen 1136 wide.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/Lane.h"
#include "battle/MainGame.h"
#include "battle/Projectile.h"
#include "battle/Skill.h"
#include "battle/Unit.h"
#include "battle/WarpGate.h"
#include "data/Card.h"
#include "data/Chapter.h"
#include "data/Player.h"
#include "engine/scene/Director.h"
#include "menu/TheTrialLayer.h"
#include "support/RunningRoot.h"

namespace {

/// Lanes on a running root, with the battle's mode, the screen's width, the fortress level and the boosts
/// set by each test and given back after it.
class LaneTest : public eng::test::RunningRootTest {
  protected:
    // The director's sizes and the fortress level are saved before anything changes them. The
    // fortress level itself is left as found, so a test that works out exact hit points for own
    // troops sets it first.
    void SetUp() override {
        RunningRootTest::SetUp();
        auto* director = eng::Director::getInstance();
        frame_ = director->getFrameSize();
        design_ = director->getDesignResolutionSize();
        policy_ = director->getResolutionPolicy();
        fortLevel_ = Player::getInstance()->FortLevel;
        Chapter::s_nCurChapter = 1;
        Chapter::s_nCurMission = 1;
        setScreenWidth(1136);
        setMode(MainGame::MAIN_GAME_CAMPAIGN, MainGame::PVE_TYPE_FIVE_LANES);
    }
    // Puts back shared state that would otherwise leak into later tests, even when an assertion
    // ended the test early. The base class is torn down last, as it was set up first.
    void TearDown() override {
        auto* director = eng::Director::getInstance();
        director->setFrameSize(frame_);
        director->setDesignResolutionSize(design_.width, design_.height, policy_);
        Player::getInstance()->FortLevel = fortLevel_;
        MainGame::s_mainGameType = MainGame::MAIN_GAME_CAMPAIGN;
        MainGame::s_PvEType = MainGame::PVE_TYPE_NONE;
        TheTrialLayer::s_trailType = TheTrialLayer::kNoTrial;
        Skill::s_isUpgradePropertySkillUsed = false;
        Skill::s_isUpgradeSpeedSkillUsed = false;
        RunningRootTest::TearDown();
    }

    // The frame is 640 high and the design height is fixed at 640, so one design unit is one frame
    // pixel and the field is `width` wide. At 1136 a lane's centre is at x = 568.
    static void setScreenWidth(float width) {
        auto* director = eng::Director::getInstance();
        director->setFrameSize({width, 640});
        director->setDesignResolutionSize(960, 640, eng::ResolutionPolicy::FixedHeight);
    }
    // Sets all three statics at once, so nothing of an earlier case's mode remains. Lane count and
    // height follow them, so this goes before `addLane`.
    static void setMode(int gameType, int pveType, int trial = TheTrialLayer::kNoTrial) {
        MainGame::s_mainGameType = gameType;
        MainGame::s_PvEType = pveType;
        TheTrialLayer::s_trailType = trial;
    }

    /// A lane on the root, as the battlefield adds it.
    Lane* addLane(int index) {
        // The root keeps the lane alive as its child; callers only borrow the pointer.
        Lane* lane = Lane::create(index);
        root_->addChild(lane);
        return lane;
    }
    // Fixes the half width, because a unit's entry position is offset by it: with the default 30,
    // an own unit entering at 170 would stand at 140.
    static eng::Ref<Unit> makeUnit(int camp, int index, bool enemy = false, float halfWidth = 30) {
        eng::Ref<Unit> unit(Unit::createUnit(camp, index, enemy, 1, 1, 0));
        unit->halfWidth = halfWidth;
        return unit;
    }
    /// An own unit standing at x in the lane's list.
    static Unit* standAt(Lane* lane, float x) {
        // Entering at x leaves an own unit's centre half a width to the left, 270 for x = 300, so
        // the position is set again afterwards. The lane's list holds a reference, which keeps the
        // returned pointer good after the local one goes.
        auto unit = makeUnit(0, 0);
        lane->createUnitInLane(Lane::UNIT_TYPE_MINE, unit, false, eng::Vec2{x, 150});
        unit->setPositionX(x);
        return unit;
    }

    // The values found by `SetUp`, held for `TearDown`.
    eng::Size frame_, design_;
    eng::ResolutionPolicy policy_{};
    int fortLevel_ = 1;
};

TEST_F(LaneTest, LaneCountAndHeightFollowTheKindOfBattle) {
    struct Case {
        const char* what;
        int gameType, pveType, trial;
        int lanes, height;
    };
    // Stage rows leave the trial unset and trial rows leave the PvE type unset, so in each row
    // just one of the two decides. The field is 3 × 108 = 324 high with three lanes and 5 × 72 =
    // 360 with five.
    const Case cases[] = {
        {"three-lane stage", 0, MainGame::PVE_TYPE_THREE_LANES, TheTrialLayer::kNoTrial, 3, 108},
        {"five-lane stage", 0, MainGame::PVE_TYPE_FIVE_LANES, TheTrialLayer::kNoTrial, 5, 72},
        {"defence stage", 0, MainGame::PVE_TYPE_DEFENSE, TheTrialLayer::kNoTrial, 5, 72},
        {"boss stage", 0, MainGame::PVE_TYPE_BOSS, TheTrialLayer::kNoTrial, 5, 72},
        {"warp-gate stage", 0, MainGame::PVE_TYPE_WARP_GATE, TheTrialLayer::kNoTrial, 5, 72},
        {"dragon stage", 0, MainGame::PVE_TYPE_DRAGONS, TheTrialLayer::kNoTrial, 5, 72},
        {"footman trial", 2, MainGame::PVE_TYPE_NONE, TheTrialLayer::TRIAL_FOOTMAN, 3, 108},
        {"shooter trial", 2, MainGame::PVE_TYPE_NONE, TheTrialLayer::TRIAL_SHOOTER, 3, 108},
        {"endless trial", 2, MainGame::PVE_TYPE_NONE, TheTrialLayer::TRIAL_NO_END, 5, 72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setMode(c.gameType, c.pveType, c.trial);
        EXPECT_EQ(Lane::getMaxLaneNumber(), c.lanes);
        EXPECT_EQ(Lane::getLaneHeight(), c.height);
    }
}

TEST_F(LaneTest, LanesStackUpwardFromTheFieldBottom) {
    struct Case {
        int pveType, index;
        float feet, centreY, bottom, height;
    };
    // A lane's bottom is 120 + index × height, its centre half a height above that and its feet
    // line a sixth. Lane 2 of five: bottom 120 + 2 × 72 = 264, centre 264 + 36 = 300, feet 264 +
    // 12 = 276.
    const Case cases[] = {
        {MainGame::PVE_TYPE_THREE_LANES, 0, 138, 174, 120, 108},
        {MainGame::PVE_TYPE_THREE_LANES, 1, 246, 282, 228, 108},
        {MainGame::PVE_TYPE_THREE_LANES, 2, 354, 390, 336, 108},
        {MainGame::PVE_TYPE_FIVE_LANES, 0, 132, 156, 120, 72},
        {MainGame::PVE_TYPE_FIVE_LANES, 2, 276, 300, 264, 72},
        {MainGame::PVE_TYPE_FIVE_LANES, 4, 420, 444, 408, 72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pveType) + " lane " + std::to_string(c.index));
        setMode(MainGame::MAIN_GAME_CAMPAIGN, c.pveType);
        Lane* lane = addLane(c.index);
        EXPECT_EQ(lane->getLaneIndex(), c.index);
        EXPECT_EQ(lane->getMySpawnPoint(), (eng::Vec2{170, c.feet}));
        // Both spawn points keep their x whatever the lane or its height. The enemies' 1430 lies
        // beyond the rectangle's right edge at 1260, so they come in from outside it.
        EXPECT_EQ(lane->getEnemySpawnPoint(), (eng::Vec2{1430, c.feet}));
        EXPECT_EQ(lane->getCentre(), (eng::Vec2{568, c.centreY}));
        EXPECT_EQ(lane->getLaneRect(), (eng::Rect{0, c.bottom, 1260, c.height}));
    }
    // The top lane's upper edge: 444 for three lanes, 480 for five.
    setMode(MainGame::MAIN_GAME_CAMPAIGN, MainGame::PVE_TYPE_THREE_LANES);
    EXPECT_EQ(addLane(2)->getLaneRect().getMaxY(), 444);
    setMode(MainGame::MAIN_GAME_CAMPAIGN, MainGame::PVE_TYPE_FIVE_LANES);
    EXPECT_EQ(addLane(4)->getLaneRect().getMaxY(), 480);
}

TEST_F(LaneTest, EnemiesEnterFurtherRightInADefenceStage) {
    setMode(MainGame::MAIN_GAME_CAMPAIGN, MainGame::PVE_TYPE_DEFENSE);
    Lane* lane = addLane(1);
    // The entry moves 130 to the right, from 1430 to 1560, while the feet line stays at 120 + 72 +
    // 12 = 204 and the rectangle keeps its width.
    EXPECT_EQ(lane->getEnemySpawnPoint(), (eng::Vec2{1560, 204}));
    EXPECT_EQ(lane->getLaneRect().size.width, 1260);
}

TEST_F(LaneTest, TheLaneRectangleSpansEveryScreenWidth) {
    // The widths fall below, on and above 1260, the least width of a lane rectangle. On a wider
    // screen, such as 1704, the rectangle has to grow or a drop near the right edge would select
    // no lane.
    for (float width : {960.0f, 1136.0f, 1260.0f, 1400.0f, 1704.0f}) {
        SCOPED_TRACE(width);
        setScreenWidth(width);
        std::vector<Lane*> lanes;
        for (int i = 0; i < Lane::getMaxLaneNumber(); ++i) lanes.push_back(addLane(i));
        EXPECT_EQ(lanes[0]->getCentre().x, width / 2);
        for (Lane* lane : lanes) {
            // Taking y from the lane's own centre leaves x as the one thing under test.
            const float y = lane->getCentre().y;
            SCOPED_TRACE(lane->getLaneIndex());
            EXPECT_TRUE(lane->isPointInLaneRect({0, y}));
            EXPECT_TRUE(lane->isPointInLaneRect({width - 1, y}));
            EXPECT_TRUE(lane->isPointInLaneRect({width, y}));
            EXPECT_GE(lane->getLaneRect().size.width, 1260);
        }
        // The field: a drop just above the top lane or below the bottom one selects none.
        EXPECT_FALSE(lanes[0]->isPointInLaneRect({width / 2, 119.5f}));
        // Five lanes end at 120 + 5 × 72 = 480, so half a unit above that is already outside.
        EXPECT_FALSE(lanes[4]->isPointInLaneRect({width / 2, 480.5f}));
        // A shared edge lies in both lanes; the battlefield asks from the bottom.
        EXPECT_TRUE(lanes[0]->isPointInLaneRect({width / 2, 192}));
        // Lane 0 ends and lane 1 begins at 120 + 72 = 192. Both ends of a rectangle count as
        // inside, hence the double match, and whoever looks for one lane depends on the order of
        // asking.
        EXPECT_TRUE(lanes[1]->isPointInLaneRect({width / 2, 192}));
        EXPECT_FALSE(lanes[1]->isPointInLaneRect({width / 2, 191.5f}));
    }
}

// The offset is half a width away from the enemy of each side: an own unit 40 wide from the centre
// stands at 170 − 40 = 130, an enemy with 25 at 1430 + 25 = 1455. Lane 2's feet line is 276.
TEST_F(LaneTest, UnitsEnterWithTheirFrontEdgeOnTheSpawnPoint) {
    Lane* lane = addLane(2);
    auto own = makeUnit(Unit::UNIT_CAMP_FOOTMAN, 0, false, 40);
    auto enemy = makeUnit(Unit::UNIT_CAMP_FOOTMAN, 0, true, 25);
    // A zero vector as entry point means the lane's own spawn point for that side.
    lane->createUnitInLane(Lane::UNIT_TYPE_MINE, own, false, eng::Vec2{});
    lane->sendUnit(enemy);
    EXPECT_EQ(own->getPosition(), (eng::Vec2{130, 276}));
    EXPECT_EQ(enemy->getPosition(), (eng::Vec2{1455, 276}));
    EXPECT_EQ(own->getParent(), lane);
    EXPECT_EQ(enemy->getParent(), lane);
    // The draw order is the negated y, so a unit lower on the screen has the higher order and
    // covers those behind it.
    EXPECT_EQ(own->getLocalZOrder(), -276);
    ASSERT_EQ(lane->getMyUnits().size(), 1u);
    ASSERT_EQ(lane->getEnemyUnits().size(), 1u);
    EXPECT_EQ(lane->getMyUnits().front().get(), own.get());
    EXPECT_EQ(lane->getEnemyUnits().front().get(), enemy.get());

    // A given entry point replaces the spawn point, as a warp gate releases its units.
    auto released = makeUnit(Unit::UNIT_CAMP_RIDER, 0, true, 20);
    lane->createUnitInLane(Lane::UNIT_TYPE_ENEMY, released, false, eng::Vec2{650, 276});
    // The offset applies to a given point too: 650 + 20 = 670.
    EXPECT_EQ(released->getPosition(), (eng::Vec2{670, 276}));
    EXPECT_EQ(lane->getEnemyUnits().back().get(), released.get());
}

TEST_F(LaneTest, LowerUnitsDrawInFrontAndChariotsStandHigher) {
    struct Case {
        int camp, index;
        bool boss;
        int lift;
    };
    // The lift depends on the chariot's index, and being a boss adds 10 to it for chariots alone:
    // a boss of index 3 gets 14 + 10 = 24, a footman boss none. Lane 0's feet line is 132, so that
    // chariot stands at 156 and draws at −156.
    const Case cases[] = {
        {Unit::UNIT_CAMP_FOOTMAN, 0, false, 0}, {Unit::UNIT_CAMP_SHOOTER, 2, false, 0},
        {Unit::UNIT_CAMP_CHARIOT, 0, false, 0}, {Unit::UNIT_CAMP_CHARIOT, 1, false, 7},
        {Unit::UNIT_CAMP_CHARIOT, 2, false, 7}, {Unit::UNIT_CAMP_CHARIOT, 3, false, 14},
        {Unit::UNIT_CAMP_CHARIOT, 0, true, 10}, {Unit::UNIT_CAMP_CHARIOT, 2, true, 17},
        {Unit::UNIT_CAMP_CHARIOT, 3, true, 24}, {Unit::UNIT_CAMP_FOOTMAN, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.camp) + "/" + std::to_string(c.index) + (c.boss ? " boss" : ""));
        Lane* lane = addLane(0);
        auto unit = makeUnit(c.camp, c.index);
        lane->createUnitInLane(Lane::UNIT_TYPE_MINE, unit, c.boss, eng::Vec2{});
        EXPECT_EQ(unit->getPositionY(), 132.0f + static_cast<float>(c.lift));
        EXPECT_EQ(unit->getLocalZOrder(), -(132 + c.lift));
    }
}

TEST_F(LaneTest, RaisingWidensTheRangeByThreeTimesADrawOfZeroToFour) {
    Lane* lane = addLane(0);
    // One counter for each possible draw. If the five are equally likely, the chance that 200
    // units miss one of them is about 5 × 0.8^200, or 2 in 10^19, so the check at the end won't
    // fail by bad luck.
    std::vector<int> seen(5, 0);
    for (int i = 0; i < 200; ++i) {
        auto unit = makeUnit(Unit::UNIT_CAMP_SHOOTER, 0, i % 2 == 1);
        // Read from the unit itself and not from its kind, since a unit may already carry a draw
        // of its own.
        const int before = unit->range;
        lane->createUnitInLane(i % 2 == 1 ? Lane::UNIT_TYPE_ENEMY : Lane::UNIT_TYPE_MINE, unit, false,
                               eng::Vec2{});
        const int grown = unit->range - before;
        // These stop the test at once, because the result is used as an index next: a growth of 12
        // gives 12 / 3 = 4, the last counter.
        ASSERT_EQ(grown % 3, 0);
        ASSERT_GE(grown, 0);
        ASSERT_LE(grown, 12);
        ++seen[grown / 3];
    }
    for (int step = 0; step < 5; ++step) EXPECT_GT(seen[step], 0) << step;
}

TEST_F(LaneTest, TheFortressRaisesOwnTroopsHitPoints) {
    // Each fortress level adds one percent: level 50 turns 1000 into 1500.
    Player::getInstance()->FortLevel = 50;
    Lane* lane = addLane(0);
    auto own = makeUnit(0, 0);
    own->maxHp = 1000;
    own->hp = 1000;
    lane->createUnitInLane(Lane::UNIT_TYPE_MINE, own, false, eng::Vec2{});
    EXPECT_EQ(own->getMaxHp(), 1500);
    EXPECT_EQ(own->getHp(), 1500);

    // Truncated toward zero; enemies get nothing.
    Player::getInstance()->FortLevel = 3;
    auto odd = makeUnit(0, 0);
    odd->maxHp = 999;
    // Far below the maximum on purpose: on entry the hit points are filled to the new maximum and
    // not scaled from what was left. 999 × 1.03 = 1028.97 becomes 1028.
    odd->hp = 10;
    lane->createUnitInLane(Lane::UNIT_TYPE_MINE, odd, false, eng::Vec2{});
    EXPECT_EQ(odd->getMaxHp(), 1028);
    EXPECT_EQ(odd->getHp(), 1028);
    auto enemy = makeUnit(0, 0, true);
    const int enemyHp = enemy->getMaxHp();
    lane->sendUnit(enemy);
    EXPECT_EQ(enemy->getMaxHp(), enemyHp);
}

TEST_F(LaneTest, BoostsStrengthenOwnUnitsAsTheyEnter) {
    // Level 0 takes the fortress bonus out, so the boosts alone account for the numbers.
    Player::getInstance()->FortLevel = 0;
    struct Case {
        bool property, speed;
        int hp, attack, defence, speed100;
    };
    // From 1000 hit points, attack 100, defence 20 and speed 100. In single precision 100 × 1.05 falls just
    // short of 105 and 100 × (1.05 + 0.3) of 135, and the stats are truncated.
    const Case cases[] = {
        {false, false, 1000, 100, 20, 100},
        {true, false, 1050, 104, 21, 104},
        {false, true, 1000, 100, 20, 130},
        {true, true, 1050, 104, 21, 134},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.property ? "property " : "") + (c.speed ? "speed" : ""));
        Skill::s_isUpgradePropertySkillUsed = c.property;
        Skill::s_isUpgradeSpeedSkillUsed = c.speed;
        Lane* lane = addLane(0);
        auto unit = makeUnit(0, 0);
        unit->maxHp = 1000;
        // Starts below the maximum, so even the row without boosts shows that entering fills the
        // hit points, from 400 to 1000.
        unit->hp = 400;
        unit->attack = 100;
        unit->skillAttack = 150;
        // In single precision 20 × 1.05 and 1000 × 1.05 round to exactly 21 and 1050, so those
        // lose nothing when truncated, unlike the attack of 100.
        unit->defence = 20;
        unit->speed = 100;
        lane->createUnitInLane(Lane::UNIT_TYPE_MINE, unit, false, eng::Vec2{});
        EXPECT_EQ(unit->getMaxHp(), c.hp);
        EXPECT_EQ(unit->getHp(), c.hp);
        EXPECT_EQ(unit->getAttack(), c.attack);
        EXPECT_EQ(unit->getDefence(), c.defence);
        // The two boosts are added before they multiply: 1.05 + 0.3 gives 134 after truncation,
        // where 1.05 × 1.3 = 1.365 would give 136.
        EXPECT_EQ(unit->getSpeed(), c.speed100);
        // The property boost leaves the skill attack as it was.
        EXPECT_EQ(unit->getSkillAttack(), 150);
    }
}

// With fortress and boosts all switched on, a boss still gets just its own factor: three times the
// hit points and the attack, with the speed unchanged. The plain unit enters second, which shows
// that the boss mark doesn't carry over to the next unit.
TEST_F(LaneTest, ABossIsMadeOnceAndTakesNoBonus) {
    Player::getInstance()->FortLevel = 50;
    Skill::s_isUpgradePropertySkillUsed = true;
    Skill::s_isUpgradeSpeedSkillUsed = true;
    Lane* lane = addLane(0);
    auto plain = makeUnit(Unit::UNIT_CAMP_FOOTMAN, 0);
    auto boss = makeUnit(Unit::UNIT_CAMP_FOOTMAN, 0);
    const int hp = boss->getMaxHp(), attack = boss->getAttack(), speed = boss->getSpeed();
    lane->createUnitInLane(Lane::UNIT_TYPE_MINE, boss, true, eng::Vec2{});
    lane->createUnitInLane(Lane::UNIT_TYPE_MINE, plain, false, eng::Vec2{});
    EXPECT_TRUE(boss->boss);
    EXPECT_EQ(boss->getMaxHp(), hp * 3);
    EXPECT_EQ(boss->getHp(), hp * 3);
    EXPECT_EQ(boss->getAttack(), attack * 3);
    EXPECT_EQ(boss->getSpeed(), speed);
    EXPECT_FALSE(plain->boss);
    // Both units are of the same kind and made with the same arguments, so the boss's first hit
    // points serve as the base for the plain one, which does get the bonuses.
    EXPECT_GT(plain->getMaxHp(), hp);
}

TEST_F(LaneTest, ACardRaisesItsUnitWithTheBattlesHitPointsAndTheFortressBonus) {
    Player::getInstance()->FortLevel = 50;
    Lane* lane = addLane(3);
    const eng::Ref<Card> card = Card::createMyCard(Unit::UNIT_CAMP_FOOTMAN, 0, 1, 1);
    // The card's prototype holds the figures before any battle factor, so the expected values
    // start from it.
    const int cardHp = card->prototype->getMaxHp();
    lane->createMyUnit(card, false);
    ASSERT_EQ(lane->getMyUnits().size(), 1u);
    Unit* unit = lane->getMyUnits().front();
    // × 1.5 for the battle, then + 50 % from the fortress.
    EXPECT_EQ(unit->getMaxHp(), static_cast<int>(static_cast<int>(cardHp * 1.5f) * 1.5f));
    // The fortress step fills the hit points as well as raising the maximum. Truncating after each
    // factor matters: a card of 101 goes to 151 and then 226, where 101 × 2.25 in one step would
    // give 227.
    EXPECT_EQ(unit->getHp(), unit->getMaxHp());
    EXPECT_EQ(unit->getParent(), lane);
    EXPECT_EQ(unit->getLane(), lane);
    EXPECT_EQ(unit->mode, 1);
    EXPECT_EQ(unit->prototype, card->prototype.get());
    // A unit raised from an own card points back to the prototype and is counted there; the boss
    // further down brings the count to 2.
    EXPECT_EQ(card->prototype->livingUnits, 1);
    EXPECT_EQ(unit->getPositionY(), lane->getMySpawnPoint().y);
    // Range: the kind's with its own draw of 0-15, ± 10 for the battle and + 0-12 for the lane.
    const int kindRange = Unit::UINT_ATK_RANGE[unit->getSlot()];
    // The draws are random, so only the outer limits are checked: 10 below the kind's range at the
    // least, and 15 + 10 + 12 = 37 above it at the most.
    EXPECT_GE(unit->getRange(), kindRange - 10);
    EXPECT_LE(unit->getRange(), kindRange + 15 + 10 + 12);

    // A boss skips the fortress bonus.
    lane->createMyUnit(card, true);
    // New units go to the end of the list, and nothing here has sorted it since, so the last one
    // is the boss.
    Unit* boss = lane->getMyUnits().back();
    EXPECT_TRUE(boss->boss);
    // The battle factor is truncated before the boss factor: a card of 101 gives 151 × 3 = 453.
    EXPECT_EQ(boss->getMaxHp(), static_cast<int>(cardHp * 1.5f) * 3);
    EXPECT_EQ(card->prototype->livingUnits, 2);
}

TEST_F(LaneTest, EnemyCardsMakeUnitsThatCountForNoCard) {
    const eng::Ref<Card> card = Card::createEnemyCard(Unit::UNIT_CAMP_RIDER, 0, 1, 1);
    Lane* lane = addLane(0);
    // Made straight from the card and not yet sent, so the figures show what the card and the
    // battle give before the lane plays any part.
    eng::Ref<Unit> calm(card->createUnitInBattle(lane, false));
    eng::Ref<Unit> wave(card->createUnitInBattle(lane, true));
    EXPECT_TRUE(calm->isEnemy());
    EXPECT_EQ(calm->getMaxHp(), static_cast<int>(static_cast<float>(card->prototype->getMaxHp()) * 1.5f));
    // With no link to a prototype the unit can't be counted on one, so the card's count of living
    // units stays at 0.
    EXPECT_EQ(calm->prototype, nullptr);
    EXPECT_EQ(card->prototype->livingUnits, 0);
    // A big wave walks faster.
    EXPECT_GT(wave->getSpeed(), calm->getSpeed());
    lane->sendUnit(calm);
    EXPECT_EQ(lane->getEnemyUnits().size(), 1u);
}

TEST_F(LaneTest, EachSidesLeaderLendsItsBonusToItsOwnUnitsOnly) {
    MainGame game;
    // Leaders are looked up through this pointer, which here refers to a local object, so it is
    // cleared again before the test ends.
    MainGame::s_ptrMainGame = &game;
    // The pikeman leads with hit points, + 20 % at 1 star, for footmen only.
    game.getChosenCards().push_back(Card::createMyCard(Unit::UNIT_CAMP_FOOTMAN, 4, 1, 1));
    game.getEnemyCards().push_back(Card::createEnemyCard(Unit::UNIT_CAMP_FOOTMAN, 4, 1, 1));
    Lane* lane = addLane(0);
    // Follows the order of the factors: the leader's first, then 1.5 for the battle, each
    // truncated. A card of 101 led by 1.2 gives 121 and then 181.
    const auto battleHp = [](const Card& card, float lead) {
        const auto led = static_cast<int>(static_cast<float>(card.prototype->getMaxHp()) * lead);
        return static_cast<int>(static_cast<float>(led) * 1.5f);
    };
    struct Case {
        const char* name;
        eng::Ref<Card> card;
        float lead;
    };
    // The shooter has a leader on its side but not one for its camp, so its factor is 1. The enemy
    // footman draws on the enemy list's leader.
    const Case cases[] = {
        {"own footman", Card::createMyCard(Unit::UNIT_CAMP_FOOTMAN, 0, 1, 1), 1.2f},
        {"own shooter", Card::createMyCard(Unit::UNIT_CAMP_SHOOTER, 0, 1, 1), 1.0f},
        {"enemy footman", Card::createEnemyCard(Unit::UNIT_CAMP_FOOTMAN, 0, 1, 1), 1.2f},
    };
    for (const Case& c : cases) {
        const eng::Ref<Unit> unit(c.card->createUnitInBattle(lane, false));
        EXPECT_EQ(unit->getMaxHp(), battleHp(*c.card, c.lead)) << c.name;
        EXPECT_EQ(unit->getHp(), unit->getMaxHp()) << c.name;
    }
    // Without a leader on its side a unit gets no bonus.
    game.getEnemyCards().clear();
    // The battle is still running with its own leader in place, so the missing bonus comes from
    // the empty enemy list and nothing else.
    const eng::Ref<Card> plain = Card::createEnemyCard(Unit::UNIT_CAMP_FOOTMAN, 0, 1, 1);
    const eng::Ref<Unit> unit(plain->createUnitInBattle(lane, false));
    EXPECT_EQ(unit->getMaxHp(), battleHp(*plain, 1.0f));
    MainGame::s_ptrMainGame = nullptr;
}

TEST_F(LaneTest, TheFrontmostOwnUnitBeyond900IsNearTheEnemyFort) {
    Lane* lane = addLane(0);
    EXPECT_EQ(lane->getMyUnitNearEnemyFort(), nullptr);
    EXPECT_EQ(lane->getAttackingUnitNum(), 0);

    Unit* back = standAt(lane, 300);
    // Exactly on the limit: a unit at 900 isn't near the fort yet, while 900.5 is.
    Unit* front = standAt(lane, 900);
    Unit* middle = standAt(lane, 850);
    EXPECT_EQ(lane->getMyUnitNearEnemyFort(), nullptr);
    // Units beyond 800 count as attacking, here the ones at 850 and 900.
    EXPECT_EQ(lane->getAttackingUnitNum(), 2);
    // The query sorts the list with the largest x first even when it returns null, so the unit
    // raised second now leads. Code that holds an index into this list can't keep it across the
    // call.
    EXPECT_EQ(lane->getMyUnits().front().get(), front);

    front->setPositionX(900.5f);
    EXPECT_EQ(lane->getMyUnitNearEnemyFort(), front);
    const std::vector<Unit*> sorted{front, middle, back};
    std::vector<Unit*> order;
    for (auto& unit : lane->getMyUnits()) order.push_back(unit);
    EXPECT_EQ(order, sorted);

    // Enemy units neither count nor sort; 800 itself is not attacking.
    auto enemy = makeUnit(0, 0, true);
    lane->sendUnit(enemy);
    // The enemy stands at 1430 + 30 = 1460, well past both limits, and still adds nothing; with
    // this unit back on 800, the one at 900.5 is the only attacker.
    middle->setPositionX(800);
    EXPECT_EQ(lane->getAttackingUnitNum(), 1);
}

TEST_F(LaneTest, SortingKeepsUnitsAtTheSameXInTheirOrder) {
    Lane* lane = addLane(0);
    std::vector<Unit*> raised;
    for (float x : {500.0f, 700.0f, 500.0f, 700.0f, 500.0f}) raised.push_back(standAt(lane, x));
    // Called for its sorting; with nobody beyond 900 it returns null. Units at equal x keep the
    // order in which they were raised: first the two at 700, numbers 1 and 3, then 0, 2 and 4 at
    // 500.
    EXPECT_EQ(lane->getMyUnitNearEnemyFort(), nullptr);
    std::vector<Unit*> order;
    for (auto& unit : lane->getMyUnits()) order.push_back(unit);
    EXPECT_EQ(order, (std::vector<Unit*>{raised[1], raised[3], raised[0], raised[2], raised[4]}));
}

TEST_F(LaneTest, TheDeadLeaveTheListAtOnceAndTheLaneTwoSecondsLater) {
    Lane* lane = addLane(0);
    auto living = makeUnit(0, 0);
    auto dying = makeUnit(0, 1);
    auto dyingEnemy = makeUnit(0, 1, true);
    lane->createUnitInLane(Lane::UNIT_TYPE_MINE, living, false, eng::Vec2{});
    lane->createUnitInLane(Lane::UNIT_TYPE_MINE, dying, false, eng::Vec2{});
    lane->sendUnit(dyingEnemy);
    // Asking for the dead state is enough for the unit to be taken off the list; no frame has to
    // run in between.
    dying->requestedState = Unit::UNIT_STATE_DEAD;
    dyingEnemy->requestedState = Unit::UNIT_STATE_DEAD;

    lane->removeDeadUnits(lane->getMyUnits());
    lane->removeDeadUnits(lane->getEnemyUnits());
    ASSERT_EQ(lane->getMyUnits().size(), 1u);
    EXPECT_EQ(lane->getMyUnits().front().get(), living.get());
    EXPECT_TRUE(lane->getEnemyUnits().empty());

    tickBy(0.25f, 7);  // 1.75 s: still lying in the lane
    EXPECT_EQ(dying->getParent(), lane);
    EXPECT_EQ(dyingEnemy->getParent(), lane);
    // Two more steps bring the time to 2.25 s, past the two seconds.
    tickBy(0.25f, 2);
    EXPECT_EQ(dying->getParent(), nullptr);
    EXPECT_EQ(dyingEnemy->getParent(), nullptr);
    EXPECT_EQ(living->getParent(), lane);
    // The lane let go of them: only the test's references remain.
    eng::ReleasePool::current().drain();
    // The pool is drained first, because a reference still waiting in it would be counted too.
    EXPECT_EQ(dying->referenceCount(), 1);
    EXPECT_EQ(dyingEnemy->referenceCount(), 1);
}

TEST_F(LaneTest, AFrameStepsEveryUnitAndClearsTheDeadAfterwards) {
    Lane* lane = addLane(0);
    auto walker = makeUnit(Unit::UNIT_CAMP_FOOTMAN, 0);
    auto foe = makeUnit(Unit::UNIT_CAMP_FOOTMAN, 0, true);
    auto dying = makeUnit(Unit::UNIT_CAMP_FOOTMAN, 1);
    lane->createUnitInLane(Lane::UNIT_TYPE_MINE, walker, false, eng::Vec2{});
    lane->createUnitInLane(Lane::UNIT_TYPE_MINE, dying, false, eng::Vec2{});
    lane->sendUnit(foe);
    walker->requestedState = Unit::UNIT_STATE_WALK;
    foe->requestedState = Unit::UNIT_STATE_WALK;
    dying->requestedState = Unit::UNIT_STATE_DEAD;

    // The first frame sets both walking; the dead one is unlisted in that frame but still shown.
    lane->onUpdate(0.1f);
    // Positions are taken after the first frame, which puts the units into their walk, and
    // compared after the second: own units move right, enemies left.
    const float walkerX = walker->getPositionX(), foeX = foe->getPositionX();
    lane->onUpdate(0.1f);
    EXPECT_GT(walker->getPositionX(), walkerX);
    EXPECT_LT(foe->getPositionX(), foeX);
    ASSERT_EQ(lane->getMyUnits().size(), 1u);
    EXPECT_EQ(lane->getMyUnits().front().get(), walker.get());
    EXPECT_EQ(lane->getEnemyUnits().size(), 1u);
    EXPECT_EQ(dying->getParent(), lane);
    const float deadX = dying->getPositionX();
    // Half a second is short enough for the body to be in the lane still, but off the list it is
    // no longer stepped, so its x stays the same.
    lane->onUpdate(0.5f);
    EXPECT_EQ(dying->getPositionX(), deadX);
}

TEST_F(LaneTest, SpentProjectilesLeaveTheListAndTheLane) {
    Lane* lane = addLane(0);
    std::vector<Projectile*> shots;
    for (int i = 0; i < 3; ++i) {
        Projectile* shot = Projectile::create();
        lane->addChild(shot);
        lane->getProjectiles().push_back(shot);
        shots.push_back(shot);
    }
    // The spent shots lie on both sides of the live one, so removal has to work at either end of
    // the list and leave the middle alone.
    shots[0]->finished = true;
    shots[2]->finished = true;
    lane->removeUsedProjectile();
    ASSERT_EQ(lane->getProjectiles().size(), 1u);
    EXPECT_EQ(lane->getProjectiles().front(), shots[1]);
    // The spent shots are gone as children too, and the live one is the lane's only child.
    EXPECT_EQ(lane->getChildrenCount(), 1u);
}

TEST_F(LaneTest, AWarpGateStandsBehindEveryUnit) {
    Lane* lane = addLane(1);
    WarpGate* gate = WarpGate::create();
    ASSERT_NE(gate, nullptr);
    lane->createWrapGate(gate);
    EXPECT_EQ(lane->getWarpGate(), gate);
    EXPECT_EQ(gate->getParent(), lane);
    // Units draw at minus their y. The highest stands on the top lane's feet line, 420, and a lift
    // of 24 makes that −444, so −1024 is behind them all. The gate's y of 264 is lane 1's upper
    // edge, 192 + 72.
    EXPECT_EQ(gate->getLocalZOrder(), -1024);
    EXPECT_EQ(gate->getPosition(), (eng::Vec2{static_cast<float>(gate->getPositionXInLane()), 264}));
}

TEST_F(LaneTest, AWarpGateReleasesAnEnemyEveryFifteenSecondsWhileItStands) {
    setMode(MainGame::MAIN_GAME_CAMPAIGN, MainGame::PVE_TYPE_WARP_GATE);
    const std::vector<eng::Ref<Card>> enemies{Card::createEnemyCard(Unit::UNIT_CAMP_FOOTMAN, 0, 1, 1),
                                              Card::createEnemyCard(Unit::UNIT_CAMP_RIDER, 0, 1, 1)};
    Lane* lane = addLane(2);
    // Gets the same calls as the lane with the gate, to show that a release needs a gate and not
    // just the right second.
    Lane* bare = addLane(1);
    WarpGate* gate = WarpGate::create();
    lane->createWrapGate(gate);
    gate->setLane(lane);
    std::vector<int> releases;
    // Second 0 is a multiple of fifteen too but releases nothing. The loop stops at 44, so the
    // gate is still standing just before its next release is due.
    for (int clock = 0; clock <= 44; ++clock) {
        const std::size_t before = lane->getEnemyUnits().size();
        lane->updatePerSecond(clock, enemies);
        bare->updatePerSecond(clock, enemies);
        if (lane->getEnemyUnits().size() > before)
            releases.push_back(clock);
    }
    EXPECT_EQ(releases, (std::vector<int>{15, 30}));
    EXPECT_TRUE(bare->getEnemyUnits().empty());
    // Each enters with its front edge 50 left of the gate, on the lane's feet line.
    for (const eng::Ref<Unit>& unit : lane->getEnemyUnits()) {
        EXPECT_TRUE(unit->isEnemy());
        // An enemy's front edge is its left one, x − halfWidth. The gate's release point goes
        // through the same entry offset as a spawn point, so the half width cancels out here.
        EXPECT_FLOAT_EQ(unit->getPositionX() - unit->halfWidth, gate->getPositionX() - 50);
        EXPECT_EQ(unit->getPositionY(), lane->getEnemySpawnPoint().y);
    }
    // Destroyed at 44, the gate releases nothing at 45.
    gate->beAttacked(gate->getHp());
    EXPECT_EQ(lane->getWarpGate(), nullptr);
    lane->updatePerSecond(45, enemies);
    EXPECT_EQ(lane->getEnemyUnits().size(), 2u);

    // Outside warp-gate stages a gate releases nothing.
    setMode(MainGame::MAIN_GAME_CAMPAIGN, MainGame::PVE_TYPE_FIVE_LANES);
    Lane* other = addLane(0);
    other->createWrapGate(WarpGate::create());
    // Fifteen is a second at which the gate above did release, so the mode makes the difference.
    other->updatePerSecond(15, enemies);
    EXPECT_TRUE(other->getEnemyUnits().empty());
}

}  // namespace

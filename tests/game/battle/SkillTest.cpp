// The battle items: counts and prices by kind, and the fire ball's rain, its blast and shake, and its hits on
// the enemy units and the warp gate of a lane.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/BattleLayer.h"
#include "battle/Lane.h"
#include "battle/MainGame.h"
#include "battle/Skill.h"
#include "battle/Unit.h"
#include "battle/WarpGate.h"
#include "data/Card.h"
#include "data/Player.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "game/ui/PopDialogTestSupport.h"

namespace {

// Casts a fire ball with showEffect on one lane of a small battle, steps the clock with run or
// frames, and reads what changed: hit points, sprites in the lane, recorded sounds, the
// battlefield's position. Damage comes from the front card of the enemy cards, reached through the
// static MainGame pointer, so the fixture sets that pointer up before a cast and clears it
// afterwards. The two price tests need no battle and work on the Player singleton, whose counts
// they put back or reset.
constexpr const char* kSheets[] = {"Game/skill_effect/fire_ball.plist", "Game/warp_gate_plist.plist",
                                   "UnitArmature/Debuff_BeAttacked.plist", "Game/Fort/fort_resource.plist",
                                   "Game/game_images.plist"};
// Matched as a part of each recorded sound name, so a folder before it or an extension after it
// does not matter.
constexpr const char* kBlast = "Audio/BattleField/fireball_blast";

/// A battle scene with its battlefield and enemy cards, as the set-up leaves them.
class TestBattle : public MainGame {
  public:
    using MainGame::m_pBattleLayer;
};

/// Three lanes on the battlefield of a live battle whose enemy leader has a unit of 800 maximum hit points,
/// with the fire-ball node on the battlefield.
class SkillTest : public dialogtest::DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        for (const char* sheet : kSheets) eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
        rig = std::string(Unit::ARMATURE_FILE[Unit::slotOf(Unit::UNIT_CAMP_FOOTMAN, 0)]) + ".ExportJson";
        ASSERT_TRUE(eng::ArmatureDataManager::getInstance().addArmatureFileInfo(rig));

        field = BattleLayer::create();
        scene()->addChild(field);
        battle.m_pBattleLayer = field;
        eng::Ref<Card> leader = Card::createEnemyCard(Unit::UNIT_CAMP_FOOTMAN, 0, 1, 1);
        leader->prototype->maxHp = 800;
        // The leader must go in first: the tests change its hit points through front(), and the
        // expected damage is twice this card's 800, whatever the second card has.
        battle.getEnemyCards().push_back(leader);
        battle.getEnemyCards().push_back(Card::createEnemyCard(Unit::UNIT_CAMP_FOOTMAN, 0, 1, 1));
        // The static points into the fixture itself, so TearDown has to null it before the fixture
        // is destroyed.
        MainGame::s_ptrMainGame = &battle;
        for (int i = 0; i < 3; ++i) {
            lanes.push_back(Lane::create(i));
            field->addChild(lanes.back());
        }
        fireBall = Skill::create(Skill::SKILL_FIRE_BALL);
        ASSERT_TRUE(fireBall);
        field->addChild(fireBall);
    }
    void TearDown() override {
        MainGame::s_ptrMainGame = nullptr;
        // The gate test sets a stage type; left in place, it would carry over into later tests.
        MainGame::s_PvEType = MainGame::PVE_TYPE_NONE;
        // These are plain pointers to children of the field, so they are dropped before the
        // field's reference is.
        lanes.clear();
        fireBall = nullptr;
        field = nullptr;
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(missing.empty()) << missing.front();
        eng::ArmatureDataManager::getInstance().removeArmatureFileInfo(rig);
        for (const char* sheet : kSheets)
            eng::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(sheet);
        DialogTest::TearDown();
    }

    /// An enemy unit of 5000 hit points and the given defence standing at x in the lane.
    static Unit* enemyAt(Lane* lane, float x, int defence = 0) {
        eng::Ref<Unit> unit(Unit::createUnit(Unit::UNIT_CAMP_FOOTMAN, 0, true, 1, 1, 0));
        lane->createUnitInLane(Lane::UNIT_TYPE_ENEMY, unit, false, eng::Vec2{x, lane->getCentre().y});
        // Set again after the lane has placed the unit, so that it stands at exactly x, on which
        // the moment of its hit depends.
        unit->setPositionX(x);
        // Enough to outlast three hits of 1600: one hit leaves 3400, two would leave 1800, so a
        // double hit shows.
        unit->maxHp = unit->hp = 5000;
        unit->defence = defence;
        // The plain pointer outlives the local reference because the lane's enemy list holds one
        // of its own.
        return unit;
    }
    /// The fireballs in flight or exploding in the lane.
    static std::vector<eng::Sprite*> fireballs(Lane* lane) {
        std::vector<eng::Sprite*> found;
        // Every direct child that is a Sprite but not a Unit counts, in child order; the tests
        // index the result by the order in which the fireballs land.
        for (eng::Node* child : lane->getChildren())
            if (auto* sprite = dynamic_cast<eng::Sprite*>(child); sprite && !dynamic_cast<Unit*>(child))
                found.push_back(sprite);
        return found;
    }
    static bool showsOneOf(eng::Sprite* sprite, const std::string& prefix, int count) {
        for (int i = 1; i <= count; ++i) {
            auto* frame = eng::SpriteFrameCache::getInstance().getSpriteFrameByName(
                prefix + std::to_string(i) + ".png");
            // A frame name that is not in the cache is passed over, so a sheet that failed to load
            // gives false here, not a crash.
            if (frame && sprite->isFrameDisplayed(frame))
                return true;
        }
        return false;
    }
    int blasts() const {
        return static_cast<int>(std::count_if(sounds.begin(), sounds.end(), [](const std::string& s) {
            return s.find(kBlast) != std::string::npos;
        }));
    }

    std::string rig;
    TestBattle battle;
    eng::Ref<BattleLayer> field;
    std::vector<Lane*> lanes;
    eng::Ref<Skill> fireBall;
};

TEST(SkillPrices, CountsAndPricesByKind) {
    Player* player = Player::getInstance();
    // The order is that of the skill types: entry i is the count that type i must report.
    int* const counts[] = {
        &player->SkillFireNum,         &player->SkillGetExpNum,  &player->SkillUpgradePropertyNum,
        &player->SkillUpgradeSpeedNum, &player->SkillGetBossNum, &player->SkillGetCastleHpNum,
        &player->SkillGetMineNum};
    std::vector<int> saved;
    for (std::size_t i = 0; i < std::size(counts); ++i) {
        // Each count gets a value of its own, type 0 two and type 6 eight, so two types mixed up
        // would show.
        saved.push_back(*counts[i]);
        *counts[i] = static_cast<int>(i) + 2;
    }
    struct Row {
        int type, count, diamonds;
    };
    // Types -1 and 7 lie just outside the range and must give 0 for both count and price.
    constexpr Row kRows[] = {{-1, 0, 0}, {0, 2, 10}, {1, 3, 0},  {2, 4, 0}, {3, 5, 0},
                             {4, 6, 0},  {5, 7, 15}, {6, 8, 20}, {7, 0, 0}};
    for (const Row& row : kRows) {
        EXPECT_EQ(Skill::getSkillNumber(row.type), row.count) << "type " << row.type;
        EXPECT_EQ(Skill::getSkillNeedDiamond(row.type), row.diamonds) << "type " << row.type;
    }
    // The checks above do not end the test when they fail, so the saved counts are put back even
    // then.
    for (std::size_t i = 0; i < std::size(counts); ++i) *counts[i] = saved[i];
}

TEST(SkillPrices, ANewProfileOwnsTwoFireBallsARepairAndAnOrePackAndNoBoost) {
    // Drops whatever earlier tests did to the profile, so that the counts read below are the
    // starting ones.
    Player::resetInstance();
    // The first two fire balls are free; the third costs 10 diamonds.
    const int owned[] = {2, 0, 0, 0, 0, 1, 1};
    // The loop is bounded by the enum, not the array: a new skill type needs its entry in owned,
    // or this reads past the end.
    for (int type = 0; type < Skill::SKILL_TYPE_COUNT; ++type)
        EXPECT_EQ(Skill::getSkillNumber(type), owned[type]) << "type " << type;
    EXPECT_EQ(Skill::getSkillNeedDiamond(Skill::SKILL_FIRE_BALL), 10);
    Player::resetInstance();
}

TEST_F(SkillTest, TheNodeIsHiddenAndDealsTwiceTheEnemyLeadersHitPoints) {
    EXPECT_FALSE(fireBall->isVisible());
    EXPECT_EQ(fireBall->getType(), Skill::SKILL_FIRE_BALL);
    EXPECT_EQ(fireBall->getDamage(), 1600);
    // Read again at every hit.
    battle.getEnemyCards().front()->prototype->maxHp = 1000;
    Unit* unit = enemyAt(lanes[1], 400);
    fireBall->showEffect(lanes, 1);
    run(1.0f);
    EXPECT_EQ(fireBall->getDamage(), 2000);
    // 5000 - 2 * 1000: the hit uses the leader's hit points of now. The 800 of the set-up would
    // have left 3400.
    EXPECT_EQ(unit->getHp(), 3000);
}

TEST_F(SkillTest, EveryEnemyOfTheLaneTakesTheDamageWhateverItsDefenceInTurnByItsX) {
    Lane* lane = lanes[2];
    // The hits sweep the lane from left to right, 0.6 s for 1600 points: x 0 is struck at 0.2 s,
    // 800 at 0.5 s, 1600 at 0.8 s. The last defence, 2000, exceeds the damage of 1600, so any
    // deduction would show.
    Unit* left = enemyAt(lane, 0, 0);
    Unit* middle = enemyAt(lane, 800, 300);
    Unit* right = enemyAt(lane, 1600, 2000);
    Unit* elsewhere = enemyAt(lanes[0], 800);
    eng::Ref<Unit> own(Unit::createUnit(Unit::UNIT_CAMP_FOOTMAN, 0, false, 1, 1, 0));
    lane->createUnitInLane(Lane::UNIT_TYPE_MINE, own, false, eng::Vec2{600, lane->getCentre().y});
    const int ownHp = own->getHp();

    fireBall->showEffect(lanes, 2);
    // Stands between the first two targets, where the sweep passes after it was raised; it is
    // spared because it was not there at the cast.
    Unit* late = enemyAt(lane, 300);
    // Hit at 0.2, 0.5 and 0.8 s.
    run(0.15f);
    // The runs add up to 0.15, 0.25, 0.55, 0.85 and 1.35 s, so each check falls shortly before or
    // after a hit.
    EXPECT_EQ(left->getHp(), 5000);
    run(0.1f);
    EXPECT_EQ(left->getHp(), 3400);
    EXPECT_EQ(middle->getHp(), 5000);
    run(0.3f);
    EXPECT_EQ(middle->getHp(), 3400);
    EXPECT_EQ(right->getHp(), 5000);
    run(0.3f);
    EXPECT_EQ(right->getHp(), 3400);
    run(0.5f);
    EXPECT_EQ(late->getHp(), 5000) << "raised after the cast";
    EXPECT_EQ(elsewhere->getHp(), 5000) << "another lane";
    EXPECT_EQ(own->getHp(), ownHp) << "the player's own unit";
}

TEST_F(SkillTest, AUnitDeadOrGoneBeforeItsTurnTakesNothingMore) {
    Lane* lane = lanes[0];
    // At x 1600 its turn would come at 0.8 s, and that of the unit at 1200 at 0.65 s; both are out
    // of the fight soon after 0.1 s.
    Unit* dying = enemyAt(lane, 1600);
    Unit* gone = enemyAt(lane, 1200);
    fireBall->showEffect(lanes, 0);
    run(0.1f);
    dying->beAttacked(5000, false, 0.2f);
    ASSERT_EQ(dying->getHp(), 0);
    // Freed before its turn: its hit must not touch it (the sanitizers see any use).
    gone->removeFromParent();
    // The list's reference is the one that keeps the unit alive once its parent has let go, so
    // this comes second: the pointer is still valid when it is wrapped here.
    lane->getEnemyUnits().remove(eng::Ref<Unit>(gone));
    run(1.0f);
    EXPECT_EQ(dying->getHp(), 0);
}

TEST_F(SkillTest, AnEmptyLaneStillGetsItsRainBlastAndShake) {
    Lane* lane = lanes[1];
    // Away from 0, so that a shake which reset x would be noticed at the end.
    field->setPosition({-200, 0});
    fireBall->showEffect(lanes, 1);
    std::vector<eng::Sprite*> balls = fireballs(lane);
    // Ends the test on a wrong count, since the fireballs are indexed below.
    ASSERT_EQ(balls.size(), 10u);
    const float y = lane->getCentre().y + 40;
    for (int i = 0; i < 10; ++i) {
        // Each starts 300 left of and 450 above its landing point: the first flies from x -130 to
        // 170, the tenth from 1220 to 1520.
        EXPECT_EQ(balls[i]->getPosition(), (eng::Vec2{170 + 150.0f * i - 300, y + 450})) << i;
        EXPECT_EQ(balls[i]->getLocalZOrder(), 1);
    }
    // In flight the falling frames play; the first lands at 0.3 s, the last at 0.57 s, each on its point.
    run(0.2f);
    EXPECT_TRUE(showsOneOf(balls[0], "fire_ball_", 4));
    EXPECT_EQ(blasts(), 0);
    run(0.15f);
    EXPECT_EQ(balls[0]->getPosition(), (eng::Vec2{170, y}));
    EXPECT_TRUE(showsOneOf(balls[0], "fire_explode_", 11));
    EXPECT_FALSE(showsOneOf(balls[0], "fire_ball_", 4));
    // Now 0.6 s after the cast, past the last landing; the eighth came down at 0.3 + 7 * 0.03 =
    // 0.51 s.
    run(0.25f);
    EXPECT_EQ(balls[9]->getPosition(), (eng::Vec2{1520, y}));
    EXPECT_EQ(blasts(), 1) << "only the eighth fireball's landing";
    // The blast shakes the battlefield up and down; it comes back to 0, its x kept.
    float lowest = 0;
    for (int f = 0; f < 45; ++f) {
        frames(1);
        // Sampled at every frame, because the field is back at 0 by the end and its final position
        // alone would not show the shake.
        lowest = std::min(lowest, field->getPositionY());
    }
    EXPECT_LE(lowest, -8.0f);
    EXPECT_EQ(field->getPosition(), (eng::Vec2{-200, 0}));
    // Eleven explosion frames of 0.083 s, then each fireball goes.
    run(0.4f);
    // The last one lands at 0.57 s and explodes for about 0.91 s, so it is gone by about 1.48 s.
    // The pointers in balls must not be used from here on.
    EXPECT_TRUE(fireballs(lane).empty());
    EXPECT_EQ(blasts(), 1);
}

TEST_F(SkillTest, CastsOnlyAsAFireBallOnALaneOfTheField) {
    Unit* unit = enemyAt(lanes[0], 100);
    // With three lanes the valid indices are 0 to 2, so these two lie just past either end.
    fireBall->showEffect(lanes, 3);
    fireBall->showEffect(lanes, -1);
    // Cast on a valid lane that holds an enemy, so that only its kind can be what stops it.
    eng::Ref<Skill> repair = Skill::create(Skill::SKILL_GET_CASTLE_HP);
    field->addChild(repair);
    repair->showEffect(lanes, 0);
    run(1.0f);
    EXPECT_EQ(unit->getHp(), 5000);
    for (Lane* lane : lanes) EXPECT_TRUE(fireballs(lane).empty());
    EXPECT_EQ(blasts(), 0);
}

TEST_F(SkillTest, AGatePlacedAtSetUpReleasesTwiceThenFallsToTwoFireBalls) {
    Lane* lane = lanes[1];
    MainGame::s_PvEType = MainGame::PVE_TYPE_WARP_GATE;
    WarpGate* gate = WarpGate::create();
    lane->createWrapGate(gate);
    gate->setLane(lane);
    std::vector<int> releases;
    // The seconds are handed to the lane directly, with no frames run in between; a release is
    // seen as growth of the enemy list.
    for (int clock = 0; clock <= 30; ++clock) {
        const std::size_t before = lane->getEnemyUnits().size();
        lane->updatePerSecond(clock, battle.getEnemyCards());
        if (lane->getEnemyUnits().size() > before)
            releases.push_back(clock);
    }
    EXPECT_EQ(releases, (std::vector<int>{15, 30}));
    fireBall->showEffect(lanes, 1);
    run(1.0f);
    // A gate that is not struck reads 2000 in the next test, so one fire ball takes 1500 from it,
    // not the 1600 that units lose. The second cast exceeds the 500 left.
    EXPECT_EQ(gate->getHp(), 500);
    // Units burnt to 0 are still listed here, so both releases can be checked.
    ASSERT_EQ(lane->getEnemyUnits().size(), 2u);
    for (const eng::Ref<Unit>& unit : lane->getEnemyUnits())
        EXPECT_EQ(unit->getHp(), 0) << "released units burn too";
    fireBall->showEffect(lanes, 1);
    run(1.0f);
    EXPECT_TRUE(gate->isDestroyed());
    EXPECT_EQ(lane->getWarpGate(), nullptr);
}

TEST_F(SkillTest, OutsideAWarpGateStageTheGateIsNotStruck) {
    Lane* lane = lanes[0];
    // Same gate and same cast as in the test before, but with no warp gate stage set, which is
    // what spares it.
    WarpGate* gate = WarpGate::create();
    lane->createWrapGate(gate);
    gate->setLane(lane);
    fireBall->showEffect(lanes, 0);
    run(1.0f);
    EXPECT_EQ(gate->getHp(), 2000);
}

}  // namespace

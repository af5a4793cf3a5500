// Projectiles: their making from a shooter, the flights of each kind, the swept hit test on slow and fast
// frames, pierce and the boomerang's two legs, debuffs, fortresses shielded by any unit, the warp gate,
// bursts, and shots that outlive their shooter.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/BattleLayer.h"
#include "battle/Fort.h"
#include "battle/Lane.h"
#include "battle/MainGame.h"
#include "battle/Projectile.h"
#include "battle/Unit.h"
#include "battle/WarpGate.h"
#include "data/Card.h"
#include "data/Chapter.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "game/battle/LaneBattleFixture.h"
#include "menu/TheTrialLayer.h"

namespace {

constexpr int kFootman = Unit::UNIT_CAMP_FOOTMAN;
constexpr int kShooter = Unit::UNIT_CAMP_SHOOTER;
constexpr int kRider = Unit::UNIT_CAMP_RIDER;
constexpr int kChariot = Unit::UNIT_CAMP_CHARIOT;
constexpr float kLaneY = 150;

/// One lane of a running five-lane campaign battle with both fortresses and the projectile pictures.
class ProjectileTest : public battletest::LaneBattleTest {
  protected:
    // The sheet list is a static constant, so it can be handed to the base before this class's own
    // members exist.
    ProjectileTest() : LaneBattleTest(kSheets) {}

    /// A level-1 lane unit at x, never critical, with plenty of hit points, in its side's list.
    Unit* place(int camp, int index, bool enemy, float x) {
        // The Ref ends with this function. The returned plain pointer stays good because the
        // lane's list holds the unit, so a test that clears the lists must not use it afterwards.
        eng::Ref<Unit> unit(Unit::createUnit(camp, index, enemy, 1, 1, 0));
        unit->mode = 1;
        unit->halfWidth = 30;
        // Kept across the lane call and put back below, so that the tests work with the range the
        // unit was created with.
        const int range = unit->range;
        lane->createUnitInLane(enemy ? Lane::UNIT_TYPE_ENEMY : Lane::UNIT_TYPE_MINE, unit, false,
                               eng::Vec2{x, kLaneY});
        unit->direction = enemy ? -1 : 1;
        unit->range = range;
        // No critical hits, no defence and a hit factor of 1 make the damage predictable: an
        // attack of 100 takes exactly 100 where no other bonus applies.
        unit->criticalRate = 0;
        unit->defence = 0;
        unit->hitFactor = 1.0f;
        // Far more than any test takes, so no victim dies and loss() can read the damage as maxHp
        // - hp.
        unit->maxHp = unit->hp = 100000;
        unit->setPosition(x, kLaneY);
        return unit;
    }
    /// A shot of `shooter`, in the lane at the shooter's position and launched.
    Projectile* fire(Unit* shooter, bool isSkill) {
        Projectile* shot = Projectile::create(shooter, isSkill);
        EXPECT_NE(shot, nullptr);
        if (!shot)
            return nullptr;
        lane->addChild(shot, Projectile::LANE_Z_ORDER);
        // The flight starts from where the shot stands, so it is placed before it is launched. It
        // is listed last, after any side arrows the launch has put into the lane's list.
        shot->setPosition(shooter->getPosition());
        shot->launchProjectile();
        lane->getProjectiles().push_back(shot);
        return shot;
    }
    /// Frames of `dt`: the actions run, then the shot's hit test against the list it flies against.
    void fly(Projectile* shot, float dt, float seconds) {
        // Keeps the shot alive to the end of the loop, whatever happens to it in a frame.
        eng::Ref<Projectile> held(shot);
        // Rounded, since 0.5 / (1 / 30) may come out just under 15 and would lose a frame if cut
        // off.
        const int count = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < count && !shot->finished; ++i) {
            // The shot has to move before it is tested, so that the test covers the way flown in
            // this very frame.
            director().mainLoop(dt);
            shot->updateProjectile(shot->getShooter()->isEnemy() ? lane->getMyUnits()
                                                                 : lane->getEnemyUnits());
        }
    }
    static int loss(const Unit* unit) { return unit->maxHp - unit->hp; }

    static constexpr const char* kSheets[] = {"Game/Fort/fort_resource.plist",
                                              "UnitArmature/Debuff_BeAttacked.plist",
                                              "UnitArmature/RemoteAttackEffects.plist"};
};

TEST_F(ProjectileTest, EveryKindIsMadeFromItsShooterWithItsPictures) {
    for (int k = 0; k < Projectile::kKindCount; ++k) {
        // The table names, for each kind, the camp and index of a unit that fires it; the kind
        // made from that unit has to lead back to the same row.
        const auto [camp, index] = Projectile::PROJECTILE_LAUNCHER[static_cast<std::size_t>(k)];
        SCOPED_TRACE(k);
        // The flag also picks the side: normal shots are the player's and fly right, skill shots
        // are the enemy's and fly left. One loop so covers both attacks and both directions.
        for (const bool isSkill : {false, true}) {
            Unit* shooter = place(camp, index, isSkill, isSkill ? 900.0f : 300.0f);
            shooter->attack = 90;
            shooter->skillAttack = 150;
            eng::Ref<Projectile> shot(Projectile::create(shooter, isSkill));
            ASSERT_NE(shot, nullptr);
            EXPECT_EQ(shot->getKind(), k);
            // Kind 5 deals a third in each stroke: 90 / 3 = 30 for a normal shot, 150 / 3 = 50 for
            // a skill.
            EXPECT_EQ(shot->getDamage(), (isSkill ? 150 : 90) / (k == 5 ? 3 : 1));
            // A shot flies past its shooter's range: a range of 500 gives 680, or 800 for kind 15.
            EXPECT_EQ(shot->getFlyRange(), shooter->range + (k == 15 ? 300 : 180));
            EXPECT_EQ(shot->getDirection(), isSkill ? -1 : 1);
            EXPECT_EQ(shot->getPierce(), shooter->pierce);
            ASSERT_NE(shot->getPicture(), nullptr);
            const eng::Size picture = shot->getPicture()->getContentSize();
            EXPECT_GT(picture.width, 0);
            const float scale = Card::UNIT_ARMATURE_SCALE[static_cast<std::size_t>(shooter->getSlot())];
            EXPECT_FLOAT_EQ(shot->getContentSize().width, picture.width * scale);
            // The picture is drawn facing right and turned over for an enemy.
            EXPECT_FLOAT_EQ(shot->getPicture()->getRotationSkewY(), isSkill ? 180.0f : 0.0f);
        }
    }
    // The message is evaluated only on failure, when the list has a front element.
    EXPECT_TRUE(missing.empty()) << missing.front();
    EXPECT_EQ(Projectile::create(place(kFootman, 0, false, 300), false), nullptr);  // a swordsman fires none

    Unit* camel = place(kRider, 4, false, 300);
    EXPECT_EQ(Projectile::create(camel, true)->getPierce(), camel->pierce);
    Unit* skirmisher = place(kShooter, 1, true, 900);
    EXPECT_FLOAT_EQ(Projectile::create(skirmisher, false)->getRotation(), 10.0f);
    Unit* boss = place(kShooter, 0, false, 300);
    boss->boss = true;
    EXPECT_FLOAT_EQ(Projectile::create(boss, false)->getPicture()->getScale(), 1.6f);
}

// A bullet crosses more than the 60-pixel window on a 30-frame-a-second frame; wherever the victim stands
// on its path, it is struck exactly once.
TEST_F(ProjectileTest, FastShotsHitWhateverTheFrameRate) {
    for (const float dt : {1.0f / 60, 1.0f / 30}) {
        // 88 places from 420 to 855, all within the flight from 300 to 980, in steps much finer
        // than a frame's move, so that no gap between two hit tests goes unnoticed.
        for (float victimX = 420; victimX < 860; victimX += 5) {
            SCOPED_TRACE(testing::Message() << "dt " << dt << " victim at " << victimX);
            Unit* musketeer = place(kShooter, 3, false, 300);
            musketeer->range = 500;  // flies 680 in 0.3 s: 76 a frame at 30 frames a second
            Unit* victim = place(kFootman, 0, true, victimX);
            Projectile* shot = fire(musketeer, false);
            fly(shot, dt, 0.5f);
            EXPECT_TRUE(shot->finished);
            EXPECT_GT(loss(victim), 0);
            EXPECT_TRUE(shot->hasStruck(victim));
            victim->hp = victim->maxHp;
            // Each round starts with an empty lane; a victim left over would catch the next shot.
            lane->getEnemyUnits().clear();
            lane->getMyUnits().clear();
            lane->removeUsedProjectile();
        }
    }
}

TEST_F(ProjectileTest, FortressIsShieldedByAnyOpposingUnit) {
    struct Case {
        const char* what;
        int camp, index;
        bool enemyShooter;
        bool unitInLane;
        // The hit points the fortress has to lose; 0 when it is shielded.
        int fortLoss;
    };
    const Case cases[] = {
        {"crossbow on the enemy's fortress", kShooter, 0, false, false, 100},
        {"chariot arrows strike harder", kChariot, 0, false, false, 150},
        {"enemy crossbow on the player's fortress", kShooter, 0, true, false, 100},
        {"a unit behind the shooter shields it", kShooter, 0, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each shooter stands on the far side of the lane, close to the fortress it fires at.
        Unit* shooter = place(c.camp, c.index, c.enemyShooter, c.enemyShooter ? 400.0f : 1200.0f);
        shooter->attack = 100;
        shooter->hitFactor = 1.0f;
        // The shield stands 1000 behind the shooter, out of the arrow's way: what protects the
        // fortress is that the lane holds an opposing unit, not where it stands.
        if (c.unitInLane)
            place(kFootman, 0, !c.enemyShooter, c.enemyShooter ? 1000.0f : 200.0f);
        Fort* fort = c.enemyShooter ? myFort.get() : enemyFort.get();
        // Taken anew for each case, as the fortresses keep the damage of the cases before.
        const int before = fort->getHp();
        Projectile* shot = fire(shooter, false);
        fly(shot, 1.0f / 60, 1.0f);
        EXPECT_TRUE(shot->finished);
        EXPECT_EQ(before - fort->getHp(), c.fortLoss);
        lane->getEnemyUnits().clear();
        lane->getMyUnits().clear();
        lane->removeUsedProjectile();
    }
}

TEST_F(ProjectileTest, NormalShotStopsAtTheFirstInListOrderAndNeverStrikesTwice) {
    Unit* archer = place(kShooter, 2, false, 300);
    Unit* farther = place(kFootman, 0, true, 580);
    Unit* nearer = place(kFootman, 0, true, 545);
    // Neither shot here is launched: each is placed by hand and tested on the spot, so the result
    // depends on position and list order alone.
    eng::Ref<Projectile> shot(Projectile::create(archer, false));
    lane->addChild(shot, Projectile::LANE_Z_ORDER);
    // Tip at 590: both stand within the window; the first listed is struck.
    shot->setPositionX(590 - shot->getContentSize().width / 2);
    // The tip is 10 from the farther unit and 45 from the nearer one. The farther was placed
    // first, so it is first in the list.
    shot->updateProjectile(lane->getEnemyUnits());
    EXPECT_GT(loss(farther), 0);
    EXPECT_EQ(loss(nearer), 0);
    EXPECT_TRUE(shot->finished);

    // With pierce left, both are struck, and a struck unit is passed over on later frames.
    eng::Ref<Projectile> piercing(Projectile::create(archer, false));
    lane->addChild(piercing, Projectile::LANE_Z_ORDER);
    piercing->pierce = 3;
    piercing->setPositionX(590 - piercing->getContentSize().width / 2);
    const int farLoss = loss(farther);
    piercing->updateProjectile(lane->getEnemyUnits());
    // The first shot's loss plus an equal one from this shot; the nearer unit is struck for the
    // first time.
    EXPECT_EQ(loss(farther), 2 * farLoss);
    EXPECT_EQ(loss(nearer), farLoss);
    piercing->updateProjectile(lane->getEnemyUnits());
    EXPECT_EQ(loss(farther), 2 * farLoss);
    EXPECT_EQ(loss(nearer), farLoss);
    // Two strokes used up two of the three; the passes over units already struck cost nothing.
    EXPECT_EQ(piercing->getPierce(), 1);
    EXPECT_FALSE(piercing->finished);
}

TEST_F(ProjectileTest, CamelSwordStrikesOnceEachWay) {
    Unit* camel = place(kRider, 4, false, 300);
    camel->skillAttack = 100;
    // Both victims stand on the sword's way, so it passes each of them once going out and once
    // coming back.
    Unit* victim = place(kChariot, 0, true, 500);
    Unit* beyond = place(kChariot, 0, true, 620);
    Projectile* sword = fire(camel, true);
    const eng::Vec2 start = sword->getPosition();
    eng::Ref<Projectile> held(sword);
    fly(sword, 1.0f / 30, 0.9f);  // out, the pause and part of the way back
    EXPECT_FALSE(sword->finished);
    // The second call carries on the same flight; fly ends early once the sword is finished.
    fly(sword, 1.0f / 30, 1.0f);
    EXPECT_TRUE(sword->finished);
    EXPECT_FALSE(sword->isVisible());
    // Back at the place of launch, and not at the camel by way of some other end point.
    EXPECT_NEAR(sword->getPositionX(), start.x, 0.5f);
    // Chariots counter nobody: every stroke takes the same; two strokes each, the pierce notwithstanding.
    EXPECT_EQ(loss(victim), 2 * 100);
    EXPECT_EQ(loss(beyond), loss(victim));
}

TEST_F(ProjectileTest, SkillShotsAndFirePotsLeaveDebuffs) {
    struct Case {
        int camp, index;
        bool isSkill;
        // The debuff the victim has to carry after the hit; -1 means none.
        int debuff;
    };
    const Case cases[] = {
        {kShooter, 0, true, Unit::UNIT_DEBUFF_POISON}, {kShooter, 2, true, Unit::UNIT_DEBUFF_ICE},
        {kChariot, 6, true, Unit::UNIT_DEBUFF_BURN},   {kShooter, 4, false, Unit::UNIT_DEBUFF_BURN},
        {kRider, 2, true, Unit::UNIT_DEBUFF_BURN},     {kShooter, 0, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.camp << "," << c.index << (c.isSkill ? " skill" : ""));
        Unit* shooter = place(c.camp, c.index, false, 300);
        Unit* victim = place(kFootman, 0, true, 480);
        Projectile* shot = fire(shooter, c.isSkill);
        fly(shot, 1.0f / 60, 1.5f);
        // Checked first, so that a missing debuff can't be mistaken for a shot that missed.
        EXPECT_TRUE(shot->hasStruck(victim));
        EXPECT_EQ(victim->debuffType, c.debuff);
        lane->getEnemyUnits().clear();
        lane->getMyUnits().clear();
        lane->removeUsedProjectile();
    }
}

TEST_F(ProjectileTest, WarpGateTakesShotsOnlyWhereItGuards) {
    setMode(MainGame::PVE_TYPE_WARP_GATE);
    WarpGate* gate = WarpGate::create();
    ASSERT_NE(gate, nullptr);
    // The lane and the gate have to know each other, and the gate needs its x: the cases below are
    // laid out around 700.
    lane->createWrapGate(gate);
    gate->setLane(lane);
    gate->setPositionX(700);
    struct Case {
        const char* what;
        float shooterX;
        float enemyX;  // 0: none
        bool gateStruck;
        bool enemyStruck;
        bool fortStruck;
    };
    const Case cases[] = {
        {"empty lane: the gate takes the shot", 400, 0, true, false, false},
        {"a unit beyond the gate: the gate shields it", 400, 800, true, false, false},
        {"a unit before the gate is struck", 400, 600, false, true, false},
        {"a shooter past the gate reaches the fortress", 1200, 0, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Unit* shooter = place(kShooter, 0, false, c.shooterX);
        shooter->attack = 100;
        Unit* enemy = c.enemyX > 0 ? place(kFootman, 0, true, c.enemyX) : nullptr;
        // The gate and the fortress serve all cases, so only the difference within one case
        // counts.
        const int gateHp = gate->getHp();
        const int fortHp = enemyFort->getHp();
        Projectile* shot = fire(shooter, false);
        fly(shot, 1.0f / 30, 1.0f);
        EXPECT_EQ(gateHp - gate->getHp(), c.gateStruck ? 100 : 0);
        // With no enemy placed the left side is false, which is what those cases expect.
        EXPECT_EQ(enemy && loss(enemy) > 0, c.enemyStruck);
        EXPECT_EQ(fortHp - enemyFort->getHp(), c.fortStruck ? 100 : 0);
        lane->getEnemyUnits().clear();
        lane->getMyUnits().clear();
        lane->removeUsedProjectile();
    }
}

TEST_F(ProjectileTest, BurstStrikesThreeNearestTheShooterOrTheFortress) {
    Unit* cannon = place(kChariot, 2, false, 300);
    cannon->attack = 100;
    // Placed out of order on purpose: the three struck have to be chosen by distance, not by their
    // place in the list. This one stands 10 outside the burst.
    Unit* outside = place(kFootman, 0, true, 390);
    Unit* third = place(kFootman, 0, true, 560);
    Unit* first = place(kFootman, 0, true, 420);
    Unit* fourth = place(kFootman, 0, true, 590);
    Unit* second = place(kFootman, 0, true, 500);
    eng::Ref<Projectile> shell(Projectile::create(cannon, false));
    lane->addChild(shell, Projectile::LANE_Z_ORDER);
    // The lane's list holds Refs while the burst takes plain pointers; the lane keeps the units
    // alive meanwhile.
    std::vector<Unit*> copy;
    for (const eng::Ref<Unit>& unit : lane->getEnemyUnits()) copy.push_back(unit.get());
    // Counted from the left, 420, 500 and 560 are struck; 590 is inside the burst but fourth.
    shell->stoneDamage(400, 600, copy, true);
    EXPECT_GT(loss(first), 0);
    EXPECT_GT(loss(second), 0);
    EXPECT_GT(loss(third), 0);
    EXPECT_EQ(loss(fourth), 0);
    EXPECT_EQ(loss(outside), 0);
    // Farthest first when the burst is an enemy's, counted from the right.
    fourth->hp = fourth->maxHp;
    first->hp = first->maxHp;
    // Counted from the right, 590, 560 and 500 are struck and 420 is the one left out. Only the
    // two units healed above tell the two orders apart.
    shell->stoneDamage(400, 600, copy, false);
    EXPECT_GT(loss(fourth), 0);
    EXPECT_EQ(loss(first), 0);

    // No unit: the fortress only when its attack x lies within the burst; a chariot's strikes harder.
    const int hp = enemyFort->getHp();
    // The two bursts bracket the fortress's attack x: it lies beyond the end of this one and
    // within the next.
    shell->stoneDamage(1300, 1449, {}, true);
    EXPECT_EQ(enemyFort->getHp(), hp);
    shell->stoneDamage(1350, 1550, {}, true);
    // An attack of 100, times 1.5 for a chariot.
    EXPECT_EQ(hp - enemyFort->getHp(), 150);
}

TEST_F(ProjectileTest, CannonBallFliesAndBurstsWhereItLands) {
    Unit* cannon = place(kChariot, 2, false, 300);
    cannon->requestedState = Unit::UNIT_STATE_NORMAL_ATTACK;
    Unit* target = place(kFootman, 0, true, 300 + static_cast<float>(cannon->range));
    // The ball needs a target to aim at, here one at the very end of the cannon's range.
    cannon->targets = {target};
    Projectile* shell = fire(cannon, false);
    eng::Ref<Projectile> held(shell);
    fly(shell, 1.0f / 60, 0.2f);
    EXPECT_EQ(loss(target), 0);  // not hit-tested in flight
    fly(shell, 1.0f / 60, 1.5f);
    EXPECT_TRUE(shell->finished);
    EXPECT_GT(loss(target), 0);
    // It need not land exactly on the target, only close enough for the burst to reach it.
    EXPECT_NEAR(shell->getPositionX(), target->getPositionX(), Projectile::BLAST_HALF_WIDTH);
    EXPECT_TRUE(missing.empty()) << missing.front();

    // A paused battle bursts harmlessly.
    target->hp = target->maxHp;
    // The state is changed before the shot is fired; the flight itself still runs, as the director
    // keeps stepping.
    game.setGameState(MainGame::GAME_STATE_PAUSED);
    fly(fire(cannon, false), 1.0f / 60, 1.5f);
    EXPECT_EQ(loss(target), 0);
}

TEST_F(ProjectileTest, WarChariotSkillFiresAFanOfThree) {
    Unit* chariot = place(kChariot, 0, false, 300);
    Projectile* middle = fire(chariot, true);
    ASSERT_EQ(lane->getProjectiles().size(), 3u);
    // The fan's side arrows are listed before the shot that made them.
    Projectile* upper = lane->getProjectiles().front();
    Projectile* lower = *std::next(lane->getProjectiles().begin());
    EXPECT_EQ(lane->getProjectiles().back(), middle);
    EXPECT_FLOAT_EQ(upper->getPositionY(), middle->getPositionY() + 5);
    EXPECT_FLOAT_EQ(lower->getPositionY(), middle->getPositionY() - 5);
    EXPECT_FLOAT_EQ(upper->getRotation(), -5);
    EXPECT_FLOAT_EQ(lower->getRotation(), 5);
    // Read while the shot is fresh; the side arrows are expected to fly just as far.
    const float range = static_cast<float>(middle->getFlyRange());
    run(0.6f);
    EXPECT_TRUE(middle->finished && upper->finished && lower->finished);
    // They start 10 apart and each drifts off by a twentieth of the range: a range of 600 would
    // end 10 + 2 * 30 = 70 apart.
    EXPECT_NEAR(upper->getPositionY() - lower->getPositionY(), 10 + 2 * range * 0.05f, 0.5f);
}

// A shot leaves from the kind's launch offset, raised for a boss, which is drawn larger.
TEST_F(ProjectileTest, ShotsLeaveFromTheLaunchPoint) {
    for (const bool boss : {false, true}) {
        SCOPED_TRACE(boss ? "boss" : "normal");
        Unit* musketeer = place(kShooter, 3, true, 900);
        musketeer->boss = boss;
        // A fixed size makes the launch point computable: half of it, 40 across and 50 up, goes
        // into the sums below.
        musketeer->setContentSize({80, 100});
        musketeer->requestedState = Unit::UNIT_STATE_SKILL_ATTACK;
        // Drops the shot of the round before, so that the front element is the new one.
        lane->getProjectiles().clear();
        musketeer->remoteAttack();
        ASSERT_EQ(lane->getProjectiles().size(), 1u);
        const Projectile* shot = lane->getProjectiles().front();
        EXPECT_TRUE(shot->isSkill());
        const eng::Vec2 o =
            Unit::UNIT_SKILL_ARROW_POSTION_OFFSET[static_cast<std::size_t>(musketeer->getSlot())];
        const float k = boss ? 1.6f : 1.0f;
        // An enemy fires to the left, so the offset is subtracted. Its fraction is cut off, and it
        // is not enlarged for a boss.
        EXPECT_FLOAT_EQ(shot->getPositionX(), 900 - (static_cast<float>(static_cast<int>(o.x)) + 40));
        // Only the height grows with a boss: half the body is 50 * 1.6 = 80, and the offset is
        // enlarged alike.
        EXPECT_FLOAT_EQ(shot->getPositionY(),
                        kLaneY + 50 * k + static_cast<float>(static_cast<int>(o.y)) * k);
    }
    game.setGameState(MainGame::GAME_STATE_SUCCESS);
    lane->getProjectiles().clear();
    // The units of both rounds are still listed, so there is a shooter that could fire.
    lane->getEnemyUnits().front()->remoteAttack();
    EXPECT_TRUE(lane->getProjectiles().empty());  // nothing once the battle is over
}

// A unit fires through the lane: the shot joins the lane's list, flies against the other side, and the
// lane drops it once it has landed. It lands even when the shooter has since been freed.
TEST_F(ProjectileTest, LaneFlightOutlivesTheShooter) {
    Unit* crossbow = place(kShooter, 0, false, 300);
    crossbow->requestedState = Unit::UNIT_STATE_NORMAL_ATTACK;
    Unit* victim = place(kFootman, 0, true, 500);
    crossbow->remoteAttack();
    ASSERT_EQ(lane->getProjectiles().size(), 1u);
    Projectile* shot = lane->getProjectiles().front();
    EXPECT_EQ(shot->getLocalZOrder(), Projectile::LANE_Z_ORDER);
    eng::WeakRef<Unit> gone(crossbow);
    // The list, the parent node and the release pool each may hold the shooter; all three have to
    // let go before the shot can be its last holder.
    lane->getMyUnits().clear();
    crossbow->removeFromParent();
    eng::ReleasePool::current().drain();
    EXPECT_NE(gone.get(), nullptr);  // held by its shot
    // At most 40 frames, so a shot that never lands fails the test instead of hanging it.
    for (int i = 0; i < 40 && !lane->getProjectiles().empty(); ++i) {
        director().mainLoop(kFrame);
        // Here the lane itself runs the hit test and drops the finished shot, the work that fly
        // and removeUsedProjectile do in the other tests.
        lane->onUpdate(kFrame);
    }
    EXPECT_TRUE(lane->getProjectiles().empty());
    EXPECT_GT(loss(victim), 0);
    // Releases still waiting in the pool would keep the shot, and with it the shooter, alive.
    eng::ReleasePool::current().drain();
    EXPECT_EQ(gone.get(), nullptr);  // and let go with it
}

}  // namespace

// Unit combat: the damage of blows with counters and criticals, reach and targeting, the state machine of
// walking, attacking and cooling down, fortress and gate blows, heals, death, and the blows that the rigs'
// frame events land.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/BattleLayer.h"
#include "battle/Fort.h"
#include "battle/Lane.h"
#include "battle/MainGame.h"
#include "battle/Unit.h"
#include "battle/UnitEventHelper.h"
#include "battle/WarpGate.h"
#include "data/Chapter.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteFrameCache.h"
#include "game/battle/LaneBattleFixture.h"
#include "menu/TheTrialLayer.h"

namespace {

constexpr int kFootman = Unit::UNIT_CAMP_FOOTMAN;
constexpr int kShooter = Unit::UNIT_CAMP_SHOOTER;
constexpr int kRider = Unit::UNIT_CAMP_RIDER;
constexpr int kChariot = Unit::UNIT_CAMP_CHARIOT;

/// One lane of a five-lane campaign stage on a running scene, with both fortresses, in a live battle.
class UnitCombatTest : public battletest::LaneBattleTest {
  protected:
    UnitCombatTest() : LaneBattleTest(kSheets) {}

    void TearDown() override {
        // Later tests expect neither the rigs nor the sheets loaded here.
        battletest::unloadRigs(rigs);
        LaneBattleTest::TearDown();
    }

    /// A level-1, 1-star lane unit standing with its front edge at `front`, never critical, in the lane's
    /// list of its side.
    Unit* place(int camp, int index, bool enemy, float front, float halfWidth = 30) {
        eng::Ref<Unit> unit(Unit::createUnit(camp, index, enemy, 1, 1, 0));
        unit->mode = 1;
        unit->halfWidth = halfWidth;
        const int range = unit->range;
        lane->createUnitInLane(enemy ? Lane::UNIT_TYPE_ENEMY : Lane::UNIT_TYPE_MINE, unit, false,
                               eng::Vec2{front, 150});
        unit->direction = enemy ? -1 : 1;
        unit->range = range;
        unit->criticalRate = 0;
        unit->setPositionX(front - static_cast<float>(unit->direction) * halfWidth);
        return unit;
    }
    /// A unit out of any lane, for the damage formula alone.
    static eng::Ref<Unit> loose(int camp, int index, bool enemy = false) {
        eng::Ref<Unit> unit(Unit::createUnit(camp, index, enemy, 1, 1, 0));
        unit->mode = 1;
        unit->criticalRate = 0;
        unit->direction = enemy ? -1 : 1;
        return unit;
    }
    static int lossOf(Unit& victim, const std::function<void()>& blow) {
        const int before = victim.hp;
        blow();
        return before - victim.hp;
    }

    static constexpr const char* kSheets[] = {"Game/Fort/fort_resource.plist",
                                              "UnitArmature/Debuff_BeAttacked.plist"};

    void loadRig(int camp, int index) { battletest::loadRig(camp, index, rigs); }

    std::vector<std::string> rigs;
};

TEST_F(UnitCombatTest, SwordsmanWorkedCase) {
    const auto swordsman = loose(kFootman, 0);
    ASSERT_EQ(swordsman->attack, 40);
    swordsman->requestedState = Unit::UNIT_STATE_NORMAL_ATTACK;

    const auto shooter = loose(kShooter, 0, true);
    shooter->defence = 5;
    shooter->maxHp = shooter->hp = 10000;
    EXPECT_EQ(lossOf(*shooter, [&] { shooter->beAttacked(swordsman.get(), false); }), 49);
    EXPECT_FALSE(shooter->lastHitCritical);
    swordsman->criticalRate = 1.01f;  // every roll is critical
    EXPECT_EQ(lossOf(*shooter, [&] { shooter->beAttacked(swordsman.get(), false); }), 103);
    EXPECT_TRUE(shooter->lastHitCritical);
    swordsman->criticalRate = 0;

    const auto footman = loose(kFootman, 0, true);
    ASSERT_EQ(footman->defence, 10);
    footman->maxHp = footman->hp = 10000;
    EXPECT_EQ(lossOf(*footman, [&] { footman->beAttacked(swordsman.get(), false); }), 26);

    const int fortHp = enemyFort->getHp();
    swordsman->attackFort();
    EXPECT_EQ(fortHp - enemyFort->getHp(), 36);
    EXPECT_EQ(enemyFort->getLastAttacker(), swordsman.get());

    const auto pikeman = loose(kFootman, 2);
    EXPECT_EQ(lossOf(*footman, [&] { footman->beAttacked(pikeman.get(), true); }), 26);
}

TEST_F(UnitCombatTest, DamageFormulaCountersCriticalsAndFloor) {
    struct Case {
        const char* what;
        int attackerCamp, victimCamp;
        int attack;
        float hitFactor, critical;
        int defence;
        int damage;
    };
    const Case cases[] = {
        {"critical counter hit", kRider, kFootman, 100, 1.0f, 1.01f, 50, 250},
        {"two-thirds floor", kFootman, kFootman, 40, 1.0f, 0, 30, 26},
        {"chariots counter nobody", kChariot, kFootman, 100, 1.0f, 0, 0, 100},
        {"countered attacker gets no bonus", kFootman, kRider, 100, 1.0f, 0, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto attacker = loose(c.attackerCamp, 0);
        attacker->attack = c.attack;
        attacker->hitFactor = c.hitFactor;
        attacker->criticalRate = c.critical;
        const auto victim = loose(c.victimCamp, 0, true);
        victim->defence = c.defence;
        victim->maxHp = victim->hp = 10000;
        EXPECT_EQ(lossOf(*victim, [&] { victim->beAttacked(attacker.get(), false); }), c.damage);
    }
}

TEST_F(UnitCombatTest, CriticalRateOfATenthHitsNinePercent) {
    const auto attacker = loose(kFootman, 0);
    attacker->criticalRate = 0.1f;
    attacker->attack = 10;
    attacker->hitFactor = 1.0f;
    const auto victim = loose(kChariot, 0, true);
    victim->defence = 0;
    int criticals = 0;
    constexpr int kBlows = 20000;
    for (int i = 0; i < kBlows; ++i) {
        victim->maxHp = victim->hp = 1000;
        victim->beAttacked(attacker.get(), false);
        criticals += victim->lastHitCritical ? 1 : 0;
    }
    // Rolls 1 .. 9 of 100 are critical; 10 is not.
    EXPECT_NEAR(static_cast<float>(criticals) / kBlows, 0.09f, 0.01f);
}

TEST_F(UnitCombatTest, SiegeRamAndSkillBlowsOnTheFortress) {
    Unit* ram = place(kChariot, 5, false, 1400);
    ram->attack = 100;
    ram->hitFactor = 1.5f;
    ram->requestedState = Unit::UNIT_STATE_NORMAL_ATTACK;
    int before = enemyFort->getHp();
    ram->attackFort();
    EXPECT_EQ(before - enemyFort->getHp(), 225);

    Unit* enemy = place(kFootman, 0, true, 200);
    enemy->requestedState = Unit::UNIT_STATE_SKILL_ATTACK;
    before = myFort->getHp();
    enemy->attackFort();
    EXPECT_EQ(before - myFort->getHp(), enemy->skillAttack);
    EXPECT_EQ(myFort->getLastAttacker(), enemy);
    // The record goes with the unit.
    enemy->beAttacked(enemy->hp + 10, false, 0);
    EXPECT_EQ(myFort->getLastAttacker(), nullptr);
}

TEST_F(UnitCombatTest, ReachBetweenFrontEdges) {
    Unit* mine = place(kFootman, 0, false, 500);
    mine->range = 20;
    struct Case {
        float enemyFront;
        bool inRange;
    };
    const Case cases[] = {{520, true}, {521, false}, {500, true}, {420, true}, {400, true}, {399, false}};
    Unit* enemy = place(kFootman, 0, true, 520);
    for (const Case& c : cases) {
        enemy->setPositionX(c.enemyFront + enemy->halfWidth);
        EXPECT_EQ(mine->isUnitInAttackRange(enemy, 0), c.inRange) << c.enemyFront;
    }
    enemy->setPositionX(530 + enemy->halfWidth);
    EXPECT_TRUE(mine->isUnitInAttackRange(enemy, 10));

    // Out of lane, only an enemy ahead of the front edge can be hit.
    mine->setPositionX(1600);  // front edge 1630
    enemy->setPositionX(1640 + enemy->halfWidth);
    EXPECT_TRUE(mine->isUnitInAttackRange(enemy, 0));
    enemy->setPositionX(1620 + enemy->halfWidth);
    EXPECT_FALSE(mine->isUnitInAttackRange(enemy, 0));
    mine->setPositionX(1500);  // in lane, the same overlap is a hit
    enemy->setPositionX(1520 + enemy->halfWidth);
    EXPECT_TRUE(mine->isUnitInAttackRange(enemy, 0));

    enemy->requestedState = Unit::UNIT_STATE_DEAD;
    enemy->setPositionX(1610 + enemy->halfWidth);
    EXPECT_FALSE(mine->isUnitInAttackRange(enemy, 0));
}

TEST_F(UnitCombatTest, FortressReachedJustShortOfTheRange) {
    Unit* mine = place(kFootman, 0, false, 1440);
    mine->range = 30;
    EXPECT_TRUE(mine->shouldAttackFort());  // 10 < 30 - 19
    mine->setPositionX(1439 - mine->halfWidth);
    EXPECT_FALSE(mine->shouldAttackFort());
    mine->setPositionX(1439.5f - mine->halfWidth);  // a walking step's fraction: the edge counts as 1439
    EXPECT_FALSE(mine->shouldAttackFort());
    mine->setPositionX(1500);
    EXPECT_TRUE(mine->shouldAttackFort());  // at or past the line

    Unit* enemy = place(kFootman, 0, true, 160);
    enemy->range = 30;
    EXPECT_TRUE(enemy->shouldAttackFort());
    enemy->setPositionX(161 + enemy->halfWidth);
    EXPECT_FALSE(enemy->shouldAttackFort());

    setMode(MainGame::PVE_TYPE_DEFENSE);
    mine->setPositionX(1500);
    EXPECT_FALSE(mine->shouldAttackFort());  // no enemy fortress to strike in a defence stage
}

TEST_F(UnitCombatTest, NearestSortIsStableAndTakesTheFirst) {
    Unit* mine = place(kFootman, 0, false, 500);
    Unit* far = place(kFootman, 0, true, 700);
    Unit* a = place(kFootman, 0, true, 600);
    Unit* b = place(kFootman, 0, true, 600);
    Unit* behind = place(kFootman, 0, true, 300);  // has walked past the player's unit
    EXPECT_EQ(mine->getNearestUnit(), behind);
    std::vector<Unit*> order;
    for (const auto& unit : lane->getEnemyUnits()) order.push_back(unit.get());
    EXPECT_EQ(order, (std::vector<Unit*>{behind, a, b, far}));
    // Outside gate stages that unit is the target, and out of reach.
    EXPECT_FALSE(mine->findAttackTarget());
    EXPECT_TRUE(mine->targets.empty());

    // An enemy sorts the player's units by their right edge, nearest first.
    Unit* second = place(kFootman, 0, false, 500);
    EXPECT_EQ(a->getNearestUnit(), mine);
    EXPECT_EQ(lane->getMyUnits().back().get(), second);

    // A gate stage skips units more than 100 behind.
    setMode(MainGame::PVE_TYPE_WARP_GATE);
    EXPECT_EQ(mine->getNearestUnit(), a);
    mine->range = 100;
    ASSERT_TRUE(mine->findAttackTarget());
    ASSERT_EQ(mine->targets.size(), 1u);
    EXPECT_EQ(mine->targets.front().get(), a);
}

TEST_F(UnitCombatTest, NearestFollowsEveryChangeSinceTheLastLook) {
    // The player's units look at the enemies nearest their right end first; equals keep their lane order.
    const auto stableOrder = [this] {
        std::vector<Unit*> order;
        for (const auto& unit : lane->getEnemyUnits()) order.push_back(unit.get());
        std::stable_sort(order.begin(), order.end(),
                         [](const Unit* a, const Unit* b) { return a->frontEdge() < b->frontEdge(); });
        return order;
    };
    const auto listed = [this] {
        std::vector<Unit*> order;
        for (const auto& unit : lane->getEnemyUnits()) order.push_back(unit.get());
        return order;
    };
    Unit* mine = place(kFootman, 0, false, 500);
    Unit* a = place(kFootman, 0, true, 600);
    Unit* b = place(kFootman, 0, true, 650);
    EXPECT_EQ(mine->getNearestUnit(), a);
    EXPECT_EQ(mine->getNearestUnit(), a);
    b->setPositionX(b->getPositionX() - 100);  // walked past a
    EXPECT_EQ(mine->getNearestUnit(), b);
    Unit* raised = place(kFootman, 0, true, 520);
    EXPECT_EQ(mine->getNearestUnit(), raised);

    // Far out of order (raised in reverse, in equal pairs) and then nearly in order again (a few steps).
    for (int i = 0; i < 14; ++i) place(kFootman, 0, true, 1400 - 40 * static_cast<float>(i / 2));
    std::vector<Unit*> expected = stableOrder();
    EXPECT_EQ(mine->getNearestUnit(), expected.front());
    EXPECT_EQ(listed(), expected);
    Unit* third = listed()[2];
    Unit* tenth = listed()[9];
    third->setPositionX(third->getPositionX() + 90);
    tenth->setPositionX(tenth->getPositionX() - 40);
    expected = stableOrder();
    EXPECT_EQ(mine->getNearestUnit(), expected.front());
    EXPECT_EQ(listed(), expected);

    // The fortress check puts the player's units in x order, which an enemy's look then corrects.
    Unit* narrow = place(kFootman, 0, false, 485, 5);  // x 480; the first unit stands at x 470, edge 500
    EXPECT_EQ(a->getNearestUnit(), mine);
    ASSERT_EQ(lane->getMyUnitNearEnemyFort(), nullptr);
    EXPECT_EQ(lane->getMyUnits().front().get(), narrow);
    EXPECT_EQ(a->getNearestUnit(), mine);
}

TEST_F(UnitCombatTest, WarpGateShieldsUnitsBeyondItAndTakesTheBlows) {
    setMode(MainGame::PVE_TYPE_WARP_GATE);
    WarpGate* gate = WarpGate::create();
    ASSERT_NE(gate, nullptr);
    lane->createWrapGate(gate);
    gate->setLane(lane);
    gate->setPositionX(600);
    Unit* mine = place(kFootman, 0, false, 560);
    mine->range = 60;
    Unit* beyond = place(kFootman, 0, true, 610);
    EXPECT_FALSE(mine->findAttackTarget());
    EXPECT_TRUE(mine->shouldAttackWarpGate());
    mine->setPositionX(600 - mine->halfWidth);
    EXPECT_FALSE(mine->shouldAttackWarpGate());  // its front is at the gate
    mine->setPositionX(560 - mine->halfWidth);

    mine->updateUnitState(1.0f / 60);
    EXPECT_TRUE(mine->attackingGate);
    EXPECT_FALSE(mine->attackingFort);
    mine->requestedState = Unit::UNIT_STATE_NORMAL_ATTACK;
    const int before = gate->getHp();
    mine->normalATK();
    EXPECT_EQ(before - gate->getHp(), static_cast<int>(static_cast<float>(mine->attack) * mine->hitFactor));

    // Another blow destroys the gate; this attack's blow then does nothing.
    gate->beAttacked(gate->getHp());
    EXPECT_TRUE(gate->isDestroyed());
    const int hpAfter = gate->getHp();
    mine->normalATK();
    EXPECT_EQ(gate->getHp(), hpAfter);
    lane->setWarpGate(nullptr);
    mine->normalATK();  // no gate at all
    EXPECT_EQ(beyond->hp, beyond->maxHp);
}

TEST_F(UnitCombatTest, WalkAttackCooldownCycle) {
    constexpr float dt = 1.0f / 60;
    Unit* mine = place(kFootman, 0, false, 500);
    mine->skillChance = 0;  // always the normal attack
    mine->speed = 60;
    mine->attackCooldown = 0.5f;

    // Nothing in reach: it walks, one second a step at most 1/15 s long.
    mine->updateUnitState(dt);
    EXPECT_EQ(mine->requestedState, Unit::UNIT_STATE_WALK);
    EXPECT_EQ(mine->shownState, Unit::UNIT_STATE_WALK);
    const float x = mine->getPositionX();
    mine->updateUnitState(0.5f);
    EXPECT_FLOAT_EQ(mine->getPositionX(), x + 60.0f / 15);

    // An enemy within reach: the attack begins.
    Unit* enemy = place(kFootman, 0, true, mine->frontEdge() + 10);
    enemy->requestedState = Unit::UNIT_STATE_IDLE;
    mine->updateUnitState(dt);
    EXPECT_EQ(mine->requestedState, Unit::UNIT_STATE_NORMAL_ATTACK);
    EXPECT_EQ(mine->shownState, Unit::UNIT_STATE_NORMAL_ATTACK);
    EXPECT_FALSE(mine->ready);
    ASSERT_EQ(mine->targets.size(), 1u);
    EXPECT_EQ(mine->targets.front().get(), enemy);

    // The enemy vanishes from reach mid-attack: the animation plays on.
    enemy->setPositionX(1000);
    mine->updateUnitState(dt);
    EXPECT_EQ(mine->shownState, Unit::UNIT_STATE_NORMAL_ATTACK);

    // The loop ends: ready, cooling down from 0, the streak counted.
    mine->animationEvent(mine->body, static_cast<int>(eng::MovementEventType::LoopComplete), "normal_attack");
    EXPECT_TRUE(mine->ready);
    EXPECT_TRUE(mine->coolingDown);
    EXPECT_EQ(mine->normalAttackStreak, 1);

    // Walking on: the cooldown stands still.
    mine->updateUnitState(0.4f);
    EXPECT_EQ(mine->requestedState, Unit::UNIT_STATE_WALK);
    EXPECT_FLOAT_EQ(mine->cooldownElapsed, 0);

    // Back in reach, it idles through the cooldown, then attacks again.
    enemy->setPositionX(mine->frontEdge() + 10 + enemy->halfWidth);
    mine->updateUnitState(0.3f);
    EXPECT_EQ(mine->requestedState, Unit::UNIT_STATE_IDLE);
    EXPECT_TRUE(mine->coolingDown);
    mine->updateUnitState(0.3f);
    EXPECT_FALSE(mine->coolingDown);
    mine->updateUnitState(dt);
    EXPECT_EQ(mine->requestedState, Unit::UNIT_STATE_NORMAL_ATTACK);

    // A skill loop resets the streak.
    mine->animationEvent(mine->body, static_cast<int>(eng::MovementEventType::LoopComplete), "skill_attack");
    EXPECT_EQ(mine->normalAttackStreak, 0);
}

TEST_F(UnitCombatTest, SkillChanceAndStunAndDragon) {
    Unit* mine = place(kFootman, 0, false, 500);
    place(kFootman, 0, true, 510);
    mine->skillChance = 100;
    mine->updateUnitState(1.0f / 60);
    EXPECT_EQ(mine->requestedState, Unit::UNIT_STATE_SKILL_ATTACK);
    // Under way, no new roll.
    mine->skillChance = 0;
    mine->setAttackState();
    EXPECT_EQ(mine->requestedState, Unit::UNIT_STATE_SKILL_ATTACK);

    Unit* stunned = place(kFootman, 0, false, 505);
    stunned->gainDebuff(Unit::UNIT_DEBUFF_STUN);
    stunned->updateUnitState(1.0f / 60);
    EXPECT_EQ(stunned->requestedState, Unit::UNIT_STATE_IDLE);
    EXPECT_TRUE(stunned->ready);

    Unit* dragon = place(kRider, 6, false, 500);
    dragon->skillChance = 0;
    dragon->updateUnitState(1.0f / 60);
    EXPECT_EQ(dragon->requestedState, Unit::UNIT_STATE_SKILL_ATTACK);
}

TEST_F(UnitCombatTest, KnightSkillKnocksLaneUnitsBackButNotArenaUnits) {
    const eng::Ref<Unit> knight = loose(kRider, 1);
    Unit* victim = place(kFootman, 0, true, 600);
    const float start = victim->getPositionX();
    victim->beAttacked(knight.get(), true);
    run(0.3f);
    // An enemy faces left, so it is pushed 30 to the right.
    EXPECT_FLOAT_EQ(victim->getPositionX(), start + 30);

    Unit* arenaVictim = place(kFootman, 0, true, 800);
    arenaVictim->arena = true;
    const float arenaStart = arenaVictim->getPositionX();
    arenaVictim->beAttacked(knight.get(), true);
    run(0.3f);
    EXPECT_FLOAT_EQ(arenaVictim->getPositionX(), arenaStart);
}

TEST_F(UnitCombatTest, DragonSkillBurnsUpToThreeWithinReach) {
    Unit* dragon = place(kRider, 6, false, 500);
    dragon->range = 50;
    std::vector<Unit*> enemies;
    for (float front : {520.f, 560.f, 600.f, 640.f, 690.f}) {
        enemies.push_back(place(kChariot, 0, true, front));
        enemies.back()->maxHp = enemies.back()->hp = 100000;
    }
    dragon->requestedState = Unit::UNIT_STATE_SKILL_ATTACK;
    dragon->skillATK();
    std::vector<bool> hit;
    for (Unit* enemy : enemies) hit.push_back(enemy->hp < enemy->maxHp);
    EXPECT_EQ(hit, (std::vector<bool>{true, true, true, false, false}));
}

TEST_F(UnitCombatTest, FreedTargetIsNotHit) {
    Unit* mine = place(kFootman, 0, false, 500);
    {
        eng::Ref<Unit> target(Unit::createUnit(kFootman, 0, true, 1, 1, 0));
        mine->targets.emplace_back(target.get());
        mine->requestedState = Unit::UNIT_STATE_NORMAL_ATTACK;
        eng::ReleasePool::current().drain();
        EXPECT_EQ(mine->targets.front().get(), target.get());
    }
    // The target is gone before the blow lands.
    EXPECT_EQ(mine->targets.front().get(), nullptr);
    mine->normalATK();
    mine->skillATK();

    // The monk's heal target dies before the heal: it is not healed.
    Unit* monk = place(kFootman, 3, false, 400);
    Unit* patient = place(kFootman, 0, false, 410);
    patient->hp = 10;
    monk->targets = {eng::WeakRef<Unit>(patient)};
    patient->beAttacked(20, false, 0);
    ASSERT_EQ(patient->requestedState, Unit::UNIT_STATE_DEAD);
    monk->requestedState = Unit::UNIT_STATE_SKILL_ATTACK;
    monk->skillATK();
    EXPECT_EQ(patient->hp, 0);
}

TEST_F(UnitCombatTest, MonkHealsTheMostWoundedNearby) {
    Unit* monk = place(kFootman, 3, false, 400);
    ASSERT_LT(monk->skillAttack, 0);
    monk->range = 100;
    Unit* scratched = place(kShooter, 0, false, 450);
    Unit* wounded = place(kShooter, 0, false, 420);
    Unit* farAway = place(kShooter, 0, false, 800);
    scratched->hp = scratched->maxHp - 1;
    wounded->hp = wounded->maxHp / 2;
    farAway->hp = 1;
    monk->skillChance = 100;
    monk->setAttackState();
    ASSERT_EQ(monk->targets.size(), 1u);
    EXPECT_EQ(monk->targets.front().get(), wounded);
    const int before = wounded->hp;
    monk->skillATK();
    EXPECT_EQ(wounded->hp, before - monk->skillAttack);

    // A heal never overfills.
    monk->targets = {eng::WeakRef<Unit>(scratched)};
    monk->skillATK();
    EXPECT_EQ(scratched->hp, scratched->maxHp);

    // A unit fallen this frame, still listed, is passed over for the living.
    Unit* fallen = place(kShooter, 0, false, 430);
    fallen->beAttacked(fallen->hp, false, 0);
    ASSERT_EQ(fallen->requestedState, Unit::UNIT_STATE_DEAD);
    monk->ready = monk->mayChooseAttack = true;
    monk->setAttackState();
    ASSERT_EQ(monk->targets.size(), 1u);
    EXPECT_EQ(monk->targets.front().get(), wounded);
}

TEST_F(UnitCombatTest, DeathBookkeepingRunsOnce) {
    eng::Ref<Unit> prototype(Unit::createUnit(kFootman, 0, false, 1, 1, 0));
    prototype->livingUnits = 2;
    Unit* mine = place(kFootman, 0, false, 500);
    mine->prototype = prototype.get();
    mine->beAttacked(mine->hp, false, 0);
    EXPECT_EQ(mine->requestedState, Unit::UNIT_STATE_DEAD);
    EXPECT_EQ(mine->shownState, Unit::UNIT_STATE_DEAD);
    EXPECT_EQ(mine->hp, 0);
    EXPECT_EQ(prototype->livingUnits, 1);
    mine->beAttacked(10, false, 0);
    mine->unitIsDead();
    EXPECT_EQ(prototype->livingUnits, 1);

    // A defence stage: walking off the field counts as dying, once; only the requested state is set.
    setMode(MainGame::PVE_TYPE_DEFENSE);
    Unit* runner = place(kFootman, 0, false, 1700);
    runner->prototype = prototype.get();
    runner->setPositionX(1751);
    runner->updateUnitState(1.0f / 60);
    runner->updateUnitState(1.0f / 60);
    EXPECT_EQ(runner->requestedState, Unit::UNIT_STATE_DEAD);
    EXPECT_NE(runner->shownState, Unit::UNIT_STATE_DEAD);
    EXPECT_EQ(prototype->livingUnits, 0);
}

TEST_F(UnitCombatTest, RangedKinds) {
    struct Case {
        int camp, index;
        bool ranged;
    };
    const Case cases[] = {{kFootman, 0, false}, {kFootman, 3, true}, {kShooter, 0, true}, {kShooter, 5, true},
                          {kRider, 0, false},   {kRider, 2, true},   {kRider, 3, true},   {kRider, 4, false},
                          {kRider, 6, false},   {kChariot, 0, true}, {kChariot, 5, false}};
    for (const Case& c : cases)
        EXPECT_EQ(loose(c.camp, c.index)->isRemoteAttackUnit(), c.ranged) << c.camp << "/" << c.index;
    const auto camel = loose(kRider, 4);
    camel->requestedState = Unit::UNIT_STATE_SKILL_ATTACK;
    EXPECT_TRUE(camel->isRemoteAttackUnit());
}

/// The lane's battle, with the real rigs loaded: their frame events land the blows.
TEST_F(UnitCombatTest, RigEventsLandBlowsPerKind) {
    struct Case {
        const char* what;
        int camp, index;
        int normalBlows, skillBlows;
    };
    const Case cases[] = {
        {"swordsman", kFootman, 0, 1, 1},  {"pikeman", kFootman, 2, 1, 3},   {"samurai", kFootman, 4, 1, 3},
        {"war elephant", kRider, 5, 1, 1}, {"siege ram", kChariot, 5, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadRig(c.camp, c.index);
        // The previous kind's units die and leave the lists.
        for (Lane::UnitList* list : {&lane->getEnemyUnits(), &lane->getMyUnits()}) {
            for (const auto& entry : *list) entry->beAttacked(entry->hp, false, 0);
            lane->removeDeadUnits(*list);
        }

        Unit* unit = place(c.camp, c.index, false, 500);
        unit->loadUnitArmature(false);
        ASSERT_TRUE(unit->body && unit->body->getArmatureData());
        unit->setPositionX(500 - unit->halfWidth);
        unit->range = 40;
        Unit* victim = place(kChariot, 0, true, 510);
        victim->maxHp = victim->hp = 1000000;
        victim->defence = 0;

        for (int skill = 0; skill < 2; ++skill) {
            unit->skillChance = skill ? 100 : 0;
            unit->ready = true;
            unit->mayChooseAttack = true;
            unit->coolingDown = false;
            int blows = 0, last = victim->hp;
            // One attack, from its choice to the end of its loop.
            unit->updateUnitState(kFrame);
            ASSERT_EQ(unit->shownState,
                      skill ? Unit::UNIT_STATE_SKILL_ATTACK : Unit::UNIT_STATE_NORMAL_ATTACK);
            for (int f = 0; f < 600 && !unit->ready; ++f) {
                frames(1);
                if (victim->hp != last) {
                    ++blows;
                    last = victim->hp;
                }
            }
            EXPECT_TRUE(unit->ready) << "the attack loop ends";
            EXPECT_EQ(blows, skill ? c.skillBlows : c.normalBlows) << (skill ? "skill" : "normal");
        }
    }
    EXPECT_TRUE(missing.empty()) << missing.front();
}

TEST_F(UnitCombatTest, DisplayUnitsDealNoDamage) {
    Unit* mine = place(kFootman, 0, false, 500);
    Unit* enemy = place(kFootman, 0, true, 510);
    mine->targets = {eng::WeakRef<Unit>(enemy)};
    mine->requestedState = Unit::UNIT_STATE_NORMAL_ATTACK;
    mine->mode = 0;
    mine->frameEvent(nullptr, "normalATKDamage", 0, 0);
    EXPECT_EQ(enemy->hp, enemy->maxHp);
    mine->mode = 1;
    mine->frameEvent(nullptr, "hit_normalATKDamage_1", 0, 0);
    EXPECT_LT(enemy->hp, enemy->maxHp);
}

}  // namespace

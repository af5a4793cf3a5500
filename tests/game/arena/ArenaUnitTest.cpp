// What an arena unit does with its turn and with what it is dealt.
#include <string>
#include <vector>

#include "arena/PvPLayer.h"
#include "battle/Projectile.h"
#include "battle/Unit.h"
#include "data/Card.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "game/arena/ArenaFixture.h"

namespace {

/// Attacks until the unit has chosen its skill (the choice is random), the run just begun.
void attackWithSkill(Unit* attacker, Unit* target) {
    // Each try cancels the attack of the one before, so that rejected attacks do not pile up as
    // running actions. On success the function returns before any time has run, and the caller
    // must run the clock to see the skill land.
    for (int tries = 0; tries < 200; ++tries) {
        attacker->stopAllActions();
        attacker->attackUnitInPvP(target);
        if (attacker->requestedState == Unit::UNIT_STATE_SKILL_ATTACK)
            return;
    }
    ADD_FAILURE() << "no skill chosen";
}

// Undoes what a hit or a debuff left behind, so that the next check starts from full health. A
// debuffType of -1 means no debuff, the value the poison test also finds after the last turn.
void restore(Unit* unit) {
    unit->clearCurrentDebuffEffect();
    unit->debuffType = -1;
    unit->hp = unit->maxHp;
}

}  // namespace

TEST_F(ArenaTest, AmountsCountTwiceAndHealsStopAtTheMaximum) {
    PvPLayer* arena = loadArena({{0, 0, 10, 1, 1}}, {{0, 0, 10, 1, 1}});
    ASSERT_TRUE(arena);
    Unit* unit = arena->getEnemySlots()[0];
    struct Case {
        int hp, maxHp, amount, expected;
    };
    // A positive amount wounds and a negative one heals, each counted twice: 500 - 2 × 30 = 440
    // and 100 + 2 × 89 = 278. Zero still costs 2, as an amount of 1 would, and 300 + 178 = 478 is
    // cut to the maximum of 400.
    for (const Case& c : {Case{500, 500, 30, 440}, Case{500, 500, 0, 498}, Case{100, 400, -89, 278},
                          Case{300, 400, -89, 400}}) {
        unit->maxHp = c.maxHp;
        unit->hp = c.hp;
        unit->beAttackedInPVP(c.amount, false, false);
        EXPECT_EQ(unit->hp, c.expected) << c.amount << " on " << c.hp;
    }
    EXPECT_NE(unit->requestedState, Unit::UNIT_STATE_DEAD);
}

TEST_F(ArenaTest, KilledUnitStaysDeadInItsSlotAndFades) {
    PvPLayer* arena = loadArena({{0, 0, 10, 1, 1}}, {{0, 0, 10, 1, 1}});
    ASSERT_TRUE(arena);
    Unit* unit = arena->getEnemySlots()[0];
    unit->hp = 10;
    // The amount counts twice, so 5 takes exactly the 10 points left: reaching zero is already
    // death.
    unit->beAttackedInPVP(5, false, false);
    EXPECT_EQ(unit->hp, 0);
    EXPECT_EQ(unit->requestedState, Unit::UNIT_STATE_DEAD);
    EXPECT_EQ(unit->body->getAnimation()->getCurrentMovementID(), "die");
    // The dead unit keeps its slot, so code that walks the slots meets it and has to look at its
    // state.
    EXPECT_EQ(arena->getEnemySlots()[0], unit);
    // The unit must still be visible after 1 second and hidden after 2.5, which leaves the fade
    // room to end anywhere between.
    run(1);
    EXPECT_TRUE(unit->isVisible());
    run(1.5f);
    EXPECT_FALSE(unit->isVisible());
}

TEST_F(ArenaTest, PoisonTakesATenthAtTheEndOfEachOfThreeTurnsThenEnds) {
    PvPLayer* arena = loadArena({{0, 0, 10, 1, 1}}, {{0, 0, 10, 1, 1}});
    ASSERT_TRUE(arena);
    arena->setGameState(PvPLayer::GAME_STATE_FIGHTING);
    Unit* unit = arena->getOwnSlots()[0];
    unit->maxHp = unit->hp = 1000;
    unit->gainDebuff(Unit::UNIT_DEBUFF_POISON);
    // The tenth is of the maximum, not of what is left: a tenth of the rest would give 810 on the
    // second turn. The fourth turn takes nothing.
    for (const int expected : {900, 800, 700, 700}) {
        unit->endTurnInPvP();
        EXPECT_EQ(unit->hp, expected);
    }
    EXPECT_EQ(unit->debuffType, -1);
}

TEST_F(ArenaTest, FrozenUnitDoesNotFlinchAndAttacksNot) {
    PvPLayer* arena = loadArena({{0, 0, 10, 1, 1}}, {{0, 0, 10, 1, 1}});
    ASSERT_TRUE(arena);
    Unit* unit = arena->getOwnSlots()[0];
    unit->gainDebuff(Unit::UNIT_DEBUFF_ICE);
    unit->beAttackedInPVP(5, false, false);
    EXPECT_NE(unit->body->getAnimation()->getCurrentMovementID(), "be_attacked");
    unit->attackUnitInPvP(arena->getEnemySlots()[0]);
    // A frozen unit's attack call starts no action at all, not even the run towards the target.
    EXPECT_EQ(unit->getNumberOfRunningActions(), 0U);
    restore(unit);
    // The same hit on the thawed unit does play the flinch, which shows that the ice alone held it
    // back above.
    unit->beAttackedInPVP(5, false, false);
    EXPECT_EQ(unit->body->getAnimation()->getCurrentMovementID(), "be_attacked");
}

TEST_F(ArenaTest, CrossbowSkillBoltPoisonsEvenTheTargetItKills) {
    PvPLayer* arena = loadArena({{1, 0, 10, 1, 1}}, {{0, 0, 10, 1, 1}});
    ASSERT_TRUE(arena);
    arena->setGameState(PvPLayer::GAME_STATE_WON);
    Unit* bowman = arena->getOwnSlots()[0];
    Unit* victim = arena->getEnemySlots()[0];
    // One point of health makes any strike deadly, so the poison has to be applied to a unit that
    // the same bolt kills.
    victim->hp = 1;
    attackWithSkill(bowman, victim);
    run(4);
    EXPECT_EQ(victim->requestedState, Unit::UNIT_STATE_DEAD);
    EXPECT_EQ(victim->debuffType, Unit::UNIT_DEBUFF_POISON);
}

TEST_F(ArenaTest, MeleeRunsToTenApartAndThePikemanEightyFarther) {
    PvPLayer* arena = loadArena({{0, 0, 10, 1, 1}, {0, 2, 10, 1, 2}}, {{0, 0, 10, 1, 1}, {0, 0, 10, 1, 2}});
    ASSERT_TRUE(arena);
    arena->setGameState(PvPLayer::GAME_STATE_WON);
    for (const int slot : {0, 1}) {
        Unit* attacker = arena->getOwnSlots()[static_cast<std::size_t>(slot)];
        Unit* target = arena->getEnemySlots()[static_cast<std::size_t>(slot)];
        // The pikeman is kind (0, 2) in the second slot. He stops 80 points farther off than the
        // plain unit in the first, whose gap is both half widths plus 10.
        const float extra = slot == 1 ? 80.0f : 0.0f;
        attacker->attackUnitInPvP(target);
        run(0.15f);
        EXPECT_NEAR(target->getPositionX() - attacker->getPositionX(),
                    attacker->halfWidth + 10 + target->halfWidth + extra, 0.5f)
            << slot;
    }
}

TEST_F(ArenaTest, EveryKindsSkillStrikesItsTargetOrHealsItsSide) {
    PvPLayer* arena = loadArena({{0, 0, 10, 1, 1}}, {{2, 5, 60, 5, 1}});
    ASSERT_TRUE(arena);
    arena->setGameState(PvPLayer::GAME_STATE_WON);
    Unit* target = arena->getEnemySlots()[0];
    Unit* ally = arena->getOwnSlots()[0];
    for (int camp = 0; camp < Unit::kCampCount; ++camp) {
        for (int index = 0; index < Unit::kKindsPerCamp; ++index) {
            // Not every pair of camp and index names a kind, so the gaps are skipped before the
            // armature table is read.
            if (!Unit::isValidKind(camp, index))
                continue;
            const std::string file =
                std::string(Unit::ARMATURE_FILE[Unit::slotOf(camp, index)]) + ".ExportJson";
            ASSERT_TRUE(eng::ArmatureDataManager::getInstance().addArmatureFileInfo(file)) << file;
            eng::Ref<Card> card = Card::createMyCard(camp, index, 10, 1);
            Unit* attacker = card->createUnitInPvP(nullptr);
            ASSERT_TRUE(attacker);
            // Only one own card was loaded, so the second slot's position is free. The attacker is
            // just a child of the arena and is not entered in its slots.
            attacker->setPosition(arena->getOwnSlotPositions()[1]);
            arena->addChild(attacker);
            restore(target);
            restore(ally);
            // Heals stop at the maximum, so a heal on a unit at full health would not show. Half
            // health leaves room for it.
            ally->hp = ally->maxHp / 2;
            const int allyBefore = ally->hp;
            attackWithSkill(attacker, target);
            run(5);
            const bool monk = camp == Unit::UNIT_CAMP_FOOTMAN && index == 3;
            if (monk)
                EXPECT_GT(ally->hp, allyBefore) << "the monk heals";
            else
                EXPECT_LT(target->hp, target->maxHp)
                    << attacker->getUnitName() << " (" << camp << ", " << index << ")";
            // Removed before the next kind takes the same position, so one attacker at a time
            // stands there.
            attacker->removeFromParent();
        }
    }
}

TEST_F(ArenaTest, WarChariotFanLeavesOnlyAfterItsSideArrowsStrike) {
    PvPLayer* arena = loadArena({{3, 0, 10, 1, 1}}, {{2, 5, 60, 5, 1}});
    ASSERT_TRUE(arena);
    arena->setGameState(PvPLayer::GAME_STATE_WON);
    Unit* chariot = arena->getOwnSlots()[0];
    Unit* target = arena->getEnemySlots()[0];
    // A wide body fires from near the target, so the fan arrives before its side arrows do.
    chariot->setContentSize({600, chariot->getContentSize().height});
    attackWithSkill(chariot, target);
    // The reference keeps the fan alive after it leaves the arena, so its parent and its count of
    // side arrows can still be read at the end.
    eng::Ref<Projectile> fan;
    // The arena's children are searched after each frame because the fan is there only for part of
    // the 4 seconds. The first projectile seen is kept and later ones are passed over.
    for (float t = 0; t < 4; t += kFrame) {
        run(kFrame);
        for (const eng::Ref<eng::Node>& child : arena->getChildren())
            if (auto* shot = dynamic_cast<Projectile*>(child.get()); shot && !fan)
                fan = shot;
    }
    ASSERT_TRUE(fan);
    EXPECT_FALSE(fan->getParent());
    EXPECT_EQ(fan->getPendingSideArrows(), 0);
    // The fan and both side arrows each strike once with the skill attack, doubled.
    EXPECT_EQ(target->maxHp - target->hp, 3 * 2 * chariot->getSkillAttack());
}

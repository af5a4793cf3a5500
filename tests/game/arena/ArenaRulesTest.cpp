// The arena's rules on a live arena scene: formations, turns, targets, the end, the opponent's scaling and
// what a result pays.
#include <array>
#include <vector>

#include "arena/PvPLayer.h"
#include "battle/GameCompleteLayer.h"
#include "battle/Unit.h"
#include "data/Card.h"
#include "data/Player.h"
#include "game/arena/ArenaFixture.h"

namespace {

using Fighters = std::vector<ArenaTest::Fighter>;

// Gives the cards field positions from 1 up, so a count above 6 would leave the formation.
// swordsmen(3) fills slots 0 to 2, the whole front row.
Fighters swordsmen(int count, int level = 10, int stars = 1) {
    Fighters team;
    for (int i = 0; i < count; ++i) team.push_back({0, 0, level, stars, i + 1});
    return team;
}

// Makes the unit dead for the rules at once, through its hit points and its requested state. No
// frame runs, so it stays in its slot and the test can go on using the pointer.
void kill(Unit* unit) {
    unit->hp = 0;
    unit->requestedState = Unit::UNIT_STATE_DEAD;
}

/// Starts the next attack and returns whose it is, then calls the attacker back to its place.
Unit* nextAttacker(PvPLayer* arena) {
    // The arena does not say whose turn it was; the attacker is known by the action that moves it.
    // Its actions are stopped before it is returned, as the next call would otherwise find the
    // same unit again.
    arena->nextAttack();
    for (const std::vector<Unit*>* side : {&arena->getOwnSlots(), &arena->getEnemySlots()})
        for (Unit* unit : *side)
            if (unit && unit->getNumberOfRunningActions() > 0) {
                unit->stopAllActions();
                return unit;
            }
    return nullptr;
}

/// Gives the card's prototype the gear score `score` (hit points alone), without a level change.
void setGearScore(Card* card, int score) {
    // With attack and defence at zero, the gear score is half the hit points: a score of 333 needs
    // 666.
    card->prototype->maxHp = score * 2;
    card->prototype->attack = 0;
    card->prototype->defence = 0;
}

}  // namespace

// Positions count from 1 and slots from 0: the cards at 2 and 5 stand in slots 1 and 4, and the
// one without a position takes slot 0 and is given position 1.
TEST_F(ArenaTest, FormationsStandAtTheirPositionsAndCardsWithoutOneTakeTheFirstFree) {
    // Own cards at positions 2, none and 5; the opponent's all without positions.
    PvPLayer* arena = loadArena({{0, 0, 10, 1, 2}, {1, 0, 10, 1, 0}, {2, 0, 10, 1, 5}},
                                {{0, 1, 10, 1, 0}, {1, 2, 10, 1, 0}, {2, 1, 10, 1, 0}});
    ASSERT_TRUE(arena);
    // Slots 0 to 2 are the front row and 3 to 5 the back row, with slot % 3 picking the height.
    // Slot 4 is at x 72 and y 2 * 640 / 3.5 - 160, about 205.7; its opposite is at 960 - 72 = 888
    // on the same height.
    const std::array<float, 6> ownX{280, 262, 244, 109, 72, 44};
    const std::array<float, 3> rowY{2 * 640 / 3.5f - 40, 2 * 640 / 3.5f - 160, 2 * 640 / 3.5f - 280};
    for (int slot = 0; slot < PvPLayer::kSlotCount; ++slot) {
        const eng::Vec2 own = arena->getOwnSlotPositions()[static_cast<std::size_t>(slot)];
        const eng::Vec2 enemy = arena->getEnemySlotPositions()[static_cast<std::size_t>(slot)];
        EXPECT_FLOAT_EQ(own.x, ownX[static_cast<std::size_t>(slot)]) << slot;
        EXPECT_FLOAT_EQ(enemy.x, 960 - ownX[static_cast<std::size_t>(slot)]) << slot;
        EXPECT_FLOAT_EQ(own.y, rowY[static_cast<std::size_t>(slot % 3)]) << slot;
        EXPECT_FLOAT_EQ(enemy.y, own.y) << slot;
    }
    const std::vector<Unit*>& own = arena->getOwnSlots();
    ASSERT_TRUE(own[1] && own[0] && own[4]);
    EXPECT_EQ(own[1]->getCamp(), 0);
    EXPECT_EQ(own[0]->getCamp(), 1);
    EXPECT_EQ(own[0]->card->arenaPosition, 1);
    EXPECT_EQ(own[4]->getCamp(), 2);
    // A unit stands 20 below its slot's position, here at about 185.7.
    EXPECT_FLOAT_EQ(own[1]->getPositionY(), rowY[1] - 20);
    const std::vector<Unit*>& enemy = arena->getEnemySlots();
    for (int slot = 0; slot < 3; ++slot) {
        ASSERT_TRUE(enemy[static_cast<std::size_t>(slot)]) << slot;
        EXPECT_EQ(enemy[static_cast<std::size_t>(slot)]->getCamp(), slot);
        EXPECT_TRUE(enemy[static_cast<std::size_t>(slot)]->isEnemy());
    }
    EXPECT_FALSE(enemy[3]);
}

TEST_F(ArenaTest, SidesTakeTurnsAndEmptySlotsPassTheirs) {
    PvPLayer* arena = loadArena(swordsmen(3), swordsmen(6));
    ASSERT_TRUE(arena);
    // Set by hand instead of through the fight button, so no frames run and the test alone calls
    // the turns.
    arena->setGameState(PvPLayer::GAME_STATE_FIGHTING);
    const std::vector<Unit*>& own = arena->getOwnSlots();
    const std::vector<Unit*>& enemy = arena->getEnemySlots();
    // Own slots 3 to 5 are empty and pass their turns, so enemies 3, 4 and 5 follow enemy 2
    // directly; then the round starts again with own 0.
    const std::vector<Unit*> expected{own[0],   enemy[0], own[1],   enemy[1], own[2],
                                      enemy[2], enemy[3], enemy[4], enemy[5], own[0]};
    for (std::size_t turn = 0; turn < expected.size(); ++turn)
        EXPECT_EQ(nextAttacker(arena), expected[turn]) << turn;
}

TEST_F(ArenaTest, FrozenOrStunnedUnitLosesOneTurn) {
    PvPLayer* arena = loadArena(swordsmen(2), swordsmen(2));
    ASSERT_TRUE(arena);
    arena->setGameState(PvPLayer::GAME_STATE_FIGHTING);
    const std::vector<Unit*>& own = arena->getOwnSlots();
    const std::vector<Unit*>& enemy = arena->getEnemySlots();
    enemy[0]->gainDebuff(Unit::UNIT_DEBUFF_ICE);
    own[1]->gainDebuff(Unit::UNIT_DEBUFF_STUN);
    // own 0; enemy 0 frozen: own 1 stunned; enemy 1; then the empty slots 2-5 of both sides pass.
    EXPECT_EQ(nextAttacker(arena), own[0]);
    // This one call passes over both disabled units. Each loses its debuff with the turn, which
    // leaves -1, and attacks again in the next round.
    EXPECT_EQ(nextAttacker(arena), enemy[1]);
    EXPECT_EQ(enemy[0]->debuffType, -1);
    EXPECT_EQ(own[1]->debuffType, -1);
    EXPECT_EQ(nextAttacker(arena), own[0]);
    EXPECT_EQ(nextAttacker(arena), enemy[0]);
    EXPECT_EQ(nextAttacker(arena), own[1]);
}

TEST_F(ArenaTest, BackRowIsReachedOnlyOnceTheFrontRowHasFallen) {
    PvPLayer* arena = loadArena(swordsmen(1), swordsmen(6));
    ASSERT_TRUE(arena);
    Unit* attacker = arena->getOwnSlots()[0];
    const std::vector<Unit*>& enemy = arena->getEnemySlots();
    EXPECT_EQ(arena->getTarget(attacker, 0), enemy[0]);
    kill(enemy[0]);
    kill(enemy[1]);
    // Slot 3 of the back row stands nearer, but slot 2 of the front row still lives.
    EXPECT_EQ(arena->getTarget(attacker, 0), enemy[2]);
    kill(enemy[2]);
    EXPECT_EQ(arena->getTarget(attacker, 0), enemy[3]);
    // With nobody left alive there is no target, so callers of getTarget() have to expect null.
    for (Unit* unit : enemy) kill(unit);
    EXPECT_EQ(arena->getTarget(attacker, 0), nullptr);
}

TEST_F(ArenaTest, SidesFallingTogetherWinTheFight) {
    PvPLayer* arena = loadArena(swordsmen(1), swordsmen(1));
    ASSERT_TRUE(arena);
    arena->setGameState(PvPLayer::GAME_STATE_FIGHTING);
    arena->updateGameState();
    EXPECT_EQ(arena->getGameState(), PvPLayer::GAME_STATE_FIGHTING);
    // Both sides fall between two checks, so a single updateGameState() sees them both dead and
    // must decide for the player.
    kill(arena->getOwnSlots()[0]);
    kill(arena->getEnemySlots()[0]);
    arena->updateGameState();
    EXPECT_EQ(arena->getGameState(), PvPLayer::GAME_STATE_WON);
    EXPECT_TRUE(arena->getFireworks().getCount() > 0);
}

TEST_F(ArenaTest, MuchStrongerOpponentIsScaledCardByCard) {
    // Strong enough that the opening leaves the opponent alone; the sums are set below.
    PvPLayer* arena = loadArena(swordsmen(3, 60, 3), {{0, 0, 21, 1, 1}, {0, 1, 30, 1, 2}, {0, 2, 30, 1, 3}});
    ASSERT_TRUE(arena);
    Player* player = Player::getInstance();
    // Three cards worth 1000 against a team worth 2000.
    std::vector<Card*>& mine = *arena->getChosenCards();
    // 333 + 333 + 334 makes exactly 1000. The sums are asserted before the scaling, so a change in
    // how gear score is counted shows there and not as a wrong level.
    setGearScore(mine[0], 333);
    setGearScore(mine[1], 333);
    setGearScore(mine[2], 334);
    ASSERT_EQ(arena->getMyGS(), 1000);
    Card* first = player->opponentCards[0].get();
    // The first card keeps its real gear score and the other two share what is missing to 2000.
    // Subtracting the half keeps an odd remainder: 1501 splits into 750 and 751.
    const int rest = 2000 - first->prototype->getGearScore();
    setGearScore(player->opponentCards[1].get(), rest / 2);
    setGearScore(player->opponentCards[2].get(), rest - rest / 2);
    ASSERT_EQ(arena->getEnemyGS(), 2000);
    arena->scaleEnemyLevels();
    EXPECT_EQ(first->level, 14);
    // The level is held by the card and by its prototype, and the scaling must change both.
    EXPECT_EQ(first->prototype->getLevel(), 14);
    // Every lowered card lowers the sum the next one is held against; none goes below level 1.
    EXPECT_GE(player->opponentCards[1]->level, 1);
    EXPECT_LT(player->opponentCards[2]->level, 30);
}

TEST_F(ArenaTest, TwoCardsAreNeverScaledAgainst) {
    // The scaling is not called here: the checks look at what the arena's own opening left. The
    // opponent is more than twice as strong, yet against two cards its levels stay at 60.
    PvPLayer* arena = loadArena(swordsmen(2, 1), {{0, 0, 60, 3, 1}, {0, 1, 60, 3, 2}});
    ASSERT_TRUE(arena);
    ASSERT_GT(arena->getEnemyGS(), 2 * arena->getMyGS());
    EXPECT_EQ(Player::getInstance()->opponentCards[0]->level, 60);
    EXPECT_EQ(Player::getInstance()->opponentCards[1]->level, 60);
}

TEST_F(ArenaTest, WinAtRankThreePaysScoreCoinsDiamondsAndCardExperience) {
    // Three cards of level 60 against one of level 1 settle the outcome, so the fight can play
    // itself out.
    PvPLayer* arena = loadArena(swordsmen(3, 60, 3), swordsmen(1, 1));
    ASSERT_TRUE(arena);
    Player* player = Player::getInstance();
    player->Rank = 3;
    // The profile can already hold coins and diamonds, so the balances are noted before the fight
    // and compared as differences; the scores are checked as totals.
    const int coins = player->getCoin();
    const int diamonds = player->getDiamond();
    std::vector<int> experience;
    for (const Card* card : *arena->getChosenCards()) experience.push_back(card->exp);
    ASSERT_TRUE(runIntro(arena));
    EXPECT_EQ(tap("Button_fight"), "");
    ASSERT_TRUE(runToResult(arena));
    // Lets the result screen play on before the profile is read.
    run(6);
    EXPECT_EQ(arena->getGameState(), PvPLayer::GAME_STATE_WON);
    EXPECT_EQ(arena->getGameCompleteLayer()->getType(), GameCompleteLayer::GAME_COMPLETE_PVP_SUCCESS);
    EXPECT_EQ(player->PvPScore, 10);
    EXPECT_EQ(player->PvPWeeklyScore, 10);
    EXPECT_EQ(player->PvPTotalWinTimes, 1);
    EXPECT_EQ(player->getCoin() - coins, 100);
    EXPECT_EQ(player->getDiamond() - diamonds, 5);
    for (std::size_t i = 0; i < experience.size(); ++i)
        EXPECT_EQ((*arena->getChosenCards())[i]->exp - experience[i], 40) << i;
    EXPECT_EQ(player->GearScore, arena->getMyGS());
    EXPECT_EQ(arena->getSentTeam().size(), 3U);
}

TEST_F(ArenaTest, LossAtScoreThreeLeavesNoScoreAndPaysTenCoins) {
    PvPLayer* arena = loadArena(swordsmen(1, 1), swordsmen(3, 60, 3));
    ASSERT_TRUE(arena);
    Player* player = Player::getInstance();
    // The score must stop at 0 and not go negative: 3 before the loss, 0 after it, and the weekly
    // score likewise.
    player->PvPScore = 3;
    player->PvPWeeklyScore = 3;
    const int coins = player->getCoin();
    ASSERT_TRUE(runIntro(arena));
    EXPECT_EQ(tap("Button_fight"), "");
    ASSERT_TRUE(runToResult(arena));
    run(6);
    EXPECT_EQ(arena->getGameCompleteLayer()->getType(), GameCompleteLayer::GAME_COMPLETE_PVP_FAILED);
    EXPECT_EQ(player->PvPScore, 0);
    EXPECT_EQ(player->PvPWeeklyScore, 0);
    EXPECT_EQ(player->PvPTotalLoseTimes, 1);
    EXPECT_EQ(player->getCoin() - coins, 10);
    // Fireworks belong to a victory; a loss must create none.
    EXPECT_EQ(arena->getFireworks().getCount(), 0);
}

// The arena scene: moving units before the fight, the headers and the tutorial, and one fight from
// placing to the result and back to the hub, all with real touches.
#include <vector>

#include "arena/PvPLayer.h"
#include "battle/GameCompleteLayer.h"
#include "battle/Unit.h"
#include "data/Card.h"
#include "data/Player.h"
#include "engine/armature/Armature.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "game/arena/ArenaFixture.h"
#include "menu/MainMenuScene.h"
#include "ui/common/Tutorial.h"

namespace {

// Positions 1, 2 and 4 put the units into slots 0, 1 and 3, which the tests call sword, bow and
// rider. Slots 2, 4 and 5 stay free as empty places to drop on.
const std::vector<ArenaTest::Fighter> kTeam{{0, 0, 10, 1, 1}, {1, 0, 10, 1, 2}, {2, 0, 10, 1, 4}};
const std::vector<ArenaTest::Fighter> kOpponent{{0, 1, 10, 1, 1}, {1, 2, 10, 1, 2}};

}  // namespace

TEST_F(ArenaTest, DropsSwapMoveOrPutBack) {
    PvPLayer* arena = loadArena(kTeam, kOpponent);
    ASSERT_TRUE(runIntro(arena));
    Unit* sword = arena->getOwnSlots()[0];
    Unit* bow = arena->getOwnSlots()[1];
    Unit* rider = arena->getOwnSlots()[3];
    const eng::Vec2 home = sword->getPosition();

    // On its own tip, and far from every tip: back where it was.
    drag(touchPointOf(arena, sword), tipPointOf(arena, 0));
    EXPECT_EQ(sword->getPosition(), home);
    drag(touchPointOf(arena, sword), {560, 600});
    EXPECT_EQ(sword->getPosition(), home);
    EXPECT_EQ(arena->getOwnSlots()[0], sword);

    // On an occupied tip: the two change places and field positions.
    drag(touchPointOf(arena, sword), tipPointOf(arena, 1));
    EXPECT_EQ(arena->getOwnSlots()[1], sword);
    EXPECT_EQ(arena->getOwnSlots()[0], bow);
    // The card's field position is the slot plus one and has to follow each move: slot 1 gives 2,
    // slot 0 gives 1.
    EXPECT_EQ(sword->card->arenaPosition, 2);
    EXPECT_EQ(bow->card->arenaPosition, 1);
    EXPECT_EQ(bow->getPosition(), home);

    // On an empty tip: it moves and frees its place.
    drag(touchPointOf(arena, rider), tipPointOf(arena, 5));
    EXPECT_EQ(arena->getOwnSlots()[5], rider);
    EXPECT_FALSE(arena->getOwnSlots()[3]);
    EXPECT_EQ(rider->card->arenaPosition, 6);
    // A unit stands 20 below its tip, so the tip's own position would not match.
    EXPECT_EQ(rider->getPosition(), (arena->getPositionTips()[5]->getPosition() + eng::Vec2{0, -20}));
    // No tip stays enlarged once the finger has let go.
    for (const eng::Sprite* tip : arena->getPositionTips()) EXPECT_LE(tip->getScale(), 1.0f);
}

TEST_F(ArenaTest, AUnitTakenByItsHeadLeavesItsTipAtItsOwnSize) {
    PvPLayer* arena = loadArena(kTeam, kOpponent);
    ASSERT_TRUE(runIntro(arena));
    Unit* rider = arena->getOwnSlots()[3];
    // Above its tip, so that the finger never passes over the tip on its way to another.
    const eng::Vec2 head = arena->convertToWorldSpace(
        rider->getPosition() + eng::Vec2{0, rider->body->getBoundingBox().size.height * 0.9f});
    press(head);
    // Single moves instead of drag(), whose steps in between could lead the finger over the
    // rider's own tip.
    moveTo(head + eng::Vec2{60, 0});
    moveTo(tipPointOf(arena, 0));
    lift(tipPointOf(arena, 0));
    ASSERT_EQ(arena->getOwnSlots()[0], rider);
    // Tips have base scales of their own, so the check is against the scale for this slot and not
    // against 1.
    EXPECT_FLOAT_EQ(arena->getPositionTips()[3]->getScale(), PvPLayer::TIP_BASE_SCALES[3]);
}

TEST_F(ArenaTest, CancelledDragPutsTheUnitBack) {
    PvPLayer* arena = loadArena(kTeam, kOpponent);
    ASSERT_TRUE(runIntro(arena));
    Unit* sword = arena->getOwnSlots()[0];
    const eng::Vec2 home = sword->getPosition();
    press(touchPointOf(arena, sword));
    // Slot 4 is empty, so lifting here would move the unit there; only the cancel sends it back.
    moveTo(tipPointOf(arena, 4));
    EXPECT_NE(sword->getPosition(), home);
    cancel(tipPointOf(arena, 4));
    EXPECT_EQ(sword->getPosition(), home);
    EXPECT_EQ(arena->getOwnSlots()[0], sword);
    EXPECT_EQ(arena->getTouchState(), PvPLayer::TOUCH_STATE_IDLE);
    EXPECT_FLOAT_EQ(arena->getPositionTips()[4]->getScale(), PvPLayer::TIP_BASE_SCALES[4]);
}

TEST_F(ArenaTest, NoDragStartsOnceTheFightHasBegunOrEnded) {
    PvPLayer* arena = loadArena(kTeam, kOpponent);
    ASSERT_TRUE(arena);
    ASSERT_TRUE(runIntro(arena));
    EXPECT_EQ(tap("Button_fight"), "");
    EXPECT_EQ(arena->getGameState(), PvPLayer::GAME_STATE_FIGHTING);
    for (const eng::Sprite* tip : arena->getPositionTips()) EXPECT_FALSE(tip->isVisible());
    Unit* sword = arena->getOwnSlots()[0];
    press(touchPointOf(arena, sword));
    EXPECT_EQ(arena->getTouchState(), PvPLayer::TOUCH_STATE_IDLE);
    lift(touchPointOf(arena, sword));
    // Set by hand, so that a press after the end can be tried without playing the fight.
    arena->setGameState(PvPLayer::GAME_STATE_WON);
    press(touchPointOf(arena, sword));
    EXPECT_EQ(arena->getTouchState(), PvPLayer::TOUCH_STATE_IDLE);
    // -1 means that no slot is being dragged from.
    EXPECT_EQ(arena->getDragSourceSlot(), -1);
}

TEST_F(ArenaTest, DragTutorialShowsBelowScoreThirtyUntilTheNextTouch) {
    PvPLayer* arena = loadArena(kTeam, kOpponent);
    ASSERT_TRUE(arena);
    ASSERT_TRUE(runIntro(arena));
    EXPECT_TRUE(arena->isTutorialTipShown());
    EXPECT_TRUE(Tutorial::getShownImageTip(arena));
    // The point is away from the units and the tips, so the touch closes the tutorial without
    // starting a drag.
    press({560, 600});
    lift({560, 600});
    EXPECT_FALSE(arena->isTutorialTipShown());
    EXPECT_FALSE(Tutorial::getShownImageTip(arena));
}

TEST_F(ArenaTest, NoDragTutorialFromScoreThirty) {
    PvPLayer* arena = loadArena(kTeam, kOpponent);
    ASSERT_TRUE(arena);
    // Set after the load but before the intro: the tutorial is decided only as the intro ends, so
    // the score still counts. 30 itself is already too high for it.
    Player::getInstance()->PvPScore = 30;
    ASSERT_TRUE(runIntro(arena));
    EXPECT_FALSE(arena->isTutorialTipShown());
    EXPECT_FALSE(Tutorial::getShownImageTip(arena));
}

TEST_F(ArenaTest, LowOpponentLevelIsShownAsTheOwnRank) {
    // Must be set before loadArena(), which copies it into the profile.
    opponentLevel = 5;
    const std::vector<Fighter> strong(6, Fighter{2, 6, 100, 5, 0});
    PvPLayer* arena = loadArena(kTeam, strong);
    ASSERT_TRUE(arena);
    // Makes sure the case is the intended one: the gear score divided by 2000 has to exceed the
    // reported level of 5, as a score of 12000 does with 6.
    ASSERT_GT(arena->getEnemyGS() / 2000, 5);
    EXPECT_EQ(Player::getInstance()->opponentLevel, Player::getInstance()->Rank);
}

TEST_F(ArenaTest, HighOpponentLevelStands) {
    // The opponent's team is the same as in the test before, so the reported level alone makes the
    // difference.
    opponentLevel = 30;
    const std::vector<Fighter> strong(6, Fighter{2, 6, 100, 5, 0});
    PvPLayer* arena = loadArena(kTeam, strong);
    ASSERT_TRUE(arena);
    EXPECT_EQ(Player::getInstance()->opponentLevel, 30);
}

TEST_F(ArenaTest, FightFromPlacingToResultAndBackToTheHub) {
    PvPLayer* arena = loadArena(kTeam, kOpponent);
    ASSERT_TRUE(arena);
    ASSERT_TRUE(runIntro(arena));
    Unit* sword = arena->getOwnSlots()[0];
    Unit* rider = arena->getOwnSlots()[3];
    // The rider goes from slot 3 to 2 and the sword from 0 to 5, so the fight starts from a
    // formation changed by touch. After the fight their cards must still hold positions 3 and 6.
    drag(touchPointOf(arena, rider), tipPointOf(arena, 2));
    drag(touchPointOf(arena, sword), tipPointOf(arena, 5));
    ASSERT_EQ(arena->getOwnSlots()[2], rider);
    ASSERT_EQ(arena->getOwnSlots()[5], sword);
    EXPECT_EQ(tap("Button_fight"), "");
    EXPECT_FALSE(arena->getFightButton()->isVisible());
    ASSERT_TRUE(runToResult(arena));
    GameCompleteLayer* result = arena->getGameCompleteLayer();
    EXPECT_TRUE(GameCompleteLayer::isInBattlePvP(result->getType()));
    EXPECT_EQ(rider->card->arenaPosition, 3);
    EXPECT_EQ(sword->card->arenaPosition, 6);
    EXPECT_FALSE(sword->isVisible());
    // Lets the result screen play on before its button is tapped.
    run(6);
    EXPECT_EQ(tap("Button_continue"), "");
    // The way back takes time as well, so the arena's static pointer gets up to 30 seconds to
    // clear. From here on `arena` and its units are no longer used.
    for (float t = 0; t < 30 && PvPLayer::s_ptrPvPLayer; t += 0.1f) run(0.1f);
    EXPECT_FALSE(PvPLayer::s_ptrPvPLayer);
    // Leaving the arena also empties the opponent's team in the profile.
    EXPECT_TRUE(Player::getInstance()->opponentCards.empty());
    EXPECT_TRUE(MainMenuScene::s_ptrMainMenu);
}

// The battle's controls in the running game: cards dragged onto lanes, the fire ball and its price, the
// scroll, cancelled touches, card cooldowns, auto fight and its lane, and the tutorial steps touches move on.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/BattleLayer.h"
#include "battle/EnemyCreateManager.h"
#include "battle/Lane.h"
#include "battle/LaneTip.h"
#include "battle/MainGame.h"
#include "battle/MainGameDashBoard.h"
#include "battle/Unit.h"
#include "battle/WarpGate.h"
#include "data/Card.h"
#include "data/Player.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "game/battle/BattleSceneFixture.h"
#include "ui/common/Tutorial.h"

namespace {

/// The battle's time scale while auto fight is off: battle seconds run this much faster than frames.
constexpr float kBattleSpeed = MainGame::kNormalSpeed;
/// A five-lane stage and a defence stage of chapter 1.
constexpr int kFiveLaneStage = 2;
constexpr int kDefenceStage = 4;
/// Points above every lane.
constexpr float kAboveLanesY = 600;

// Gives the tests screen places, ore, enemies and timing for one running battle. Call startBattle
// first: the helpers that read the battle go through game_ without a null check. Lanes and cards
// are counted from 0, lane tip zones from 1.
class BattleControlsTest : public BattleSceneTest {
  protected:
    // Hides the base method of the same name to keep the battle in game_ for the helpers. By
    // default the tutorial is finished, so its steps do not mix with the touches under test.
    MainGame* startBattle(int stage, int tutorialStep = Tutorial::kFinishedStep,
                          const std::string& lang = "en") {
        game_ = BattleSceneTest::startBattle(stage, tutorialStep, lang);
        return game_;
    }

    // ----- Places on the screen -----
    [[nodiscard]] eng::Vec2 slot(int card) const {
        // The index is the same one that card() takes, so slot(i) is where card(i) is picked up.
        // An index past the last slot throws.
        const eng::Rect& rect = game_->getDashBoard()->getCardRects().at(static_cast<std::size_t>(card));
        return {rect.getMidX(), rect.getMidY()};
    }
    [[nodiscard]] eng::Vec2 fireBallButton() const {
        const eng::Rect& rect = game_->getDashBoard()->getFireBallRect();
        return {rect.getMidX(), rect.getMidY()};
    }
    /// The middle of a zone (1-3) of the lane tip over the lane, the battlefield unscrolled.
    [[nodiscard]] eng::Vec2 zone(int lane, int number) const {
        const float centre = eng::Director::getInstance()->getVisibleSize().width / 2;
        // The offset is the zone's left edge measured from the middle of the screen, so half a
        // zone width is added to reach its centre. Zones count from 1 and the table from 0.
        const float left = static_cast<float>(LaneTip::ZONE_OFFSETS.at(static_cast<std::size_t>(number - 1)));
        return {centre + left + LaneTip::ZONE_WIDTH / 2,
                game_->getLanes().at(static_cast<std::size_t>(lane))->getCentre().y};
    }

    [[nodiscard]] BattleLayer* field() const { return game_->getBattleLayer(); }
    [[nodiscard]] Card* card(int index) const {
        return game_->getChosenCards().at(static_cast<std::size_t>(index));
    }
    // updateMineNumber takes a change, not a total: to reach 50 with 20 in hand it is given 30. A
    // lower target gives a negative change.
    void setOre(float ore) const { field()->updateMineNumber(ore - field()->getMineNumber()); }
    // Counts only units already standing in the lane. Those ordered but not yet raised are in the
    // lane's pendingMyUnits.
    [[nodiscard]] int ownUnits(int lane) const {
        return static_cast<int>(game_->getLanes().at(static_cast<std::size_t>(lane))->getMyUnits().size());
    }
    [[nodiscard]] int ownUnits() const {
        int count = 0;
        for (Lane* lane : game_->getLanes()) count += static_cast<int>(lane->getMyUnits().size());
        return count;
    }
    /// An enemy unit of a new card entering the lane, or standing at `x` when it is given.
    Unit* sendEnemy(int lane, int camp = 0, int index = 0, float x = 0) {
        // The kind's armature file is loaded before its unit is created, since the stage need not
        // have loaded that kind itself.
        const std::string file = std::string(Unit::ARMATURE_FILE[Unit::slotOf(camp, index)]) + ".ExportJson";
        EXPECT_TRUE(eng::ArmatureDataManager::getInstance().addArmatureFileInfo(file)) << file;
        eng::Ref<Card> enemy = Card::createEnemyCard(camp, index, 1, 1);
        // The card is held until the fixture is destroyed, so it outlives this call for as long as
        // its unit may fight.
        enemyCards_.push_back(enemy);
        Lane* target = game_->getLanes().at(static_cast<std::size_t>(lane));
        Unit* unit = enemy->createUnitInBattle(target, false);
        // An x of 0 sends the position (0, 0), which stands for the lane's own entry point. With
        // any other x the unit stands there at the height of the enemy spawn point.
        target->createUnitInLane(Lane::UNIT_TYPE_ENEMY, unit, false,
                                 {x, x == 0 ? 0 : target->getEnemySpawnPoint().y});
        return unit;
    }
    /// Runs until the battle clock passes a second, when the fire-ball button starts a drag.
    void runPastFirstSecond() {
        while (EnemyCreateManager::getInstance()->getClock() <= 1) run(kFrame);
    }
    /// Seconds of battle time until the card stops cooling, measured a frame at a time (at most `limit`).
    float coolingLeft(const Card* card, float limit) {
        // Each frame adds kFrame times the battle speed, because the cooldown runs on the faster
        // battle clock. A card that never stops cooling gives a result of at least `limit`, and
        // one that is not cooling gives 0.
        float seconds = 0;
        for (; card->cooling && seconds < limit; seconds += kFrame * kBattleSpeed) run(kFrame);
        return seconds;
    }

    /// Shots of a card held over a lane with enemies in it, then of the fire ball over another lane.
    void lookAtDrags() {
        runPastFirstSecond();
        // Two enemies of different camps stand in the lane, so the picture has units for the
        // dragged card to be compared with.
        sendEnemy(2, 1, 0, 900);
        sendEnemy(2, 2, 0, 1000);
        run(0.2f);
        setOre(25);
        dragTo(slot(0), zone(2, 3));
        run(0.3f);
        shot("controls_card_drag");
        // The card is dropped before the next drag begins, so the two pictures do not mix.
        lift(zone(2, 3));
        dragTo(fireBallButton(), zone(3, 2));
        run(0.3f);
        shot("controls_fire_ball_drag");
        lift(zone(3, 2));
        run(1.0f);
        // The pictures are left for the eye. What is checked here is that no asset was found
        // missing on the way.
        EXPECT_EQ(takeMissingAsset(), "");
    }

    // Null until startBattle has run; slot, zone, card, field and the unit counts all read it.
    MainGame* game_ = nullptr;

  private:
    // Keeps the cards made by sendEnemy alive for the length of the test.
    std::vector<eng::Ref<Card>> enemyCards_;
};

// ----- Cards dropped on lanes -----

TEST_F(BattleControlsTest,
       ACardOfCostTenDroppedInZoneThreeWith35OreRaisesThreeASecondApartAndCoolsSixSeconds) {
    ASSERT_NE(startBattle(kFiveLaneStage), nullptr);
    Card* leader = card(0);
    // The sums below rest on these two values: 3 × 10 ore is paid, and 4 seconds grow to 6 with
    // three units.
    ASSERT_EQ(leader->prototype->getMineCost(), 10);
    ASSERT_FLOAT_EQ(leader->deployCooldown, 4);
    setOre(50);
    dragTo(slot(0), zone(2, 3));
    // The ore is set again just before the drop because the order is reckoned from what is there
    // on release. 35 ore pays for three units at 10 each and leaves 5.
    setOre(35);
    lift(zone(2, 3));
    EXPECT_NEAR(field()->getMineNumber(), 5, 0.5f) << "30 ore paid at once";
    EXPECT_EQ(ownUnits(), 1);
    // When, in battle seconds after the drop, the second and third units rise and the card stops cooling.
    std::vector<float> risen;
    float cooled = 0;
    // Starts at one frame, not 0, because each pass runs a frame before it looks. The step is
    // scaled to battle seconds, so `t` is the time since the drop.
    for (float t = kFrame * kBattleSpeed; t < 7; t += kFrame * kBattleSpeed) {
        run(kFrame);
        // The first unit rose at the drop itself, so the count passes 1 for the second unit and 2
        // for the third.
        if (ownUnits(2) > static_cast<int>(risen.size()) + 1)
            risen.push_back(t);
        // Only the first frame without cooling is kept; later passes leave the time as it is.
        if (!leader->cooling && cooled == 0)
            cooled = t;
    }
    ASSERT_EQ(risen.size(), 2u);
    EXPECT_NEAR(risen[0], 1, 0.05f);
    EXPECT_NEAR(risen[1], 2, 0.05f);
    // Three units at once stretch the cooldown by half: 4 × 1.5 = 6.
    EXPECT_NEAR(cooled, 6, 0.05f);
    EXPECT_EQ(ownUnits(), 3);
}

TEST_F(BattleControlsTest, TheUnitsOrderedFollowTheZoneAndTheOreAndSetTheCooldown) {
    struct Case {
        int zone;
        float ore;
        int units;
        float cooldownFactor;
    };
    // Zone 3 with ore for only two orders two (x 1.25); zone 1 one; zone 3 with ore enough three (x 1.5).
    const std::vector<Case> cases = {{3, 25, 2, 1.25f}, {1, 100, 1, 1}, {3, 100, 3, 1.5f}};
    ASSERT_NE(startBattle(kFiveLaneStage), nullptr);
    ASSERT_GE(game_->getChosenCards().size(), cases.size());
    // Each case takes its own card and its own lane, so the cooling and the waiting units of an
    // earlier case do not touch it.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const int index = static_cast<int>(i);
        SCOPED_TRACE("zone " + std::to_string(c.zone) + ", ore " + std::to_string(c.ore));
        Card* picked = card(index);
        const float cost = static_cast<float>(picked->prototype->getMineCost());
        // A card can be picked up only when the ore covers its cost, so at least that much is
        // there for the press. The case's own amount is set after the drag, just before the drop.
        setOre(std::max(c.ore, cost));
        dragTo(slot(index), zone(index, c.zone));
        setOre(c.ore);
        lift(zone(index, c.zone));
        // With a card of cost 10, the first case pays for two units out of 25 and leaves 5. In the
        // second, zone 1 takes one unit however much ore there is.
        EXPECT_NEAR(field()->getMineNumber(), c.ore - static_cast<float>(c.units) * cost, 0.5f);
        Lane* lane = game_->getLanes().at(i);
        // Right after the drop only the first unit stands in the lane; the others wait as pending,
        // so the order is the sum of both.
        EXPECT_EQ(ownUnits(index) + lane->pendingMyUnits, c.units) << "ordered";
        // For a cooldown of 4 seconds, two units give 4 × 1.25 = 5. The limit of 20 only ends the
        // wait if the card never becomes ready.
        EXPECT_NEAR(coolingLeft(picked, 20), picked->deployCooldown * c.cooldownFactor, 0.05f);
    }
}

TEST_F(BattleControlsTest, ACardDroppedOutsideEveryLaneRaisesNothingAndDoesNotCool) {
    ASSERT_NE(startBattle(kFiveLaneStage), nullptr);
    setOre(50);
    dragTo(slot(0), {600, kAboveLanesY});
    // Letting go above the lanes gives the card back: no ore is paid, no cooldown starts and the
    // touch state is cleared.
    lift({600, kAboveLanesY});
    EXPECT_EQ(ownUnits(), 0);
    EXPECT_FALSE(card(0)->cooling);
    EXPECT_NEAR(field()->getMineNumber(), 50, 0.5f);
    EXPECT_EQ(game_->getTouchState(), MainGame::TOUCH_STATE_NONE);
}

TEST_F(BattleControlsTest, ACardThatCoolsOrCostsMoreThanTheOrePicksNothing) {
    ASSERT_NE(startBattle(kFiveLaneStage), nullptr);
    setOre(5);
    press(slot(0));
    EXPECT_EQ(game_->getTouchState(), MainGame::TOUCH_STATE_NONE) << "too little ore";
    lift(slot(0));
    setOre(50);
    // The flag is set by hand, with ore enough, so that cooling is the one thing that can refuse
    // the press.
    card(0)->cooling = true;
    press(slot(0));
    EXPECT_EQ(game_->getTouchState(), MainGame::TOUCH_STATE_NONE) << "cooling";
    lift(slot(0));
    card(0)->cooling = false;
    // With both obstacles gone the same press does pick the card, which shows that the two
    // refusals came from the ore and the cooldown.
    press(slot(0));
    EXPECT_EQ(game_->getTouchState(), MainGame::TOUCH_STATE_DRAG_CARD);
    lift(slot(0));
}

TEST_F(BattleControlsTest, ACancelledCardDragLeavesNothingOnScreenAndTheNextTouchPicksACard) {
    ASSERT_NE(startBattle(kFiveLaneStage), nullptr);
    setOre(50);
    // An enemy in the lane gives the drag something to show counter faces for; the cancel must
    // then hide them.
    sendEnemy(1);
    dragTo(slot(0), zone(1, 1));
    ASSERT_TRUE(field()->getLaneTip()->isVisible());
    ASSERT_EQ(field()->getFaceLane(), 1);
    // Counted while the card is held, so the dragged unit is among the children. The cancel must
    // take away exactly that one.
    const std::size_t withDrag = game_->getChildrenCount();
    cancel(zone(1, 1));
    EXPECT_EQ(game_->getChildrenCount(), withDrag - 1) << "the dragged unit is gone";
    EXPECT_FALSE(field()->getLaneTip()->isVisible());
    EXPECT_EQ(field()->getFaceLane(), BattleLayer::NO_LANE) << "the faces are hidden";
    EXPECT_EQ(ownUnits(), 0);
    EXPECT_FALSE(card(0)->cooling);
    EXPECT_EQ(game_->getTouchState(), MainGame::TOUCH_STATE_NONE);
    // The same card is picked again at once, which fails if the cancel left a touch state, a
    // cooldown or a payment behind.
    dragTo(slot(0), zone(1, 1));
    EXPECT_EQ(game_->getTouchState(), MainGame::TOUCH_STATE_DRAG_CARD);
    lift(zone(1, 1));
    EXPECT_EQ(ownUnits(1), 1);
}

TEST_F(BattleControlsTest, ACardHeldWhenTheBattleEndsRaisesNothingAndLeavesNoCounterFaces) {
    ASSERT_NE(startBattle(kFiveLaneStage), nullptr);
    setOre(50);
    sendEnemy(1);
    dragTo(slot(0), zone(1, 1));
    ASSERT_EQ(field()->getFaceLane(), 1);
    // The battle ends between the drag and the release. The release must still tidy up the tip,
    // the faces and the touch state, but raise no unit.
    game_->setGameState(MainGame::GAME_STATE_SUCCESS);
    lift(zone(1, 1));
    EXPECT_EQ(field()->getFaceLane(), BattleLayer::NO_LANE) << "the faces are hidden";
    EXPECT_FALSE(field()->getLaneTip()->isVisible());
    EXPECT_EQ(ownUnits(), 0);
    EXPECT_FALSE(card(0)->cooling);
    EXPECT_EQ(game_->getTouchState(), MainGame::TOUCH_STATE_NONE);
    game_->setGameState(MainGame::GAME_STATE_RUNNING);
}

// ----- The fire ball -----

TEST_F(BattleControlsTest, ANewProfilesFirstTwoFireBallsAreFreeTheThirdCostsTenDiamondsAndATapNothing) {
    ASSERT_NE(startBattle(kFiveLaneStage), nullptr);
    Player* player = Player::getInstance();
    ASSERT_EQ(player->SkillFireNum, 2);
    // updateDiamond takes a change, like the ore, so the difference brings the player to exactly
    // 30.
    player->updateDiamond(30 - player->getDiamond());
    runPastFirstSecond();
    const eng::Vec2 onLane = zone(2, 2);
    (void)driver().takeCallsJson();
    // One whole cast: drag from the button onto the lane, see the lane tip, let go. It checks the
    // tip while the finger is still down, since it is gone afterwards.
    const auto cast = [&] {
        dragTo(fireBallButton(), onLane);
        EXPECT_TRUE(field()->getSkillLaneTip()->isVisible());
        lift(onLane);
    };
    cast();
    EXPECT_EQ(player->SkillFireNum, 1);
    cast();
    EXPECT_EQ(player->SkillFireNum, 0);
    // The two casts so far used up the free fire balls and left the diamonds alone.
    EXPECT_EQ(player->getDiamond(), 30);
    press(fireBallButton());
    lift(fireBallButton());
    EXPECT_EQ(player->getDiamond(), 30) << "a tap casts nothing and costs nothing";
    cast();
    // The third cast finds no free fire ball and takes 10 of the 30 diamonds. The count of free
    // ones stays at 0 and does not go below.
    EXPECT_EQ(player->getDiamond(), 20);
    EXPECT_EQ(player->SkillFireNum, 0);
    const std::string calls = driver().takeCallsJson();
    int uses = 0;
    // Counts each record of a fire ball used, going on one character past the last match. Three
    // casts and one tap must leave three records, so the tap adds none.
    for (auto at = calls.find("USE_ITEM ITEMID firball"); at != std::string::npos;
         at = calls.find("USE_ITEM ITEMID firball", at + 1))
        ++uses;
    EXPECT_EQ(uses, 3);
    EXPECT_FALSE(field()->getSkillLaneTip()->isVisible());
}

TEST_F(BattleControlsTest, AFireBallReleasedOverALaneLeftOfTheFieldIsNeitherCastNorCharged) {
    ASSERT_NE(startBattle(kFiveLaneStage), nullptr);
    Player* player = Player::getInstance();
    runPastFirstSecond();
    const eng::Vec2 leftOfField{100, zone(2, 1).y};
    dragTo(fireBallButton(), leftOfField);
    // The tip does follow the finger to lane 2 at that height, so it is the sideways place alone
    // that stops the cast.
    ASSERT_EQ(field()->getSkillLaneTipLane(), 2) << "over a lane";
    lift(leftOfField);
    EXPECT_EQ(player->SkillFireNum, 2);
    // Nor does the lane of that release make a later tap on the button pay.
    press(fireBallButton());
    lift(fireBallButton());
    EXPECT_EQ(player->SkillFireNum, 2);
}

TEST_F(BattleControlsTest,
       TheFireBallButtonScrollsInTheFirstSecondAndWithoutFireBallsOrDiamondsShowsTheNotice) {
    ASSERT_NE(startBattle(kFiveLaneStage), nullptr);
    // The rule holds only while the battle clock is at 1 second or less, so the test first makes
    // sure that it still is.
    ASSERT_LE(EnemyCreateManager::getInstance()->getClock(), 1);
    press(fireBallButton());
    EXPECT_EQ(game_->getTouchState(), MainGame::TOUCH_STATE_SCROLL);
    lift(fireBallButton());
    runPastFirstSecond();
    Player* player = Player::getInstance();
    player->SkillFireNum = 0;
    // Five diamonds are less than the 10 a fire ball costs, and no free one is left, so the press
    // can offer only the notice.
    player->updateDiamond(5 - player->getDiamond());
    press(fireBallButton());
    EXPECT_EQ(game_->getTouchState(), MainGame::TOUCH_STATE_NONE);
    EXPECT_NE(find("ToastLayer"), nullptr) << "the diamond notice";
    // Goes on with the refused touch: moving onto a lane must not bring up the tip, and letting go
    // must not charge the 5 diamonds.
    moveTo(zone(2, 2));
    EXPECT_FALSE(field()->getSkillLaneTip()->isVisible()) << "no drag";
    lift(zone(2, 2));
    EXPECT_EQ(player->getDiamond(), 5);
}

// ----- Scrolling -----

TEST_F(BattleControlsTest, SwipesScrollTheBattlefieldBetweenItsTwoEnds) {
    ASSERT_NE(startBattle(kFiveLaneStage), nullptr);
    // The field moves left as it scrolls, so its far end is a negative x: the part of its width
    // that does not fit on the screen.
    const float rightEnd = -(MainGame::kFieldWidth - eng::Director::getInstance()->getVisibleSize().width);
    // The finger goes 200 points left and 20 up. The field follows by -200 in x and ignores the
    // rest.
    dragTo({900, 300}, {700, 320});
    EXPECT_NEAR(field()->getPositionX(), -200, 0.01f);
    EXPECT_FLOAT_EQ(field()->getPositionY(), 0) << "only sideways";
    lift({700, 320});
    // Starting from -200, a swipe of 900 more points would pass the far end, so the field must
    // stop exactly there. The swipe back is stopped at 0 in the same way.
    dragTo({1000, 300}, {100, 300});
    lift({100, 300});
    EXPECT_FLOAT_EQ(field()->getPositionX(), rightEnd);
    dragTo({100, 300}, {1100, 300});
    lift({1100, 300});
    EXPECT_FLOAT_EQ(field()->getPositionX(), 0);
}

// ----- Cooldown and auto fight -----

TEST(CardCooldown, GrowsWithTheCardsLivingUnitsAndTheUnitsRaisedAtOnce) {
    eng::Ref<Card> card = Card::createMyCard(0, 0, 1, 1);
    card->deployCooldown = 4;
    card->prototype->livingUnits = 12;
    EXPECT_NEAR(MainGame::getCardCooldown(*card, 3), 13.2f, 1e-4f) << "(12 / 10 + 1) × 4 × 1.5";
    // 2.2 × 4 = 8.8 is the cooldown for one unit; two at once take 1.25 times that, 11.
    EXPECT_NEAR(MainGame::getCardCooldown(*card, 2), 11.0f, 1e-4f);
    EXPECT_NEAR(MainGame::getCardCooldown(*card, 1), 8.8f, 1e-4f);
    // Without living units the first factor is 1, and one unit raised alone leaves the card's own
    // cooldown as it is.
    card->prototype->livingUnits = 0;
    EXPECT_FLOAT_EQ(MainGame::getCardCooldown(*card, 1), 4);
}

TEST_F(BattleControlsTest, AutoFightGoesToTheLaneWhereTheEnemyOutnumbersThePlayer) {
    ASSERT_NE(startBattle(kFiveLaneStage), nullptr);
    std::vector<Lane*> lanes = game_->getLanes();
    // Lane 1: two enemies against one own unit ordered; lane 3: a boss (3) against two; lane 4 even.
    sendEnemy(1);
    sendEnemy(1);
    // Units ordered but not yet raised count for the player, so setting the number by hand gives a
    // lane strength without spending ore.
    lanes[1]->pendingMyUnits = 1;
    sendEnemy(3)->setBoss();
    lanes[3]->pendingMyUnits = 2;
    sendEnemy(4);
    lanes[4]->pendingMyUnits = 1;
    // Lane 1 is short by 2 - 1 = 1 and lane 3 by 3 - 2 = 1. On a tie the earlier lane wins.
    EXPECT_EQ(game_->getAutoLaneIndex(), 1) << "the first of the lowest";
    lanes[3]->pendingMyUnits = 1;
    // With one order fewer, lane 3 is short by 2 and passes lane 1.
    EXPECT_EQ(game_->getAutoLaneIndex(), 3);
    // Lane 2 is short by only 1, less than lane 3, but has no own unit at all, and that comes
    // before any comparison.
    sendEnemy(2);
    EXPECT_EQ(game_->getAutoLaneIndex(), 2) << "an undefended lane at once";
    // The counts set by hand have no orders behind them, so they are taken back before the test
    // ends.
    for (Lane* lane : lanes) lane->pendingMyUnits = 0;
}

TEST_F(BattleControlsTest, AWarpGateCountsTwoInTheAutomaticLane) {
    ASSERT_NE(startBattle(kFiveLaneStage), nullptr);
    std::vector<Lane*> lanes = game_->getLanes();
    // One pending unit in each lane rules out the choice of an undefended lane, so the gate alone
    // tips the balance.
    for (Lane* lane : lanes) lane->pendingMyUnits = 1;
    eng::Ref<WarpGate> gate = WarpGate::create();
    ASSERT_NE(gate, nullptr);
    lanes[4]->setWarpGate(gate);
    EXPECT_EQ(game_->getAutoLaneIndex(), 4) << "threat 2 against 1";
    // The gate is taken off the lane before the local reference to it goes.
    lanes[4]->setWarpGate(nullptr);
    for (Lane* lane : lanes) lane->pendingMyUnits = 0;
}

TEST_F(BattleControlsTest, AutoFightRaisesEveryUsableCardWithOneOreAboveItsCost) {
    ASSERT_NE(startBattle(kFiveLaneStage), nullptr);
    Player* player = Player::getInstance();
    player->AutoFight = true;
    const float cost = static_cast<float>(card(0)->prototype->getMineCost());
    // Having exactly the cost is not enough for auto fight, although a player's own drag would be
    // allowed with it.
    setOre(cost);
    game_->autoFighting();
    EXPECT_EQ(ownUnits(), 0) << "exactly the cost: the card waits";
    // Three times the cost pays for three units and leaves nothing, so this one card takes all the
    // ore and no other card can follow.
    setOre(3 * cost);
    game_->autoFighting();
    EXPECT_EQ(ownUnits(), 1) << "three units ordered, the first raised";
    EXPECT_TRUE(card(0)->cooling);
    EXPECT_NEAR(field()->getMineNumber(), 0, 0.01f);
    int pending = 0;
    for (Lane* lane : game_->getLanes()) pending += lane->pendingMyUnits;
    // One unit stands and two still wait in some lane, which makes up the three that were paid
    // for.
    EXPECT_EQ(pending, 2);
    player->AutoFight = false;
}

TEST_F(BattleControlsTest, AutoFightInADefenceStageWaitsWhileNoLaneNeedsHelp) {
    ASSERT_NE(startBattle(kDefenceStage), nullptr);
    EXPECT_EQ(game_->getAutoLaneIndex(), BattleLayer::NO_LANE);
    Player::getInstance()->AutoFight = true;
    // There is ore in plenty, so only the lack of a lane to help can keep the cards back.
    setOre(200);
    game_->autoFighting();
    EXPECT_EQ(ownUnits(), 0);
    // One enemy in an empty lane makes it undefended. The next call then finds lane 2, with
    // nothing else changed.
    sendEnemy(2);
    game_->autoFighting();
    EXPECT_EQ(ownUnits(2), 1);
    Player::getInstance()->AutoFight = false;
}

TEST_F(BattleControlsTest, WithAutoFightOnASlotTouchDragsNoCardAndAFireBallHeldStillIsStillCast) {
    ASSERT_NE(startBattle(kFiveLaneStage), nullptr);
    Player* player = Player::getInstance();
    player->AutoFight = true;
    runPastFirstSecond();
    setOre(5);
    press(slot(0));
    // While auto fight is on, a press on a card slot scrolls the field. By hand, the same press
    // with too little ore leaves no touch state at all.
    EXPECT_EQ(game_->getTouchState(), MainGame::TOUCH_STATE_SCROLL);
    lift(slot(0));
    const eng::Vec2 onLane = zone(2, 2);
    dragTo(fireBallButton(), onLane);
    // Ore is given only once the fire ball is held, so auto fight raises its units in the middle
    // of the drag. The release must still cast on the lane held, without the finger having moved.
    setOre(200);
    run(0.2f);  // auto fight raises units meanwhile
    ASSERT_GT(ownUnits(), 0);
    lift(onLane);
    EXPECT_EQ(player->SkillFireNum, 1) << "cast on the lane held";
    player->AutoFight = false;
}

// ----- The tutorial -----

TEST_F(BattleControlsTest, TheFirstTouchOfTheTutorialBattleFadesTheOreTipOnDisplayWhateverItsTag) {
    // A tutorial battle restarted in the same run: its tips no longer carry the first tags.
    Tutorial::s_imageTag = Tutorial::kFirstImageTag + 40;
    ASSERT_NE(startBattle(kFiveLaneStage, 6), nullptr);
    eng::Node* oreTip = Tutorial::getShownImageTip(game_);
    ASSERT_NE(oreTip, nullptr);
    // The reference keeps the tip alive once it has been removed, so that its missing parent can
    // be read further down.
    const eng::Ref<eng::Node> held(oreTip);
    press({600, 300});
    lift({600, 300});
    EXPECT_EQ(Tutorial::s_tutorialStep, 7);
    // The touch moved the tutorial from step 6 to 7. While the old tip is still fading, the shown
    // tip must already be the new one.
    const eng::Ref<eng::Node> skillTip(Tutorial::getShownImageTip(game_));
    ASSERT_NE(skillTip, nullptr);
    EXPECT_NE(skillTip.get(), oreTip) << "the fire-ball tip is shown";
    run(1.5f);
    EXPECT_LT(oreTip->getOpacity(), 255) << "fading";
    EXPECT_EQ(oreTip->getParent(), game_);
    // Makes 3.5 seconds since the touch, past the 3.1 at which the tip is taken away.
    run(2.0f);
    EXPECT_EQ(oreTip->getParent(), nullptr) << "removed after 3.1 s";
    press({600, 300});
    lift({600, 300});
    EXPECT_EQ(Tutorial::s_tutorialStep, 8);
    run(3.2f);
    EXPECT_EQ(skillTip->getParent(), nullptr);
}

TEST_F(BattleControlsTest, TwoDropsOfTheFirstDragLessonAdvanceTheTutorialOneStep) {
    ASSERT_NE(startBattle(kFiveLaneStage, 8), nullptr);
    setOre(100);
    run(kFrame);  // the lesson's tips show
    for (int drop = 0; drop < 2; ++drop) {
        // Each drop uses its own card and lane, since the first card is cooling by the time of the
        // second.
        dragTo(slot(drop), zone(drop, 1));
        lift(zone(drop, 1));
        run(0.5f);
    }
    EXPECT_EQ(ownUnits(), 2);
    EXPECT_EQ(Tutorial::s_tutorialStep, 8) << "the step waits 3.1 s";
    // Makes 4 seconds since the first drop. Its advance was due at 3.1 seconds and the second's at
    // 3.6, so both have passed, yet the step has gone up by only one.
    run(3.0f);
    EXPECT_EQ(Tutorial::s_tutorialStep, 9) << "the second drop's advance finds the step moved on";
}

// ----- Pictures -----

TEST_F(BattleControlsTest, DragsLookRightInEnglish) {
    ASSERT_NE(startBattle(kFiveLaneStage, Tutorial::kFinishedStep, "en"), nullptr);
    lookAtDrags();
}

TEST_F(BattleControlsTest, DragsLookRightInChinese) {
    // The same scenes as in English, so that texts and pictures that depend on the language are
    // loaded and checked for missing assets too.
    ASSERT_NE(startBattle(kFiveLaneStage, Tutorial::kFinishedStep, "zh"), nullptr);
    lookAtDrags();
}

}  // namespace

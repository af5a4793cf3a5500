/*
 * Drives the team preparation screen on a running hub: taps, held touches and direct handler calls
 * go in, and the slot widgets, the cards' stored slot numbers, the profile and the tutorial step
 * are checked after. The fixture gets its hub from HubLookTest and puts the screen on it for one
 * team kind. Much of the state is static or sits in the Player singleton, such as the gear score,
 * the trial kind and the payment queue, so tests set it before the step that reads it. Checks
 * placed before a run see the state while widgets still move; checks after it see the settled
 * screen.
 */
#include <string>
#include <vector>

#include "battle/MainGame.h"
#include "cards/BagLayer.h"
#include "cards/CardView.h"
#include "data/Card.h"
#include "data/Player.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextAtlas.h"
#include "game/menu/HubLookTest.h"
#include "menu/MainMenuScene.h"
#include "menu/TheTrialLayer.h"
#include "platform/JniUtil.h"
#include "preparation/BattlePreparingLayer.h"
#include "shop/ShopLayer.h"
#include "ui/common/ToastLayer.h"
#include "ui/common/Tutorial.h"

namespace {

using look::inside;
using look::overlap;
using look::worldRect;
using Screen = MainMenuScene::Screen;

// Seconds to run after a step so that slides and closing screens are done before the next check.
// Shorter runs in this file are deliberate: they test what holds while things still move.
constexpr float kSettle = 0.6f;

/// Stands in for team preparation's card detail while it lives, and keeps what it was asked to show.
struct DetailStandIn {
    DetailStandIn() : kept_(MainMenuScene::getScreenFactory(Screen::PreparationCardDisplay)) {
        MainMenuScene::ScreenFactory detail;
        detail.create = [this](const MainMenuScene::ScreenArgs& args) -> eng::Layer* {
            // One entry per detail created, so the length of the list tells how often a detail was
            // opened, and an empty list that none was.
            asked.push_back(args);
            return eng::Layer::create();
        };
        MainMenuScene::setScreenFactory(Screen::PreparationCardDisplay, detail);
    }
    // Without this, tests that follow would call a lambda whose captured object is gone.
    ~DetailStandIn() { MainMenuScene::setScreenFactory(Screen::PreparationCardDisplay, kept_); }
    // A copy would restore the factory a second time, while the registered lambda still pointed at
    // the first object.
    DetailStandIn(const DetailStandIn&) = delete;
    DetailStandIn& operator=(const DetailStandIn&) = delete;
    std::vector<MainMenuScene::ScreenArgs> asked;

  private:
    MainMenuScene::ScreenFactory kept_;
};

// Shared steps for the tests below. Helpers that can fail return null and leave the assertion to
// the test, so a caller checks the pointer before using it.
class BattlePreparingLayerTest : public HubLookTest {
  protected:
    /// Opens team preparation of the kind on the hub.
    BattlePreparingLayer* open(MainMenuScene* hub, int kind) {
        hub->showBattlePreparingLayer(kind);
        run(kSettle);
        // The slot holds a plain layer pointer. The cast gives null both when the slot is empty
        // and when it holds a layer of another type, so one null check covers both.
        return dynamic_cast<BattlePreparingLayer*>(*hub->getScreenSlot(Screen::BattlePreparing));
    }
    /// Stage team preparation on the hub, in English; null when either does not open.
    BattlePreparingLayer* openStageInEnglish() {
        start("en");
        MainMenuScene* hub = enterHub();
        return hub ? open(hub, BattlePreparingLayer::STAGE) : nullptr;
    }
    /// Picks the collection's first card into the team; its slot widget, or null when the pick fails.
    CardView* pickFirst(BattlePreparingLayer* screen) {
        // The flag tells the kind of press: false is a tap, which picks, and true is a long press,
        // which asks for the card detail. The collection must hold at least one card, since
        // front() on an empty list is undefined.
        screen->handleCardViewPressed(screen->getBagLayer()->getCardViews().front(), false);
        run(kSettle);
        // Success means exactly one slot widget, so the team has to be empty before the call. With
        // a card already in it, a good pick would make two and still return null.
        return screen->getSlotViews().size() == 1 ? screen->getSlotViews().front() : nullptr;
    }
    /// A real tap on the middle of a card widget.
    std::string tapCard(const CardView* view) {
        // The rectangle is taken at the moment of the tap, so a card that is still sliding is hit
        // where it is now.
        const eng::Rect box = worldRect(view->getBoard());
        return tap(box.getMidX(), box.getMidY());
    }
    /// Gives the profile cards of the camp and indices at level 1, one star.
    static void addCards(int camp, const std::vector<int>& indices) {
        // Callers do this after start and before entering the hub, so the cards are in the box
        // before the screen builds its collection.
        for (int index : indices)
            Player::getInstance()->CardInBox.push_back(Card::createMyCard(camp, index, 1, 1));
    }
    // Lists each slot widget's stored number in widget order, for the team kind the screen shows.
    // A result of {1, 2, 3} therefore proves two things: the numbers have no gap, and the widgets
    // stand in the same order as the numbers. Widgets swapped against their cards would give {2,
    // 1, 3}.
    static std::vector<int> slotsOf(const BattlePreparingLayer& screen) {
        std::vector<int> slots;
        for (const CardView* view : screen.getSlotViews())
            slots.push_back(view->getCard()->getSlotIndexByType(screen.getKind()));
        return slots;
    }
};

TEST_F(BattlePreparingLayerTest, NamingLeadsToTheFirstTeamWhosePicksAreGuidedAndFightLoadsTheBattle) {
    for (const char* language : {"en", "zh"}) {
        // The first round ends with three cards in the team, and the second expects numbering from
        // 1 again, so each language needs its own fresh start.
        start(language);
        MainMenuScene* hub = enterHub(1);
        ASSERT_NE(hub, nullptr);
        ASSERT_EQ(tap("PickName_OKButton"), "");
        run(1);
        // The screen is read from the hub's slot and not opened with open(), because confirming
        // the name has to lead here by itself.
        auto* screen = dynamic_cast<BattlePreparingLayer*>(*hub->getScreenSlot(Screen::BattlePreparing));
        ASSERT_NE(screen, nullptr) << language;
        EXPECT_EQ(Tutorial::s_tutorialStep, 2);
        const std::vector<CardView*> cards = screen->getBagLayer()->getCardViews();
        ASSERT_GE(cards.size(), 3u);
        shot("preparation_first_pick");

        // A new profile has three open slots; the unlock button sits on the fourth.
        EXPECT_EQ(screen->getUnlockedSlots(), 3);
        ASSERT_NE(screen->getUnlockButton(), nullptr);
        // Slot images count from 0 while the numbers stored on cards count from 1, so image 3 is
        // the fourth slot.
        EXPECT_EQ(worldRect(screen->getUnlockButton()).getMidX(),
                  worldRect(screen->getSlotImage(3)).getMidX());

        // Each step points at the next card; the pointer's hole lets the tap through.
        for (int n = 0; n < 3; ++n) {
            ASSERT_EQ(tapCard(cards[static_cast<std::size_t>(n)]), "") << n;
            run(kSettle);
            // The step was 2 on arrival. The three picks take it to 3, 4 and 5, and the tap on
            // Fight below makes it 6.
            EXPECT_EQ(Tutorial::s_tutorialStep, 3 + n);
        }
        EXPECT_EQ(slotsOf(*screen), (std::vector<int>{1, 2, 3}));
        EXPECT_GT(BattlePreparingLayer::s_nTeamGS, 0);
        EXPECT_FALSE(screen->getSkillLine()->getString().empty());
        // The slots sit on the team board, clear of the collection and the Fight button.
        for (const CardView* view : screen->getSlotViews()) {
            EXPECT_FALSE(
                overlap(worldRect(view->getBoard()), worldRect(screen->getBagLayer()->getScrollView())));
            EXPECT_TRUE(inside(worldRect(view->getBoard()), worldRect(find("Image_team_board"))));
        }
        EXPECT_FALSE(
            overlap(worldRect(screen->getFightButton()), worldRect(screen->getBagLayer()->getScrollView())));
        shot("preparation_team_ready");

        // Fight moves the tutorial into the battle and leaves through the loading screen.
        const int stamina = Player::getInstance()->Stamina;
        ASSERT_EQ(tap("Button_fight"), "");
        // Checked before the run, so the step has to move with the tap itself and not with the
        // change of scene.
        EXPECT_EQ(Tutorial::s_tutorialStep, 6);
        // Long enough for the hub to be gone. From here on hub, screen and the card widgets must
        // not be used; the checks below read statics and the profile.
        run(4);
        EXPECT_EQ(MainMenuScene::s_ptrMainMenu, nullptr);
        EXPECT_EQ(Player::getInstance()->Stamina, stamina) << "the direct road takes no stamina";
        // A normalSlot above 0 means the card is in the stage team. The comparison adds 1 for each
        // such card, so the sum is the team size.
        int inTeam = 0;
        for (const eng::Ref<Card>& card : Player::getInstance()->CardInBox) inTeam += card->normalSlot > 0;
        EXPECT_EQ(inTeam, 3);
    }
}

TEST_F(BattlePreparingLayerTest, RemovingARotatingAndLeavingKeepTheTeamNumberedAndSaveOnlyChanges) {
    start("en");
    addCards(Unit::UNIT_CAMP_SHOOTER, {0, 1});
    // Set before the screen opens. A new profile has three open slots, too few for the four picks
    // below.
    Player::getInstance()->CardSlot = 6;
    MainMenuScene* hub = enterHub();
    ASSERT_NE(hub, nullptr);
    BattlePreparingLayer* screen = open(hub, BattlePreparingLayer::STAGE);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getUnlockButton(), nullptr) << "no unlock button with six open slots";
    // The list of pointers is copied once and used to the end of the test, so the indices keep
    // naming the same cards while the team changes.
    const std::vector<CardView*> cards = screen->getBagLayer()->getCardViews();
    ASSERT_GE(cards.size(), 4u);
    for (int n = 0; n < 4; ++n) {
        ASSERT_EQ(tapCard(cards[static_cast<std::size_t>(n)]), "");
        run(0.05f);  // a quick next pick, before any slide ends
    }
    run(kSettle);
    // The taps came 0.05 seconds apart, during the slides, and the numbers still follow the order
    // of the taps.
    EXPECT_EQ(slotsOf(*screen), (std::vector<int>{1, 2, 3, 4}));

    // Taking the leader out promotes the second card at once; a quick close then keeps no gap.
    Card* second = screen->getSlotViews()[1]->getCard();
    ASSERT_EQ(tapCard(screen->getSlotViews()[0]), "");
    // These checks come before the run on purpose: order and numbers must be right as soon as the
    // tap is handled, because the screen may be closed before the slide ends.
    EXPECT_EQ(screen->getCurrentChosenCards().front(), second);
    EXPECT_EQ(slotsOf(*screen), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(screen->getLabelCycle(), 0);
    run(kSettle);

    // Tapping a ticked card in the collection takes it out instead.
    ASSERT_TRUE(cards[3]->m_bChosen);
    // This was the fourth pick and is now third in the team. Taking it out leaves cards[1] and
    // cards[2], in that order.
    ASSERT_EQ(tapCard(cards[3]), "");
    run(kSettle);
    EXPECT_EQ(screen->getSlotViews().size(), 2u);
    EXPECT_FALSE(cards[3]->m_bChosen);

    // Rotating: the leader goes last, hidden for a moment, and the profile is saved.
    Card* leader = screen->getSlotViews()[0]->getCard();
    ASSERT_EQ(tap("Button_reselect_leader"), "");
    // Seen before the run: the order has changed already, and the widget now at the back is hidden
    // until its move is over.
    EXPECT_FALSE(screen->getSlotViews().back()->isVisible());
    run(kSettle);
    EXPECT_TRUE(screen->getSlotViews().back()->isVisible());
    EXPECT_EQ(screen->getCurrentChosenCards().back(), leader);
    // The numbers follow the new order. The team was cards[1], cards[2] and is now cards[2],
    // cards[1], so cards[2] holds slot 1 and cards[1], the former leader, slot 2.
    EXPECT_EQ(slotsOf(*screen), (std::vector<int>{1, 2}));

    // Leaving after a pick saves the team, although the chosen list is up to date.
    ASSERT_EQ(tapCard(cards[3]), "");
    run(kSettle);
    ASSERT_EQ(tap("Button_back"), "");
    run(kSettle);
    EXPECT_FALSE(hub->isOpen(Screen::BattlePreparing));
    // Dropping the player in memory and reading the stored profile makes the count below show what
    // was really saved. Card pointers taken earlier must not be used after this.
    Player::resetInstance();
    Player::getInstance()->Deserialize();
    int inTeam = 0;
    for (const eng::Ref<Card>& card : Player::getInstance()->CardInBox) inTeam += card->normalSlot > 0;
    // The rotation saved a team of two, so three can come only from a save made after the last
    // pick.
    EXPECT_EQ(inTeam, 3);
}

TEST_F(BattlePreparingLayerTest, ATrialTakesOnlyItsCampAndAnotherTrialKindEmptiesTheTrialTeam) {
    start("en");
    addCards(Unit::UNIT_CAMP_SHOOTER, {0});
    addCards(Unit::UNIT_CAMP_RIDER, {0});
    MainMenuScene* hub = enterHub();
    ASSERT_NE(hub, nullptr);
    struct Case {
        int trial;
        int acceptedCamp;
        const char* notice;
    };
    // Each notice names the camp the trial takes.
    for (const Case& c : {Case{0, Unit::UNIT_CAMP_RIDER, "Only riders can join this trial."},
                          Case{1, Unit::UNIT_CAMP_SHOOTER, "Only shooters can join this trial."},
                          Case{2, Unit::UNIT_CAMP_FOOTMAN, "Only footmen can join this trial."}}) {
        // Set before opening, because the screen compares this kind with the one the trial team
        // was last built for.
        TheTrialLayer::s_trailType = c.trial;
        BattlePreparingLayer* screen = open(hub, BattlePreparingLayer::TRIAL);
        ASSERT_NE(screen, nullptr);
        // The case before may have left its accepted cards in the trial team. Going from kind 0 to
        // kind 1, for example, must drop the riders before shooters are picked.
        EXPECT_TRUE(screen->getSlotViews().empty()) << "a new trial kind starts with an empty team";
        for (CardView* card : screen->getBagLayer()->getCardViews()) {
            const bool accepted = card->getCard()->prototype->getCamp() == c.acceptedCamp;
            screen->handleCardViewPressed(card, false);
            EXPECT_EQ(card->m_bChosen, accepted) << c.trial;
            if (!accepted) {
                auto* notice = dynamic_cast<ToastLayer*>(find("ToastLayer"));
                ASSERT_NE(notice, nullptr);
                EXPECT_EQ(notice->getText(), c.notice) << c.trial;
                // The notice is looked up by name, so one left standing could be found again for
                // the next refused card and hide that no new notice came.
                notice->removeFromParent();
            }
        }
        // The kind is now remembered, which is what lets the next case count as a different one.
        EXPECT_EQ(TheTrialLayer::s_lastTrailType, c.trial);
        hub->hideBattlePreparingLayer();
        run(kSettle);
    }
}

TEST_F(BattlePreparingLayerTest, SlotsAreBoughtWithDiamondsOrAReportedPurchaseAndALateReportIsCleared) {
    start("zh");
    Player& player = *Player::getInstance();
    // updateDiamond takes a change and not a balance, so the difference brings the balance to 250
    // whatever the profile started with.
    player.updateDiamond(250 - player.getDiamond());
    MainMenuScene* hub = enterHub();
    ASSERT_NE(hub, nullptr);
    BattlePreparingLayer* screen = open(hub, BattlePreparingLayer::STAGE);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(tap("Button_unlock_slot"), "");
    run(kSettle);
    shot("preparation_unlock_dialog");
    ASSERT_EQ(tap("Button_ok"), "");
    run(kSettle);
    // The fourth slot costs 200 diamonds: 250 - 200 = 50.
    EXPECT_EQ(player.getDiamond(), 50);
    EXPECT_EQ(player.CardSlot, 4);
    // The button moves on to the next closed slot, the fifth, which is image 4.
    EXPECT_EQ(worldRect(screen->getUnlockButton()).getMidX(), worldRect(screen->getSlotImage(4)).getMidX());
    // Slot 5 is a paid product: nothing until the host reports it, then the next slot opens.
    screen->handleBuyCardSlot();
    // Unlike the slot before, asking for this one changes nothing by itself. The slot opens when a
    // report reaches the queue.
    EXPECT_EQ(player.CardSlot, 4);
    ShopLayer::s_paymentsDone.push(12);
    // The screen takes reports from the queue while it runs, so a short run has to stand between a
    // report and its check.
    run(0.1f);
    EXPECT_EQ(player.CardSlot, 5);
    EXPECT_EQ(ShopLayer::s_paymentsDone.size(), 0u);
    ShopLayer::s_paymentsDone.push(13);
    run(0.1f);
    EXPECT_EQ(player.CardSlot, 6);
    // The button was built while slots were closed, so here it is hidden. A screen opened with six
    // open slots has none at all, and the getter returns null.
    EXPECT_FALSE(screen->getUnlockButton()->isVisible());
    // A report with every slot open is cleared and changes nothing, also in the profile a relaunch reads:
    // the report was stored as it arrived, and the drop is saved.
    const int spent = player.ShopTotalSpend;
    // This goes in through the platform's entry and not straight into the queue, so the report is
    // also stored on arrival.
    JniUtil::onAddPayment(13);
    run(0.1f);
    EXPECT_EQ(player.CardSlot, 6);
    EXPECT_EQ(ShopLayer::s_paymentsDone.size(), 0u);
    EXPECT_EQ(screen->getUnlockedSlots(), 6);
    // Emptied by hand first, so that anything found after Deserialize must have come from the
    // stored profile. The player object is kept, so the reference stays valid.
    ShopLayer::s_paymentsDone.clear();
    player.Deserialize();
    EXPECT_EQ(ShopLayer::s_paymentsDone.size(), 0u) << "the dropped report does not come back";
    EXPECT_EQ(player.CardSlot, 6);
    EXPECT_EQ(player.ShopTotalSpend, spent);
}

}  // namespace

namespace {

TEST_F(BattlePreparingLayerTest,
       FightStopsAtAnEmptyTeamOrTooLittleStaminaAndBuyingStaminaNeedsFiftyDiamonds) {
    start("en");
    Player& player = *Player::getInstance();
    MainMenuScene* hub = enterHub();
    ASSERT_NE(hub, nullptr);
    BattlePreparingLayer* screen = open(hub, BattlePreparingLayer::STAGE);
    ASSERT_NE(screen, nullptr);
    // Loops over a copy, because unSelectCard takes widgets out of the screen's own list and would
    // upset a loop running over it.
    for (CardView* view : std::vector<CardView*>(screen->getSlotViews())) screen->unSelectCard(view, false);
    ASSERT_EQ(tap("Button_fight"), "");
    auto* notice = dynamic_cast<ToastLayer*>(find("ToastLayer"));
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getParent(), screen);
    notice->removeFromParent();

    // With one card in the team the empty-team stop no longer applies, so the stamina of 0 is what
    // holds Fight back.
    screen->handleCardViewPressed(screen->getBagLayer()->getCardViews().front(), false);
    player.Stamina = 0;
    ASSERT_EQ(tap("Button_fight"), "");
    run(kSettle);
    EXPECT_NE(MainMenuScene::s_ptrMainMenu, nullptr) << "no battle without stamina";
    ASSERT_NE(find("Button_cancel"), nullptr) << "the buy-stamina question";
    ASSERT_EQ(tap("Button_cancel"), "");
    run(kSettle);

    struct Case {
        int diamonds;
        int diamondsAfter;
        int staminaAfter;
    };
    // The two sides of the price: 50 diamonds buy 50 stamina and leave 0, while 49 buy nothing and
    // stay 49.
    for (const Case& c : {Case{50, 0, 50}, Case{49, 49, 0}}) {
        // The first case leaves 50 stamina behind, so it goes back to 0 before each try.
        player.Stamina = 0;
        player.updateDiamond(c.diamonds - player.getDiamond());
        screen->handleBuyStamina();
        EXPECT_EQ(player.getDiamond(), c.diamondsAfter) << c.diamonds;
        EXPECT_EQ(player.Stamina, c.staminaAfter) << c.diamonds;
    }
    // Left by the case with 49 diamonds, 50 - 49 = 1, so that case has to stay last.
    EXPECT_EQ(ShopLayer::s_nDirectPayNum, 1) << "the store asks for the missing diamond";
}

}  // namespace

namespace {

TEST_F(BattlePreparingLayerTest, TheScreenKeepsItsPartsApartAtEveryWidth) {
    for (const int width : {960, 1400}) {
        for (const char* language : {"en", "zh"}) {
            start(language, width, 640);
            MainMenuScene* hub = enterHub();
            ASSERT_NE(hub, nullptr);
            BattlePreparingLayer* screen = open(hub, BattlePreparingLayer::STAGE);
            ASSERT_NE(screen, nullptr);
            const eng::Rect grid = worldRect(screen->getBagLayer()->getScrollView());
            EXPECT_FALSE(overlap(worldRect(screen->getFightButton()), grid));
            EXPECT_FALSE(overlap(worldRect(screen->getLeaderButton()), worldRect(find("Image_team_board"))));
            // Image 5 is the sixth and last slot, so the board must have room for the full row at
            // both widths.
            EXPECT_TRUE(inside(worldRect(screen->getSlotImage(5)), worldRect(find("Image_team_board"))));
            shot("preparation_width_" + std::to_string(width));
        }
    }
}

TEST_F(BattlePreparingLayerTest, ALongPressEndingAfterTheBackKeyOpensNoDetailOverTheClosingScreen) {
    BattlePreparingLayer* screen = openStageInEnglish();
    ASSERT_NE(screen, nullptr);
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    const DetailStandIn detail;
    // The press begins, the back key closes the screen, and the press lasts long enough meanwhile.
    CardView* view = screen->getBagLayer()->getCardViews().front();
    // Closing only begins here. The screen stays alive until the run below, which is why it can
    // still receive the press.
    hub->handleLayerBack();
    // Makes sure the press falls into the closing time. On a screen that is fully open it would
    // rightly open a detail.
    ASSERT_TRUE(MainMenuScene::isClosingScreen(screen));
    screen->handleCardViewPressed(view, true);
    run(kSettle);
    EXPECT_TRUE(detail.asked.empty());
    EXPECT_FALSE(hub->isOpen(Screen::BattlePreparing));
    EXPECT_EQ(hub->getTopLayer(), nullptr) << "nothing stays on the stack through the closed screen's slot";
}

TEST_F(BattlePreparingLayerTest, ALongPressOnATeamCardWhoseWidgetWentMeanwhileOpensNothing) {
    BattlePreparingLayer* screen = openStageInEnglish();
    ASSERT_NE(screen, nullptr);
    const DetailStandIn detail;
    CardView* member = pickFirst(screen);
    ASSERT_NE(member, nullptr);
    // The rectangle is kept by value because the widget is gone by the time the touch is
    // cancelled.
    const eng::Rect box = worldRect(member->getBoard());
    eng::EventDispatcher* touches = eng::Director::getInstance()->getEventDispatcher();
    touches->dispatchTouchBegan({box.getMidX(), box.getMidY()});
    screen->unSelectCard(member, false);  // the widget goes while the finger is still down
    // Longer than the long-press time, so a timer that outlived the widget would fire here.
    run(2);
    // Ends the touch, so the dispatcher is not left with a finger down.
    touches->dispatchTouchCancelled({box.getMidX(), box.getMidY()});
    run(kSettle);
    EXPECT_TRUE(detail.asked.empty());
}

TEST_F(BattlePreparingLayerTest, APressOnATeamCardLiftedOffItOrCancelledOpensNoDetailLater) {
    BattlePreparingLayer* screen = openStageInEnglish();
    ASSERT_NE(screen, nullptr);
    const DetailStandIn detail;
    const CardView* member = pickFirst(screen);
    ASSERT_NE(member, nullptr);
    const eng::Rect box = worldRect(member->getBoard());
    eng::EventDispatcher* touches = eng::Director::getInstance()->getEventDispatcher();
    // Lifted at once, but off the card (the screen was still moving under the finger); then cancelled.
    touches->dispatchTouchBegan({box.getMidX(), box.getMidY()});
    // One frame at 60 frames a second, far below the long-press time.
    run(1.0f / 60);
    // The finger lifts 200 above the card's top edge, so the release lands outside the widget that
    // took the press.
    touches->dispatchTouchEnded({box.getMidX(), box.getMaxY() + 200});
    run(2);
    EXPECT_TRUE(detail.asked.empty()) << "the press ended long before the long-press time";
    touches->dispatchTouchBegan({box.getMidX(), box.getMidY()});
    touches->dispatchTouchCancelled({box.getMidX(), box.getMidY()});
    run(2);
    EXPECT_TRUE(detail.asked.empty());
    // A tap on a team card takes it out, so the team of one also shows that neither press counted
    // as a tap.
    EXPECT_EQ(screen->getSlotViews().size(), 1u) << "neither press took the card out of the team";
}

}  // namespace

TEST_F(BattlePreparingLayerTest, ALongPressOpensTheCardDetailOnceOverTheScreen) {
    BattlePreparingLayer* screen = openStageInEnglish();
    ASSERT_NE(screen, nullptr);
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    const DetailStandIn detail;
    CardView* view = screen->getBagLayer()->getCardViews().front();
    screen->handleCardViewPressed(view, true);
    // The second long press comes with no run in between, while the first detail has only just
    // been asked for.
    screen->handleCardViewPressed(view, true);
    run(kSettle);
    ASSERT_EQ(detail.asked.size(), 1u) << "a detail already open is not opened again";
    EXPECT_EQ(detail.asked.front().card, view->getCard());
    EXPECT_TRUE(detail.asked.front().flag) << "the player's own card";
    ASSERT_NE(hub->getTopLayer(), nullptr);
    EXPECT_GE(hub->getTopLayer()->getLocalZOrder(), 107);
    EXPECT_TRUE(screen->getSlotViews().empty()) << "a long press picks nothing";
}

TEST_F(BattlePreparingLayerTest, TheArenaRowIsRebuiltWithTheTeamsNewGearScoreWhenACardDetailCloses) {
    // Both kinds go through the same steps and part only at the end: the arena rebuilds its row,
    // and the stage team keeps its widgets.
    for (const int kind : {BattlePreparingLayer::ARENA, BattlePreparingLayer::STAGE}) {
        start("en");
        MainMenuScene* hub = enterHub();
        ASSERT_NE(hub, nullptr);
        BattlePreparingLayer* screen = open(hub, kind);
        ASSERT_NE(screen, nullptr);
        const CardView* member = pickFirst(screen);
        ASSERT_NE(member, nullptr);
        // The detail upgraded the team card; it closes and the screen refreshes its row.
        Card* card = member->getCard();
        const int before = BattlePreparingLayer::s_nTeamGS;
        // Three times the experience of the next level, so the card is sure to rise. The assertion
        // below confirms that the score really grew, as equal scores would prove nothing.
        card->updateExp(card->getNextLevelExp() * 3);
        const int after = card->prototype->getGearScore();
        ASSERT_GT(after, before);
        // Called directly in place of a closing detail. For the arena it replaces the slot
        // widgets, so member must not be followed after this; the card itself lives on.
        screen->refreshCardView();
        run(kSettle);
        ASSERT_EQ(screen->getSlotViews().size(), 1u) << kind;
        EXPECT_EQ(screen->getSlotViews().front()->getCard(), card) << kind;
        EXPECT_EQ(card->getSlotIndexByType(kind), 1) << kind;
        EXPECT_TRUE(screen->getBagLayer()->getCardViews().front()->m_bChosen) << kind;
        if (kind == BattlePreparingLayer::ARENA) {
            // The arena's matchmaking aims at the team's gear score, which the rebuilt row shows.
            EXPECT_EQ(BattlePreparingLayer::s_nTeamGS, after);
            auto* shown = dynamic_cast<eng::ui::TextAtlas*>(find("AtlasLabel_gs"));
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->getString(), std::to_string(after));
        } else {
            // Compares addresses only: the very same widget has to be there still.
            EXPECT_EQ(screen->getSlotViews().front(), member)
                << "elsewhere the slot widgets redraw themselves";
        }
    }
}

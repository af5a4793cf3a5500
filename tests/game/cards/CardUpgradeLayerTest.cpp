// The card upgrade opened from the card detail: the one-key pick, both payments and what stays after a
// relaunch, refusals that charge nothing, the confirmation for a rare material, and the material grid.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cards/BagLayer.h"
#include "cards/CardDisplayLayer.h"
#include "cards/CardUpgradeLayer.h"
#include "cards/CardView.h"
#include "data/Card.h"
#include "data/Player.h"
#include "engine/armature/Armature.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextAtlas.h"
#include "game/cards/CardScreenHelpers.h"
#include "game/cards/CardScreenTest.h"
#include "menu/MainMenuScene.h"
#include "preparation/BattlePreparingLayer.h"
#include "ui/common/PopDialogLayer.h"
#include "ui/common/Tutorial.h"

namespace {

using card_screens::grant;
using card_screens::player;
using card_screens::setMoney;
using look::worldRect;
using Screen = MainMenuScene::Screen;
using eng::ui::TouchEventType;

// Seconds run after a screen opens or closes, or a button is pressed, before the test looks again.
constexpr float kSettle = 0.6f;

// The cases build a box, open the knight's upgrade from its detail, feed it by the one-key pick or
// the material grid, and pay with coins or diamonds. Calling the handlers directly skips the hit
// test and lets two presses follow each other without a frame between. What was paid and consumed
// is read from the shared profile, what is shown from the screen.
class CardUpgradeLayerTest : public CardScreenTest {
  protected:
    /// A box like a new player's after the recruit lesson: the 2-star knight first, the four starters.
    Card* newPlayersBox() {
        // Cards and their widgets are cleared together, so that later counts of both can be
        // compared. The box ends with five cards: the knight and four starters, of which the
        // cavalry is the one the one-key pick takes.
        player().CardInBox.clear();
        CardView::unregisterAll();
        Card* knight = grant(Unit::UNIT_CAMP_RIDER, 1, 10, 2);
        for (auto [camp, index] : {std::pair{0, 0}, std::pair{2, 1}, std::pair{2, 0}, std::pair{0, 1}})
            Card::addCardToPlayer(Card::createCard4Newbie(camp, index));
        return knight;
    }
    /// Opens the collection, the card's detail and its upgrade screen with taps.
    CardUpgradeLayer* openUpgrade(MainMenuScene* hub, const Card* card) {
        CardDisplayLayer* detail = openDetail(hub, card);
        // The detail is tested before its button is asked for. A tap that misses and a detail that
        // failed to open both give null.
        if (!detail || !tapNode(detail->getUpgradeButton()).empty())
            return nullptr;
        run(kSettle);
        return dynamic_cast<CardUpgradeLayer*>(*hub->getScreenSlot(Screen::CardUpgrade));
    }
    /// The hub, a new player's box and the knight's upgrade screen. `fill` adds to the box and the purse
    /// before the screen opens; without it the player has 1000 coins and 50 diamonds.
    CardUpgradeLayer* openKnightsUpgrade(Card** knightOut = nullptr, const std::function<void()>& fill = {}) {
        MainMenuScene* hub = enterHub();
        if (!hub)
            return nullptr;
        // The order matters: the box is rebuilt first, then `fill` adds to it, and the screen
        // opens last, so it starts with all the cards and the final purse.
        Card* knight = newPlayersBox();
        if (knightOut)
            *knightOut = knight;
        // A `fill` replaces the default purse and does not add to it. One that only grants cards
        // leaves the money as the profile had it, and the case must set it before paying.
        if (fill)
            fill();
        else
            setMoney(1000, 50);
        return openUpgrade(hub, knight);
    }
    /// Reads the stored card box back as a new process would.
    static void relaunchProfile() {
        // As nothing is saved here, the load shows what the upgrade stored by itself. Card
        // pointers from before are not to be used afterwards; storedKnight finds the new object.
        player().CardInBox.clear();
        player().Deserialize();
    }
    /// The "diamondUpgrade" purchase reports since the last look.
    nlohmann::json diamondUpgradeReports() {
        nlohmann::json reports = nlohmann::json::array();
        // The kind is tested first because the later keys are looked up only in calls that have
        // them. Reading a missing key of a constant json object is not allowed, so the order of
        // these conditions must stay.
        for (const auto& call : nlohmann::json::parse(driver().takeCallsJson()))
            if (call["kind"] == "analytics" && call["report"] == "buy" &&
                call["fields"]["item"] == "diamondUpgrade")
                reports.push_back(call["fields"]);
        return reports;
    }
    // Finds the knight by camp, index and its 2 stars, since the pointer from before a relaunch no
    // longer serves. Level and experience are not part of the search, so a wrong value shows up in
    // the caller's checks and not as a missing card.
    static const Card* storedKnight() {
        for (const auto& card : player().CardInBox)
            if (card->prototype->getCamp() == Unit::UNIT_CAMP_RIDER && card->prototype->getIndex() == 1 &&
                card->stars == 2)
                return card.get();
        return nullptr;
    }
};

// Both roads feed the same single cavalry and end at level 12. The diamond road gives 240 more
// experience, so the knight stands at 340 of 700 instead of 100 of 700.
TEST_F(CardUpgradeLayerTest, OneKeyFeedsTheKnightOnlyTheCavalryAndEachRoadPaysOnceAndStays) {
    struct Road {
        const char* button;
        int exp;
        int coinsPaid;
        int diamondsPaid;
    };
    for (const Road road :
         {Road{"CardUpgrade_OKButton", 100, 200, 0}, Road{"Button_Super_upgrade", 340, 0, 10}}) {
        // Each road begins with a new start, so its sums count from 1000 coins and 50 diamonds
        // again.
        start("en");
        Card* knight = nullptr;
        CardUpgradeLayer* screen = openKnightsUpgrade(&knight);
        ASSERT_NE(screen, nullptr) << road.button;
        EXPECT_EQ(tapNode(screen->getButton("CardUpgrade_OneKeyUpgradeButton")), "");
        run(kSettle);
        // Of the four starters one is picked; the other three must stay out of the slots and in
        // the box.
        ASSERT_EQ(screen->getFedViews().size(), 1U);
        const Unit& fed = *screen->getFedViews().front()->getCard()->prototype;
        EXPECT_EQ(fed.getCamp(), Unit::UNIT_CAMP_RIDER);
        EXPECT_EQ(fed.getIndex(), 0) << "the cavalry";
        EXPECT_EQ(screen->getAtlas("AtlasLabel_Coin_Price")->getString(), "200");
        EXPECT_EQ(screen->getAtlas("AtlasLabel_Diamond_Price")->getString(), "10");

        EXPECT_EQ(tapNode(screen->getButton(road.button)), "");
        // A second press while the absorb runs finds no material and charges nothing more.
        screen->upgradeButtonCallBack(screen->getButton("CardUpgrade_OKButton"), TouchEventType::Ended);
        // Leaves time for the absorb and the changing numbers to end before the labels are read.
        run(3);
        // 800 coins and 50 diamonds after the coin road, 1000 and 40 after the diamond road: each
        // takes from one purse and leaves the other alone.
        EXPECT_EQ(player().getCoin(), 1000 - road.coinsPaid);
        EXPECT_EQ(player().getDiamond(), 50 - road.diamondsPaid);
        EXPECT_EQ(knight->level, 12);
        EXPECT_EQ(knight->exp, road.exp);
        EXPECT_EQ(knight->getNextLevelExp(), 700);
        EXPECT_EQ(knight->prototype->getCurrentPropertyByName(0), 1320);
        EXPECT_EQ(screen->getAtlas("CardUpgrade_Lv")->getString(), "12");
        EXPECT_EQ(screen->getAtlas("CardDisplay_CurrentXp")->getString(), std::to_string(road.exp));
        EXPECT_EQ(screen->getAtlas("CardDisplay_NextXp")->getString(), "700");
        // With its material used up the screen must price an empty set of slots at 0.
        EXPECT_EQ(screen->getAtlas("AtlasLabel_Coin_Price")->getString(), "0");
        // Five cards less the cavalry, and the registered widgets must agree with the box.
        EXPECT_EQ(player().CardInBox.size(), 4U);
        EXPECT_EQ(CardView::s_lCardViews.size(), 4U);

        relaunchProfile();
        EXPECT_EQ(player().CardInBox.size(), 4U);
        const Card* stored = storedKnight();
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->level, 12);
        EXPECT_EQ(stored->exp, road.exp);
        EXPECT_EQ(player().getCoin(), 1000 - road.coinsPaid);
        EXPECT_EQ(player().getDiamond(), 50 - road.diamondsPaid);
    }
}

TEST_F(CardUpgradeLayerTest, ClosingTheScreenWhileTheFedCardsFlyLetsGoOfThem) {
    start("en");
    CardUpgradeLayer* screen = openKnightsUpgrade();
    ASSERT_NE(screen, nullptr);
    // The helper returns only the screen, so the hub is fetched from its static pointer.
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    screen->oneKeyUpgradeButtonCallBack(nullptr, TouchEventType::Ended);
    ASSERT_EQ(screen->getFedViews().size(), 1U);
    // Taken before the press, because the press empties the list of fed views. This reference also
    // keeps the widget alive so that it can be examined after the screen is gone.
    eng::Ref<CardView> fed(screen->getFedViews().front());
    EXPECT_EQ(tapNode(screen->getButton("CardUpgrade_OKButton")), "");
    // Closed before the absorb's flight (0.2 s) ends: the flight stops with the screen.
    hub->handleLayerBack();
    // Far longer than the flight. Whatever still held the widget, such as an action left running,
    // would show in the reference count.
    run(3);
    EXPECT_EQ(*hub->getScreenSlot(Screen::CardUpgrade), nullptr);
    EXPECT_EQ(fed->referenceCount(), 1) << "only this test holds the fed card's widget";
    EXPECT_EQ(fed->getParent(), nullptr);
}

TEST_F(CardUpgradeLayerTest, TheFedCardsFadeOneAfterAnotherAsTheirFlightsStart) {
    start("en");
    // Two more cavalry beside the starter make three fed cards. As `fill` replaces the default
    // purse, it also brings the coins for all three.
    CardUpgradeLayer* screen = openKnightsUpgrade(nullptr, [this] {
        grant(Unit::UNIT_CAMP_RIDER, 0, 1, 1);
        grant(Unit::UNIT_CAMP_RIDER, 0, 1, 1);
        setMoney(5000, 50);
    });
    ASSERT_NE(screen, nullptr);
    screen->oneKeyUpgradeButtonCallBack(nullptr, TouchEventType::Ended);
    ASSERT_EQ(screen->getFedViews().size(), 3U);
    // The views are copied with references before the press, which clears the screen's own list
    // while the widgets are still in flight.
    std::vector<eng::Ref<CardView>> fed(screen->getFedViews().begin(), screen->getFedViews().end());
    const auto opacity = [&fed](std::size_t i) { return static_cast<int>(fed[i]->getBoard()->getOpacity()); };
    screen->upgradeButtonCallBack(screen->getButton("CardUpgrade_OKButton"), TouchEventType::Ended);
    ASSERT_TRUE(screen->getFedViews().empty());
    // The third card's turn comes at 0.2 s: until then it stands untouched.
    run(0.1f);
    EXPECT_LT(opacity(0), 255);
    EXPECT_EQ(opacity(2), 255);
    EXPECT_NE(fed[2]->getParent(), nullptr);
    // At 0.35 s the third card is under way. Its flight ends at 0.4 s, so at 0.45 s all three
    // widgets have left their parents.
    run(0.25f);
    EXPECT_LT(opacity(2), 255);
    run(0.1f);
    for (const eng::Ref<CardView>& view : fed) EXPECT_EQ(view->getParent(), nullptr);
}

TEST_F(CardUpgradeLayerTest, ASecondUpgradeDuringTheStatPopLeavesTheStatsAtTheirOwnSize) {
    start("en");
    CardUpgradeLayer* screen = openKnightsUpgrade(nullptr, [this] { setMoney(5000, 50); });
    ASSERT_NE(screen, nullptr);
    eng::ui::TextAtlas* defence = screen->getAtlas(CardUpgradeLayer::CURRENT_PROPERTY_NAMES[2]);
    // Read before any upgrade, so it is the size the label must come back to.
    const float scale = defence->getScale();
    screen->oneKeyUpgradeButtonCallBack(nullptr, TouchEventType::Ended);
    screen->upgradeButtonCallBack(screen->getButton("CardUpgrade_OKButton"), TouchEventType::Ended);
    // The defence pops from 0.6 s on; a second upgrade comes while it stands enlarged.
    run(0.7f);
    // Without this the case would prove nothing: the second upgrade has to come while the label is
    // enlarged.
    ASSERT_GT(defence->getScale(), scale);
    // The first upgrade used up the starter, so a new cavalry is needed to have something to feed.
    grant(Unit::UNIT_CAMP_RIDER, 0, 1, 1);
    screen->oneKeyUpgradeButtonCallBack(nullptr, TouchEventType::Ended);
    ASSERT_EQ(screen->getFedViews().size(), 1U);
    screen->upgradeButtonCallBack(screen->getButton("CardUpgrade_OKButton"), TouchEventType::Ended);
    run(3);
    // An upgrade that took the enlarged size as the one to return to would leave the label too
    // big, and more so with every repeat.
    EXPECT_FLOAT_EQ(defence->getScale(), scale);
}

TEST_F(CardUpgradeLayerTest, ShortfallsAndACancelledConfirmationChargeAndConsumeNothing) {
    start("zh");
    Card* knight = nullptr;
    CardUpgradeLayer* screen =
        openKnightsUpgrade(&knight, [this] { grant(Unit::UNIT_CAMP_RIDER, 0, 10, 3); });
    ASSERT_NE(screen, nullptr);
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    screen->oneKeyUpgradeButtonCallBack(nullptr, TouchEventType::Ended);
    ASSERT_EQ(screen->getFedViews().size(), 1U) << "the 3-star copy is no automatic pick";

    // Too few coins and too few diamonds.
    setMoney(199, 9);
    screen->upgradeButtonCallBack(screen->getButton("CardUpgrade_OKButton"), TouchEventType::Ended);
    screen->diamondUpgradeCallBack(nullptr, TouchEventType::Ended);
    run(kSettle);
    EXPECT_EQ(player().getCoin(), 199);
    EXPECT_EQ(player().getDiamond(), 9);
    EXPECT_EQ(knight->level, 10);
    EXPECT_EQ(player().CardInBox.size(), 6U);

    // A tutorial player short of coins at the upgrade lesson is not held on the button.
    Tutorial::s_tutorialStep = 16;
    screen->upgradeButtonCallBack(screen->getButton("CardUpgrade_OKButton"), TouchEventType::Ended);
    EXPECT_EQ(Tutorial::s_tutorialStep, 17);
    // The step is static and outlives the case, so it is put back to finished before the rest
    // runs.
    Tutorial::s_tutorialStep = Tutorial::kFinishedStep;

    // A material of three stars asks first; Cancel leaves everything as it was.
    setMoney(5000, player().getDiamond());
    Card* rare = nullptr;
    for (CardView* view : CardView::s_lCardViews)
        if (view->getCard()->stars == 3)
            rare = view->getCard();
    ASSERT_NE(rare, nullptr);
    // The slot already holds the cavalry; clicking it opens the grid with that pick kept, which is
    // why ticking the rare card makes the count 2.
    screen->slotClickCallBack(screen->getSlot(0), TouchEventType::Ended);
    run(kSettle);
    BagLayer* grid = screen->getMaterialGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(hub->getTopKind(), Screen::UpgradeMaterialBag);
    for (CardView* view : grid->getCardViews()) EXPECT_NE(view->getCard(), knight) << "never the card itself";
    for (CardView* view : grid->getCardViews())
        if (view->getCard() == rare)
            grid->handleCardViewPressed(view, false);
    EXPECT_EQ(screen->getMaterialCount(), 2);
    // The ticked cards reach the slots only with this confirmation, which also closes the grid.
    screen->bagLayer4UpgradeConfirmButtonCallBack(nullptr, TouchEventType::Ended);
    run(kSettle);
    EXPECT_EQ(screen->getMaterialGrid(), nullptr);
    EXPECT_EQ(hub->getTopKind(), Screen::CardUpgrade);
    ASSERT_EQ(screen->getFedViews().size(), 2U);
    // Two materials at 10 diamonds each.
    EXPECT_EQ(screen->getAtlas("AtlasLabel_Diamond_Price")->getString(), "20");
    screen->upgradeButtonCallBack(screen->getButton("CardUpgrade_OKButton"), TouchEventType::Ended);
    run(kSettle);
    // The dialog is found by its tag, which is the same constant as its z order. The upgrade waits
    // for its answer, so nothing has been charged yet.
    auto* dialog = dynamic_cast<PopDialogLayer*>(screen->getChildByTag(CardUpgradeLayer::kConfirmDialogZ));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(tap("pop_dialog_cancel.png"), "");
    run(kSettle);
    EXPECT_EQ(player().getCoin(), 5000);
    EXPECT_EQ(knight->level, 10);
    // All six cards are still there, the rare one included. The slots also keep their cards, so
    // the next press can ask again without a new pick.
    EXPECT_EQ(player().CardInBox.size(), 6U);

    // OK on the diamond road takes only the diamonds and gives the bonus.
    setMoney(player().getCoin(), 100);
    screen->diamondUpgradeCallBack(nullptr, TouchEventType::Ended);
    run(kSettle);
    ASSERT_NE(screen->getChildByTag(CardUpgradeLayer::kConfirmDialogZ), nullptr);
    EXPECT_EQ(tap("pop_dialog_ok.png"), "");
    run(3);
    // 100 less 20 diamonds with the 5000 coins untouched, and six cards less the two materials.
    EXPECT_EQ(player().getDiamond(), 80);
    EXPECT_EQ(player().getCoin(), 5000);
    EXPECT_EQ(player().CardInBox.size(), 4U);
    // The cavalry alone brought the knight to 12; the 3-star material has to take it further.
    EXPECT_GT(knight->level, 12);
}

TEST_F(CardUpgradeLayerTest, TheBackKeyClosesTheGridAloneAndAOneKeyPickThatFindsNothingEmptiesSlotsAndCount) {
    start("en");
    MainMenuScene* hub = enterHub();
    ASSERT_NE(hub, nullptr);
    player().CardInBox.clear();
    CardView::unregisterAll();
    Card* knight = grant(Unit::UNIT_CAMP_RIDER, 1, 10, 2);
    // A footman is no automatic pick for the knight, so it can be fed only through the grid.
    grant(Unit::UNIT_CAMP_FOOTMAN, 0, 10, 1);
    CardUpgradeLayer* screen = openUpgrade(hub, knight);
    ASSERT_NE(screen, nullptr);
    screen->slotClickCallBack(screen->getSlot(0), TouchEventType::Ended);
    run(kSettle);
    ASSERT_NE(screen->getMaterialGrid(), nullptr);
    // The knight is not offered in its own grid, so pressing every widget ticks the footman alone.
    for (CardView* view : screen->getMaterialGrid()->getCardViews())
        screen->getMaterialGrid()->handleCardViewPressed(view, false);
    screen->bagLayer4UpgradeConfirmButtonCallBack(nullptr, TouchEventType::Ended);
    run(kSettle);
    ASSERT_EQ(screen->getFedViews().size(), 1U);
    // The back key closes the grid alone and drops what was ticked meanwhile.
    screen->slotClickCallBack(screen->getSlot(1), TouchEventType::Ended);
    run(kSettle);
    ASSERT_NE(screen->getMaterialGrid(), nullptr);
    for (CardView* view : screen->getMaterialGrid()->getCardViews())
        screen->getMaterialGrid()->handleCardViewPressed(view, false);
    hub->handleLayerBack();
    run(kSettle);
    EXPECT_EQ(screen->getMaterialGrid(), nullptr);
    EXPECT_EQ(hub->getTopKind(), Screen::CardUpgrade);
    EXPECT_EQ(screen->getFedViews().size(), 1U);
    EXPECT_EQ(screen->getMaterialCount(), 1);
    // The one-key pick starts from empty slots and does not add to a pick by hand. As it finds no
    // cavalry, the footman leaves the slots too, and count and price must both follow down to 0.
    screen->oneKeyUpgradeButtonCallBack(nullptr, TouchEventType::Ended);
    EXPECT_TRUE(screen->getFedViews().empty());
    EXPECT_EQ(screen->getMaterialCount(), 0);
    EXPECT_EQ(screen->getAtlas("AtlasLabel_Diamond_Price")->getString(), "0");
}

TEST_F(CardUpgradeLayerTest, TheDiamondRoadIsReportedOnlyWhenCarriedOutAndWithThePricePaid) {
    start("zh");
    Card* rare = nullptr;
    // `fill` runs inside this call, so `rare` is set by the time the screen is returned.
    CardUpgradeLayer* screen =
        openKnightsUpgrade(nullptr, [this, &rare] { rare = grant(Unit::UNIT_CAMP_RIDER, 0, 10, 3); });
    ASSERT_NE(screen, nullptr);
    // The cavalry comes from the one-key pick and the rare card from the grid, as the pick leaves
    // out three stars. The reports made so far are then thrown away, so that the later checks see
    // this case's purchases alone.
    screen->oneKeyUpgradeButtonCallBack(nullptr, TouchEventType::Ended);
    screen->slotClickCallBack(screen->getSlot(0), TouchEventType::Ended);
    run(kSettle);
    ASSERT_NE(screen->getMaterialGrid(), nullptr);
    for (CardView* view : screen->getMaterialGrid()->getCardViews())
        if (view->getCard() == rare)
            screen->getMaterialGrid()->handleCardViewPressed(view, false);
    screen->bagLayer4UpgradeConfirmButtonCallBack(nullptr, TouchEventType::Ended);
    run(kSettle);
    ASSERT_EQ(screen->getFedViews().size(), 2U);
    (void)diamondUpgradeReports();

    // Refused for want of diamonds, then asked about the rare material and cancelled: nothing is reported.
    setMoney(5000, 19);
    screen->diamondUpgradeCallBack(nullptr, TouchEventType::Ended);
    run(kSettle);
    setMoney(5000, 100);
    screen->diamondUpgradeCallBack(nullptr, TouchEventType::Ended);
    run(kSettle);
    ASSERT_NE(screen->getChildByTag(CardUpgradeLayer::kConfirmDialogZ), nullptr);
    EXPECT_EQ(tap("pop_dialog_cancel.png"), "");
    run(kSettle);
    // Both attempts are covered by one look. An empty array is expected, which is not the same as
    // a null value.
    EXPECT_EQ(diamondUpgradeReports(), nlohmann::json::array());

    screen->diamondUpgradeCallBack(nullptr, TouchEventType::Ended);
    run(kSettle);
    EXPECT_EQ(tap("pop_dialog_ok.png"), "");
    run(3);
    EXPECT_EQ(player().getDiamond(), 80);
    // Read after the upgrade has run to its end. A report made at the press and another at the
    // confirmation would give two.
    const nlohmann::json reports = diamondUpgradeReports();
    ASSERT_EQ(reports.size(), 1U) << reports.dump();
    // The count is one purchase, not the number of materials; the price is the total paid, not the
    // 10 diamonds for each.
    EXPECT_EQ(reports[0]["count"], 1);
    EXPECT_EQ(reports[0]["price"], 20) << "two materials at 10 diamonds";
}

// Opened from the collection while team preparation is open, the screen closes by the back key and hands
// the figure back to the detail it came from.
TEST_F(CardUpgradeLayerTest, WithTeamPreparationOpenTheBackKeyClosesItAndTheDetailGetsTheFigureBack) {
    // Team preparation is opened first, so the collection, the detail and the upgrade are stacked
    // above it when the back key comes.
    start("en");
    MainMenuScene* hub = enterHub();
    ASSERT_NE(hub, nullptr);
    Card* knight = newPlayersBox();
    hub->showBattlePreparingLayer(BattlePreparingLayer::STAGE);
    run(kSettle);
    ASSERT_TRUE(hub->m_bPreparingOpen);
    ASSERT_NE(openUpgrade(hub, knight), nullptr);
    ASSERT_EQ(backKey(), "");
    run(kSettle);
    EXPECT_FALSE(hub->isOpen(Screen::CardUpgrade));
    auto* detail = dynamic_cast<CardDisplayLayer*>(*hub->getScreenSlot(Screen::CardDisplay));
    ASSERT_NE(detail, nullptr);
    // The upgrade screen borrows the detail's figure. The figure must exist again and be a child
    // of the detail, or the detail would stand there without it.
    ASSERT_NE(detail->getFigure(), nullptr);
    EXPECT_EQ(detail->getFigure()->getParent(), detail);
}

// The cavalry is put into the open team, then fed to the knight. A slot that went on showing it
// would point to a card the player no longer has.
TEST_F(CardUpgradeLayerTest, AFedMemberOfTheOpenArenaOrTrialTeamLeavesThatTeamFirst) {
    for (const int kind : {BattlePreparingLayer::ARENA, BattlePreparingLayer::TRIAL}) {
        SCOPED_TRACE(kind);
        start("en");
        MainMenuScene* hub = enterHub();
        ASSERT_NE(hub, nullptr);
        Card* knight = newPlayersBox();
        setMoney(1000, 50);
        hub->showBattlePreparingLayer(kind);
        run(kSettle);
        auto* prep = dynamic_cast<BattlePreparingLayer*>(*hub->getScreenSlot(Screen::BattlePreparing));
        ASSERT_NE(prep, nullptr);
        // Found in the preparation's own grid, where a press puts the card into the team instead
        // of opening its detail.
        Card* cavalry = nullptr;
        for (CardView* view : prep->getBagLayer()->getCardViews())
            if (view->getCard()->prototype->getCamp() == Unit::UNIT_CAMP_RIDER &&
                view->getCard()->prototype->getIndex() == 0) {
                cavalry = view->getCard();
                prep->handleCardViewPressed(view, false);  // into the team
            }
        run(kSettle);
        ASSERT_NE(cavalry, nullptr);
        // Goes through the slots at each call, so it can be asked before and after the upgrade.
        // The card is compared by address and not read, which matters once it has been consumed.
        const auto inTeam = [&](const Card* card) {
            for (const CardView* slot : prep->getSlotViews())
                if (slot->getCard() == card)
                    return true;
            return false;
        };
        ASSERT_TRUE(inTeam(cavalry));
        // Noted with the cavalry in the team, so the later comparison shows that its slot is gone
        // and not merely empty.
        const std::size_t members = prep->getSlotViews().size();

        CardUpgradeLayer* screen = openUpgrade(hub, knight);
        ASSERT_NE(screen, nullptr);
        screen->oneKeyUpgradeButtonCallBack(nullptr, TouchEventType::Ended);
        ASSERT_EQ(screen->getFedViews().size(), 1U);
        // Being in the arena or trial team does not keep a card out of the one-key pick; without
        // this the case would not test what it is for.
        ASSERT_EQ(screen->getFedViews().front()->getCard(), cavalry);
        screen->upgradeButtonCallBack(screen->getButton("CardUpgrade_OKButton"), TouchEventType::Ended);
        run(3);
        EXPECT_EQ(knight->level, 12);
        EXPECT_FALSE(inTeam(cavalry)) << "no slot keeps the fed card";
        EXPECT_EQ(prep->getSlotViews().size(), members - 1);
    }
}

}  // namespace

/*
 * Checks the recruit shop's rules directly through its static functions, then drives the shop as a
 * screen opened from the hub. The fixture keeps the hub, opens and closes the shop on it, and lets
 * simulated time pass after each step so that animations and layer changes take effect. The tests
 * read results from the global player profile, the shop's board and the layers on the hub. Prices,
 * progress and tutorial state live in statics or in the player singleton, so the tests set the
 * values they depend on before acting. Purchases are checked again after the profile has been read
 * back from storage. The later tests follow a card into its detail and into the reveal that shows
 * drawn cards.
 */
#include <algorithm>
#include <string>

#include "battle/Unit.h"
#include "cards/BagLayer.h"
#include "cards/CardDisplayLayer.h"
#include "cards/CardView.h"
#include "cards/DrawCardEffectLayer.h"
#include "data/Card.h"
#include "data/Player.h"
#include "engine/armature/Armature.h"
#include "engine/armature/Bone.h"
#include "engine/ui/Button.h"
#include "game/menu/HubLookTest.h"
#include "menu/MainMenuScene.h"
#include "shop/CardShopLayer.h"
#include "shop/ShopLayer.h"
#include "ui/common/Tutorial.h"

namespace {

using look::worldRect;
using Screen = MainMenuScene::Screen;

Player& player() {
    return *Player::getInstance();
}

// Turns a running stage number, counted from 1, into chapter and mission with 15 missions to a
// chapter. Subtracting 1 first keeps the last mission in its own chapter: stage 15 gives chapter
// 1, mission 15, and stage 16 gives chapter 2, mission 1.
void setProgress(int stage) {
    player().normalChapter = (stage - 1) / 15 + 1;
    player().normalMission = (stage - 1) % 15 + 1;
}

class CardShopLayerTest : public HubLookTest {
  protected:
    /// Opens the recruit shop on the hub (entered first when needed); the screen, or null.
    CardShopLayer* openShop() {
        // A hub that a test has already entered is kept, so a test can pick a tutorial step or
        // open the collection first and still use this helper.
        if (!hub)
            hub = enterHub();
        if (!hub)
            return nullptr;
        hub->showDrawCardLayer();
        run(1);
        return hub->isOpen(Screen::CardShop)
                   ? dynamic_cast<CardShopLayer*>(*hub->getScreenSlot(Screen::CardShop))
                   : nullptr;
    }
    /// The pack that the store opened by a shortfall asks to confirm; -1 when the store is not open.
    [[nodiscard]] static int storeChoice() {
        // Being static, this cannot use the fixture's hub and asks the running menu instead. A
        // missing menu, a closed store or another kind of layer in the slot all end in -1.
        MainMenuScene* menu = MainMenuScene::s_ptrMainMenu;
        auto* store = menu && menu->isOpen(Screen::Shop)
                          ? dynamic_cast<ShopLayer*>(*menu->getScreenSlot(Screen::Shop))
                          : nullptr;
        return store ? store->getChosenIndex() : -1;
    }
    // Needs a hub that has been entered. The second of simulated time lets the shop leave before a
    // test opens it again or reloads the profile under it.
    void closeShop() {
        hub->hideLayer(hub->getScreenSlot(Screen::CardShop));
        run(1);
    }
    /// A press released on one of the shop's buy buttons.
    void press(CardShopLayer* shop, eng::ui::Button* button) {
        // The handler is called directly, without hit testing, so even a disabled button gets its
        // press through. The test of a second tap on a sold slot relies on this: the handler
        // itself has to refuse.
        shop->buyCardButtonClicked(button, eng::ui::TouchEventType::Began);
        shop->buyCardButtonClicked(button, eng::ui::TouchEventType::Ended);
        run(0.1f);
    }
    /// Reads the stored profile back as a new process would.
    static void relaunchProfile() {
        // Both lists are emptied first, so cards found afterwards come from the stored profile and
        // not from what was still in memory.
        player().CardInBox.clear();
        player().CardInShop.clear();
        player().Deserialize();
    }
    MainMenuScene* hub = nullptr;
};

TEST(CardShopRules, TheBoardIsRedrawnWhenProgressEntersANewBlockOfFive) {
    struct Case {
        int stage, last;
        bool due;
    };
    // Blocks begin at stages 1, 6, 11 and so on, and a redraw is due when the current block begins
    // after the last remembered stage. Stage 13 after 6 lies in the block from 11 and is due;
    // stage 10 after 6 is still in the block from 6 and is not. A last stage of 0 lies before the
    // first block, so stage 1 is due as well.
    for (const Case& c : {Case{1, 0, true}, Case{2, 1, false}, Case{5, 1, false}, Case{6, 1, true},
                          Case{7, 6, false}, Case{13, 6, true}, Case{11, 6, true}, Case{10, 6, false}}) {
        setProgress(c.stage);
        player().LastRefreshShopStage = c.last;
        EXPECT_EQ(CardShopLayer::willRefreshCards(), c.due) << c.stage << " after " << c.last;
    }
}

TEST(CardShopRules, PricesFollowTheStarsInCoinsUpToTwoStarsAndInDiamondsAbove) {
    struct Case {
        int camp, kind, stars;
        bool coins;
    };
    for (const Case& c : {Case{0, 0, 1, true}, Case{0, 0, 2, true}, Case{0, 0, 3, false},
                          Case{1, 0, 4, false}, Case{2, 6, 5, false}}) {
        const eng::Ref<Card> card = Card::createMyCard(c.camp, c.kind, 5, c.stars);
        const auto [price, coins] = CardShopLayer::priceOf(*card);
        EXPECT_EQ(coins, c.coins) << c.stars;
        // The amount comes from the same prototype figure in both currencies; the stars decide
        // just which currency is charged.
        EXPECT_EQ(price, card->prototype->getBuyPrice()) << c.stars;
        EXPECT_GT(price, 0);
    }
}

TEST_F(CardShopLayerTest, EnteringRedrawsByBlocksAndRemembersTheBlocksFirstStage) {
    start("en");
    hub = enterHub();
    ASSERT_NE(hub, nullptr);
    struct Case {
        int stage, lastBefore, lastAfter;
        bool redrawn;
    };
    // The stage remembered is the first of the block, not the one being played: for stage 13, (13
    // - 1) / 5 * 5 + 1 = 11. In the second case stage 4 is in the block already remembered as 1,
    // so the board and the number both stay.
    for (const Case& c :
         {Case{1, 0, 1, true}, Case{4, 1, 1, false}, Case{6, 1, 6, true}, Case{13, 6, 11, true}}) {
        setProgress(c.stage);
        player().LastRefreshShopStage = c.lastBefore;
        // A known board is dealt before the shop opens, and its first card is then compared by
        // identity, because a new draw could deal a card with equal values.
        player().CardInShop = Card::draw10Cards(Card::DRAW_CARD_SHOP, -1, false, CardShopLayer::kSlotCount);
        const Card* firstBefore = player().CardInShop.front().get();
        CardShopLayer* shop = openShop();
        ASSERT_NE(shop, nullptr) << c.stage;
        EXPECT_EQ(player().LastRefreshShopStage, c.lastAfter) << c.stage;
        EXPECT_EQ(player().CardInShop.front().get() != firstBefore, c.redrawn) << c.stage;
        EXPECT_EQ(shop->getBoard().size(), static_cast<std::size_t>(CardShopLayer::kSlotCount));
        // The redraw is decided on entering, so the shop has to be closed for the next case to
        // enter it anew.
        closeShop();
    }
}

TEST_F(CardShopLayerTest, ACardIsSoldOnceChargedOnceAndStaysSoldAndOwnedAfterARelaunch) {
    start("en");
    setProgress(3);
    // updateCoin takes a difference, so adding 100000 minus the present amount leaves exactly
    // 100000 whatever the profile started with.
    player().updateCoin(100000 - player().getCoin());
    CardShopLayer* shop = openShop();
    ASSERT_NE(shop, nullptr);
    const auto [button, where] = shop->getFirstCoinBuyButton();
    ASSERT_NE(button, nullptr);
    EXPECT_GT(where, 0);
    EXPECT_LT(where, 1);
    // Button tags count slots from 1 while the board counts from 0: the button tagged 2 sells
    // board card 1.
    const int slot = button->getTag();
    // A reference into the board, not a copy, so the later look at the sold mark sees what the
    // purchase did to the board's own card.
    const Card& card = *shop->getBoard()[slot - 1];
    const auto [price, coins] = CardShopLayer::priceOf(card);
    ASSERT_TRUE(coins);
    const std::size_t owned = player().CardInBox.size();
    const int diamonds = player().getDiamond();
    press(shop, button);
    run(0.5f);
    EXPECT_EQ(player().getCoin(), 100000 - price);
    EXPECT_EQ(player().getDiamond(), diamonds);
    // The bought card is appended to the box, which is why the next checks read its last entry.
    // The count is asserted first so that there is an entry to read.
    ASSERT_EQ(player().CardInBox.size(), owned + 1);
    EXPECT_EQ(player().CardInBox.back()->stars, card.stars);
    EXPECT_EQ(player().CardInBox.back()->level, card.level);
    EXPECT_TRUE(card.sold);
    EXPECT_NE(shop->getSlotPanel(slot)->getChildByName("soldText"), nullptr);
    // A second tap on the greyed button neither charges nor grants.
    press(shop, button);
    run(0.5f);
    EXPECT_EQ(player().getCoin(), 100000 - price);
    EXPECT_EQ(player().CardInBox.size(), owned + 1);
    closeShop();

    relaunchProfile();
    EXPECT_EQ(player().CardInBox.size(), owned + 1);
    EXPECT_EQ(player().getCoin(), 100000 - price);
    ASSERT_EQ(player().CardInShop.size(), static_cast<std::size_t>(CardShopLayer::kSlotCount));
    EXPECT_TRUE(player().CardInShop[static_cast<std::size_t>(slot - 1)]->sold);
    // Stage 3 is still in the block from 1 to 5, so reopening does not redraw the board. The sold
    // text and the disabled button therefore have to be rebuilt from the sold mark that was
    // stored.
    shop = openShop();
    ASSERT_NE(shop, nullptr);
    EXPECT_NE(shop->getSlotPanel(slot)->getChildByName("soldText"), nullptr);
    EXPECT_FALSE(shop->getSlotBuyButton(slot)->isEnabled());
}

TEST_F(CardShopLayerTest, AFreeRefreshCostsNothingAndTheNextCostsFiftyDiamonds) {
    start("en");
    setProgress(3);
    // Exactly 120 diamonds cover one free refresh and two paid ones: 120 - 0 = 120, 120 - 50 = 70,
    // 70 - 50 = 20.
    player().updateDiamond(120 - player().getDiamond());
    CardShopLayer* shop = openShop();
    ASSERT_NE(shop, nullptr);
    // The price is static and outlives any one shop, so it is set to free here instead of relying
    // on what earlier use left behind.
    CardShopLayer::m_nRefreshPrice = 0;
    const Card* before = shop->getBoard().front().get();
    press(shop, shop->getRefreshButton());
    run(0.3f);
    EXPECT_EQ(player().getDiamond(), 120);
    EXPECT_NE(shop->getBoard().front().get(), before);
    EXPECT_EQ(CardShopLayer::m_nRefreshPrice, 50);
    press(shop, shop->getRefreshButton());
    run(0.3f);
    EXPECT_EQ(player().getDiamond(), 70);
    press(shop, shop->getRefreshButton());
    run(0.3f);
    EXPECT_EQ(player().getDiamond(), 20);
    // 20 diamonds do not pay a third: nothing is spent and the store is asked for the 30 missing, which it
    // offers with the 200-diamond pack.
    ShopLayer::s_nDirectPayNum = -1;
    // Remembered to show that the refused refresh leaves the board alone as well as the diamonds.
    const Card* kept = shop->getBoard().front().get();
    press(shop, shop->getRefreshButton());
    EXPECT_EQ(ShopLayer::s_nDirectPayNum, 30);
    run(0.3f);
    EXPECT_EQ(player().getDiamond(), 20);
    EXPECT_EQ(shop->getBoard().front().get(), kept);
    EXPECT_EQ(storeChoice(), ShopLayer::kFirstDiamondPack);
}

TEST_F(CardShopLayerTest, RecommendMarksTheHighestLevelOfAStarClass) {
    start("en");
    setProgress(3);
    CardShopLayer* shop = openShop();
    ASSERT_NE(shop, nullptr);
    const eng::Ref<Card> low = Card::createMyCard(0, 0, 10, 4);
    const eng::Ref<Card> high = Card::createMyCard(0, 0, 12, 4);
    player().CardInShop = Card::draw10Cards(Card::DRAW_CARD_SHOP, -1, false, CardShopLayer::kSlotCount);
    // The random draw may hold other cards of 4 stars. They are replaced by cards of 3 stars so
    // that the two planted below are the whole class and their levels alone decide the result.
    for (auto& card : player().CardInShop)
        if (card->stars == 4)
            card = Card::createMyCard(0, 0, 1, 3);
    player().CardInShop[0] = low;
    player().CardInShop[1] = high;
    // The cards were swapped directly in the profile, so the panels have to be rebuilt before
    // their marks mean anything. Slot panels count from 1: panel 1 shows the card of level 10 and
    // panel 2 the one of level 12.
    shop->refreshCardBoard(false);
    EXPECT_FALSE(shop->showRecommend(low.get(), 4));
    EXPECT_TRUE(shop->showRecommend(high.get(), 4));
    EXPECT_EQ(shop->getSlotPanel(1)->getChildByName("recommend"), nullptr);
    EXPECT_NE(shop->getSlotPanel(2)->getChildByName("recommend"), nullptr);
    // With both cards at level 12 the class has two highest cards, and a tie marks both.
    player().CardInShop[0] = Card::createMyCard(0, 0, 12, 4);
    shop->refreshCardBoard(false);
    EXPECT_NE(shop->getSlotPanel(1)->getChildByName("recommend"), nullptr);
    EXPECT_NE(shop->getSlotPanel(2)->getChildByName("recommend"), nullptr);
}

TEST_F(CardShopLayerTest, WithTheCollectionOpenThePackIsChargedOnceAndRevealsTenCardsThatCloseIntoTheGrid) {
    start("en");
    setProgress(3);
    hub = enterHub();
    ASSERT_NE(hub, nullptr);
    // 999 diamonds: the notice, nothing spent, and the store asked for the one diamond missing.
    player().updateDiamond(999 - player().getDiamond());
    // The collection is opened first so that its grid already holds card widgets when the pack is
    // bought; the reveal then has to end up with the new ones in spite of it.
    hub->showBagLayer();
    run(1);
    CardShopLayer* shop = openShop();
    ASSERT_NE(shop, nullptr);
    const std::size_t owned = player().CardInBox.size();
    // Reset to a value that is no shortfall, so the 1 read below must come from this press: 1000 -
    // 999.
    ShopLayer::s_nDirectPayNum = -1;
    press(shop, shop->getPackBuyButton());
    EXPECT_EQ(ShopLayer::s_tDirectPayType, ShopLayer::ShopPopDilogType::DIAMOND);
    EXPECT_EQ(ShopLayer::s_nDirectPayNum, 1);
    run(0.2f);
    EXPECT_EQ(player().getDiamond(), 999);
    EXPECT_EQ(player().CardInBox.size(), owned);
    EXPECT_EQ(storeChoice(), ShopLayer::kFirstDiamondPack) << "the store confirms the 200 diamonds";
    EXPECT_EQ(hub->getCardRevealLayer(), nullptr);
    hub->hideShopLayer();
    run(1);

    // The store's first purchase of 200 doubled brings 1399: the pack leaves 399 and ten cards.
    player().updateDiamond(400);
    press(shop, shop->getPackBuyButton());
    // Read a tenth of a second after the press, while the cards are still dropping: the charge and
    // the ten cards are already booked before the animation ends.
    auto* reveal = dynamic_cast<DrawCardEffectLayer*>(hub->getCardRevealLayer());
    ASSERT_NE(reveal, nullptr);
    EXPECT_EQ(player().getDiamond(), 399);
    ASSERT_EQ(player().CardInBox.size(), owned + 10);
    // New cards go to the end of the box, so counting from the former size looks at the ten of
    // this pack. Exactly one of them has 5 stars.
    const int fiveStars = static_cast<int>(
        std::count_if(player().CardInBox.begin() + static_cast<long>(owned), player().CardInBox.end(),
                      [](const auto& card) { return card->stars == 5; }));
    EXPECT_EQ(fiveStars, 1);
    // A tap on the background during the drop is ignored.
    run(1.5f);
    EXPECT_FALSE(reveal->isDropFinished());
    (void)tap(20, 20);
    run(0.2f);
    EXPECT_EQ(hub->getCardRevealLayer(), reveal);
    run(4);
    ASSERT_TRUE(reveal->isDropFinished());
    ASSERT_EQ(reveal->getPlacedViews().size(), 10u);
    // Every widget is on the reveal, even those the open collection had taken into its grid, and only the
    // places of cards of 4 or 5 stars show their light.
    eng::Armature* lights = DrawCardEffectLayer::s_ptrDropCardLightArmature;
    ASSERT_NE(lights, nullptr);
    for (std::size_t n = 0; n < 10; ++n) {
        // View n belongs to light n + 1. The bone names pad the number to two digits, so n = 0 is
        // TenCardLight01 and n = 9 is TenCardLight10.
        CardView* view = DrawCardEffectLayer::s_CardView[n];
        EXPECT_EQ(view->getParent(), reveal) << n;
        const std::string bone = n < 9 ? "TenCardLight0" + std::to_string(n + 1) : "TenCardLight10";
        ASSERT_NE(lights->getBone(bone), nullptr) << bone;
        EXPECT_EQ(lights->getBone(bone)->getDisplayManager()->isVisible(), view->getCard()->stars > 3)
            << bone;
    }
    shot("card_reveal_ten");
    ASSERT_EQ(tap(20, 20), "");
    run(0.5f);
    EXPECT_EQ(hub->getCardRevealLayer(), nullptr);
    EXPECT_TRUE(DrawCardEffectLayer::s_CardView.empty());
    auto* bag = dynamic_cast<BagLayer*>(*hub->getScreenSlot(Screen::Bag));
    ASSERT_NE(bag, nullptr);
    // Closing the reveal hands its ten widgets to the grid, so the collection again counts as many
    // views as there are card widgets altogether.
    EXPECT_EQ(bag->getCardViews().size(), CardView::s_lCardViews.size());

    relaunchProfile();
    EXPECT_EQ(player().getDiamond(), 399);
    EXPECT_EQ(player().CardInBox.size(), owned + 10);
}

TEST_F(CardShopLayerTest, AtTutorialStepElevenBuyingTheFirstCoinCardAdvancesTheTutorial) {
    start("en");
    setProgress(2);
    hub = enterHub(11);
    ASSERT_NE(hub, nullptr);
    CardShopLayer* shop = openShop();
    ASSERT_NE(shop, nullptr);
    // Set again once the shop is open, so the purchase is made at step 11 whatever entering and
    // opening did to the step.
    Tutorial::s_tutorialStep = 11;
    const auto [button, where] = shop->getFirstCoinBuyButton();
    ASSERT_NE(button, nullptr);
    // The tutorial points at slot 2, or 3 when slot 2 has more than 2 stars: both in view.
    EXPECT_TRUE(button->getTag() == 2 || button->getTag() == 3) << button->getTag();
    press(shop, button);
    run(0.3f);
    EXPECT_EQ(Tutorial::s_tutorialStep, 12);
}

// A board card's detail shows a copy that no profile owns; it lives as long as the detail, so the figure's
// button still reads it frames after the tap that opened the detail.
TEST_F(CardShopLayerTest, ABoardCardsDetailKeepsItsCardForAsLongAsItShows) {
    start("en");
    CardShopLayer* shop = openShop();
    ASSERT_NE(shop, nullptr);
    // Board index 0 and slot 1 are the same card, since slots count from 1.
    const Card& board = *shop->getBoard()[0];
    eng::ui::Button* slot = shop->getSlotCardButton(1);
    ASSERT_EQ(tap(worldRect(slot).getMidX(), worldRect(slot).getMidY()), "");
    run(1);
    auto* detail = dynamic_cast<CardDisplayLayer*>(hub->getTopLayer());
    ASSERT_NE(detail, nullptr);
    const Card* shown = detail->getShownCardView()->getCard();
    // A different object with the same prototype slot and level is what marks the shown card as a
    // copy.
    EXPECT_NE(shown, &board);
    EXPECT_EQ(shown->prototype->getSlot(), board.prototype->getSlot());
    EXPECT_EQ(shown->level, board.level);
    ASSERT_EQ(tap("CardDisplay_ArmatureButton"), "");
    run(0.5f);
    ASSERT_EQ(tap("CardDisplay_CloseButton"), "");
    run(1);
    EXPECT_EQ(hub->getTopLayer(), shop);
}

// A tap on a board card while the shop closes opens nothing: the detail would outlive the shop that holds
// its place on the hub's stack.
TEST_F(CardShopLayerTest, AClosingShopOpensNoDetail) {
    start("en");
    CardShopLayer* shop = openShop();
    ASSERT_NE(shop, nullptr);
    eng::ui::Button* slot = shop->getSlotCardButton(1);
    // Taken before the shop starts to close, so the tap lands where the card stood.
    const float x = worldRect(slot).getMidX(), y = worldRect(slot).getMidY();
    ASSERT_EQ(backKey(), "");
    // Without this the tap could reach a shop that is still open or already gone, and the test
    // would show nothing.
    ASSERT_TRUE(shop->isClosing());
    ASSERT_EQ(tap(x, y), "");
    run(1);
    EXPECT_FALSE(hub->isOpen(Screen::CardShop));
    EXPECT_EQ(hub->getLayerCount(), 0);
    EXPECT_EQ(hub->getTopLayer(), nullptr);
}

TEST_F(CardShopLayerTest, AOneCardRevealDropsItsCardAtTheSinglePlaceAndClosesWithItsDetail) {
    start("zh");
    hub = enterHub();
    ASSERT_NE(hub, nullptr);
    CardView* view = Card::addCardToPlayer(Card::createMyCard(0, 0, 10, 5));
    ASSERT_NE(view, nullptr);
    // The reveal takes its cards and its kind from these statics, so both are set before it is
    // opened.
    DrawCardEffectLayer::s_CardView = {view};
    DrawCardEffectLayer::s_DrawCardType = DrawCardEffectLayer::kOneCard;
    DrawCardEffectLayer* reveal = DrawCardEffectLayer::openOver(hub);
    ASSERT_NE(reveal, nullptr);
    run(1);
    EXPECT_TRUE(reveal->getPlacedViews().empty());
    // Waits in steps of 0.1 seconds for at most 60 steps, about 6 seconds, and stops as soon as
    // the drop is finished; the assertion after it catches a drop that never ends.
    for (int n = 0; n < 60 && !reveal->isDropFinished(); ++n) run(0.1f);
    ASSERT_TRUE(reveal->isDropFinished());
    ASSERT_EQ(reveal->getPlacedViews().size(), 1u);
    EXPECT_EQ(view->getParent(), reveal);
    EXPECT_TRUE(DrawCardEffectLayer::s_ptrDropCardLightArmature->isVisible());
    shot("card_reveal_one");
    // The card opens its detail above the reveal; closing the detail closes the reveal too.
    ASSERT_EQ(tap(worldRect(view).getMidX(), worldRect(view).getMidY()), "");
    run(0.5f);
    ASSERT_TRUE(hub->isOpen(Screen::CardDisplay));
    // The reveal is still there while the detail shows, but a negative order draws it behind.
    EXPECT_LT(reveal->getLocalZOrder(), 0);
    ASSERT_EQ(tap("CardDisplay_CloseButton"), "");
    run(1);
    EXPECT_EQ(hub->getCardRevealLayer(), nullptr);
    EXPECT_TRUE(DrawCardEffectLayer::s_CardView.empty());
}

}  // namespace

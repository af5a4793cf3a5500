// The gift packs' panel: each report is granted by its own product, the panel closes once its product is
// granted (also by the store beneath it), through the screen that holds it, and the pack's card is revealed
// there; the price is saved with the pack.

#include <string>

#include "battle/GameCompleteLayer.h"
#include "battle/MainGame.h"
#include "battle/Unit.h"
#include "cards/CardView.h"
#include "cards/DrawCardEffectLayer.h"
#include "data/Card.h"
#include "data/Chapter.h"
#include "data/Player.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "game/battle/GameCompleteScreenFixture.h"
#include "game/menu/HubLookTest.h"
#include "menu/MainMenuScene.h"
#include "menu/TheTrialLayer.h"
#include "platform/JniUtil.h"
#include "shop/GiftBagLayer.h"
#include "shop/ShopLayer.h"
#include "ui/common/ToastLayer.h"
#include "util/TextTable.h"

namespace {

using look::worldRect;
using Screen = MainMenuScene::Screen;

// Asks for the instance on each call. One test below calls Player::resetInstance(), after which an
// older reference must not be used.
Player& player() {
    return *Player::getInstance();
}

// Besides the hub, this fixture guards process-wide state: the stamina interval is noted before
// each test, and TearDown puts it back together with the payment reports and the game mode.
class GiftBagLayerTest : public HubLookTest {
  protected:
    void SetUp() override { staminaInterval = Player::STAMINA_RECOVER_INTERVAL; }
    void TearDown() override {
        // A month card bought here speeds stamina up for the whole process.
        Player::STAMINA_RECOVER_INTERVAL = staminaInterval;
        // These statics outlive a test. A report still waiting here could be granted in the next
        // one, and a leftover trial mode would change what its result screen shows.
        ShopLayer::s_paymentsDone.clear();
        JniUtil::onAddPayment(-1);
        MainGame::s_mainGameType = MainGame::MAIN_GAME_CAMPAIGN;
        MainGame::s_PvEType = MainGame::PVE_TYPE_NONE;
        TheTrialLayer::s_trailType = TheTrialLayer::kNoTrial;
        HubLookTest::TearDown();
    }
    // Reuses the hub when the test has already entered it. Tests that set player fields first
    // enter the hub themselves, because entering can reset such fields. The result is null when
    // the panel did not open.
    GiftBagLayer* openOnHub(int type) {
        if (!hub)
            hub = enterHub();
        if (!hub)
            return nullptr;
        hub->showGiftBagLayer(type);
        run(0.5f);
        return hub->isOpen(Screen::GiftBag)
                   ? dynamic_cast<GiftBagLayer*>(*hub->getScreenSlot(Screen::GiftBag))
                   : nullptr;
    }
    /// A result screen as a trial's, which reads no battlefield, on `parent` (the scene when null).
    GameCompleteLayer* openResult(eng::Node* parent) {
        // The mode and difficulty are set before the result is made, so that it is built as a
        // trial's.
        MainGame::s_PvEType = MainGame::PVE_TYPE_THREE_LANES;
        Chapter::s_gameDifficulty = Chapter::NORMAL;
        GameCompleteLayer* result =
            resulttest::makeResult(GameCompleteLayer::GAME_COMPLETE_TRIAL_SUCCESS, 100);
        if (!result)
            return nullptr;
        if (parent)
            parent->addChild(result, 201);
        else
            show(result);
        run(0.5f);
        return result;
    }
    std::string tapNode(eng::Node* node) {
        const eng::Rect r = worldRect(node);
        return tap(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
    }
    /// The products the game asked the host for since the last call.
    std::vector<std::string> payments() {
        // Parses the recorded calls and keeps the arguments of host calls named "payment", in
        // order. A call without one of the keys reads as an empty string and is passed over. The
        // other calls are taken along with them, so a later read no longer finds them.
        std::vector<std::string> asked;
        for (const auto& call : nlohmann::json::parse(driver().takeCallsJson()))
            if (call.value("kind", "") == "host" && call.value("name", "") == "payment")
                asked.push_back(call.value("argument", ""));
        return asked;
    }
    // Looks only at direct children, so a hit shows which screen holds the reveal, not just that
    // there is one somewhere. Returns the first one found, or null.
    static eng::Node* revealOn(eng::Node* parent) {
        for (const auto& child : parent->getChildren())
            if (dynamic_cast<DrawCardEffectLayer*>(child.get()))
                return child.get();
        return nullptr;
    }

    MainMenuScene* hub = nullptr;
    int staminaInterval = 0;
};

TEST_F(GiftBagLayerTest, EachPackShowsItsAmountsInBothLanguages) {
    struct Case {
        int type;
        bool dragon;
        const char* card;  // "" when the card count is hidden
        const char* coins;
        const char* diamonds;
    };
    // English shows no count beside the new-player pack's one card; the dragon is one card without a count.
    const Case cases[] = {{GiftBagLayer::NEW_PLAYER, false, "1", "5000", "500"},
                          {GiftBagLayer::BIG, false, "10", "20000", "2000"},
                          {GiftBagLayer::BIG, true, "", "20000", "2000"}};
    for (const char* language : {"en", "zh"}) {
        for (const Case& c : cases) {
            start(language);
            // Every case starts the game again, so the hub is set anew; otherwise openOnHub()
            // would go on using the pointer from the case before.
            hub = enterHub();
            player().HasBoughtGiftBag = c.dragon;  // after the entry's daily reset
            GiftBagLayer* panel = openOnHub(c.type);
            ASSERT_NE(panel, nullptr) << language << " " << c.type;
            // A missing label and a hidden one both read as "", which is how the table writes a
            // count that must not be seen.
            const auto shown = [panel](const char* name) -> std::string {
                auto* label = eng::ui::Helper::bind<eng::ui::TextAtlas>(panel->getRoot(), name);
                return label && label->isVisible() ? label->getString() : "";
            };
            // One table serves both languages. This is the only row that differs: Chinese shows
            // "1", English shows nothing.
            const bool englishNewPlayer = std::string(language) == "en" && c.type == GiftBagLayer::NEW_PLAYER;
            EXPECT_EQ(shown("AtlasLabel_card"), englishNewPlayer ? "" : c.card) << language << " " << c.type;
            EXPECT_EQ(shown("AtlasLabel_coin"), c.coins) << language << " " << c.type;
            EXPECT_EQ(shown("AtlasLabel_diamond"), c.diamonds) << language << " " << c.type;
        }
    }
}

TEST_F(GiftBagLayerTest, TheBigPackGrantsEachReportByItsIndexAndClosesWithItsOwn) {
    start("en");
    GiftBagLayer* panel = openOnHub(GiftBagLayer::BIG);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getItemCount(), 10);
    EXPECT_EQ(panel->getCoins(), 20000);
    EXPECT_EQ(panel->getDiamonds(), 2000);
    // Throws away the calls recorded so far, so that the next read holds only what the buy button
    // asked for.
    static_cast<void>(payments());
    ASSERT_EQ(tapNode(panel->getBuyButton()), "");
    EXPECT_EQ(payments(), std::vector<std::string>{"10"});

    // A coin pack reported first is granted as the coin pack, doubled as the first purchase; the panel stays.
    const int coins = player().getCoin();
    const int diamonds = player().getDiamond();
    const int fireBalls = player().SkillFireNum;
    // Plays the host's report for product 0 while the panel waits for another product. Granting by
    // what the panel sells instead of by the reported index would give the wrong goods here.
    JniUtil::onAddPayment(0);
    run(0.2f);
    // The pack's 2000 coins count twice, so 4000 are added, while diamonds and items stay as they
    // were.
    EXPECT_EQ(player().getCoin(), coins + 2 * 2000);
    EXPECT_EQ(player().getDiamond(), diamonds);
    EXPECT_EQ(player().SkillFireNum, fireBalls);
    EXPECT_TRUE(hub->isOpen(Screen::GiftBag));

    JniUtil::onAddPayment(ShopLayer::kBigPack);
    run(1);
    EXPECT_FALSE(hub->isOpen(Screen::GiftBag));
    // The report must be gone once granted, or a later poll could grant the same purchase again.
    EXPECT_EQ(ShopLayer::s_paymentsDone.size(), 0U);

    // Everything, the price included, was saved with the pack.
    Player::resetInstance();
    // Reads the save into a new state, so the sums below prove what was stored: 4000 + 20000 =
    // 24000 coins more than at the start.
    player().Deserialize();
    EXPECT_EQ(player().getCoin(), coins + 2 * 2000 + 20000);
    EXPECT_EQ(player().getDiamond(), diamonds + 2000);
    EXPECT_EQ(player().SkillFireNum, fireBalls + 10);
    EXPECT_TRUE(player().HasBoughtGiftBag);
    // Both purchases add their price to the total: 2 for the coin pack and 20 for the big pack.
    EXPECT_EQ(player().ShopTotalSpend, 2 + 20);
}

TEST_F(GiftBagLayerTest, ALaterBigPackRevealsTheDragonOnTheHub) {
    start("zh");
    hub = enterHub();
    ASSERT_NE(hub, nullptr);
    // Set after entering the hub, whose daily reset would clear it, and before the panel opens,
    // since this flag decides between the ten items and the dragon.
    player().HasBoughtGiftBag = true;
    GiftBagLayer* panel = openOnHub(GiftBagLayer::BIG);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getItemCount(), 1);
    EXPECT_EQ(find("AtlasLabel_card"), nullptr) << "the dragon's count is not shown";
    const std::size_t cards = player().CardInBox.size();
    const int fireBalls = player().SkillFireNum;
    JniUtil::onAddPayment(ShopLayer::kBigPack);
    run(1);
    ASSERT_EQ(player().CardInBox.size(), cards + 1);
    const Card& dragon = *player().CardInBox.back();
    EXPECT_EQ(dragon.prototype->getCamp(), Unit::UNIT_CAMP_RIDER);
    EXPECT_EQ(dragon.prototype->getIndex(), 6);
    EXPECT_EQ(dragon.level, 1);
    EXPECT_EQ(dragon.stars, 3);
    // The dragon takes the place of the items, so the fire balls do not rise by ten as they do
    // with the first pack.
    EXPECT_EQ(player().SkillFireNum, fireBalls);
    EXPECT_NE(revealOn(hub), nullptr);
    // The hub's own pointer and the child found on it must be the same node.
    EXPECT_EQ(hub->getCardRevealLayer(), revealOn(hub));
    EXPECT_FALSE(hub->isOpen(Screen::GiftBag));
}

TEST_F(GiftBagLayerTest, APackGrantedWhereNoScreenRevealsItsCardStillGivesTheCardItsWidget) {
    start("en");
    hub = enterHub();
    ASSERT_NE(hub, nullptr);
    player().HasBoughtGiftBag = true;
    // Starting condition: there is one widget for each card in the box. The checks below rely on
    // the two lists growing together.
    ASSERT_EQ(CardView::s_lCardViews.size(), player().CardInBox.size());
    // As the lucky draw does: it takes the report through the shared grant and shows no card.
    JniUtil::onAddPayment(ShopLayer::kBigPack);
    run(0.1f);
    // Both arguments are null, so no screen is given that could reveal the card. The grant must
    // still register the card's widget.
    const PaidGrant grant = ShopLayer::takePaidProduct(nullptr, nullptr);
    ASSERT_EQ(grant.index, ShopLayer::kBigPack);
    ASSERT_TRUE(grant.card);
    ASSERT_EQ(CardView::s_lCardViews.size(), player().CardInBox.size());
    EXPECT_EQ(CardView::s_lCardViews.back()->getCard(), grant.card.get());
    // The next card gained gets a widget of its own, not the pack's.
    player().CardInBox.push_back(Card::createMyCard(0, 0, 1, 1));
    // The card was pushed without a widget. Had the pack's card been left without one, this call
    // would pair the pack's card with the new widget, and every later widget would be one card
    // behind.
    CardView* next = CardView::registerNextCardInBox();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getCard(), player().CardInBox.back().get());
}

TEST_F(GiftBagLayerTest, TheMonthCardsPanelClosesAlsoWhenTheStoreBeneathGrantsIt) {
    start("en");
    GiftBagLayer* panel = openOnHub(GiftBagLayer::MONTH_CARD);
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(find("Image_double"), nullptr) << "the first purchase doubles";
    shot("gift_month_card");
    const int diamonds = player().getDiamond();
    JniUtil::onAddPayment(ShopLayer::kMonthCard);
    // The store's poll runs first this frame and takes the report.
    EXPECT_EQ(ShopLayer::takePaidProduct(hub, nullptr).index, ShopLayer::kMonthCard);
    run(1);
    EXPECT_FALSE(hub->isOpen(Screen::GiftBag));
    EXPECT_TRUE(player().MonthPay);
    EXPECT_EQ(player().getDiamond(), diamonds + 600);
}

TEST_F(GiftBagLayerTest, AMonthCardBoughtFromTheStoresPanelShowsItsNoticeOnTheStoreAndRefreshesIt) {
    start("en");
    hub = enterHub();
    ASSERT_NE(hub, nullptr);
    // Both flags are set before the store opens, so that it is built with its first-purchase
    // markers; the check that they have gone would prove nothing otherwise.
    player().ShopFirstPurchase = true;
    player().MonthPay = false;
    hub->showShopLayer();
    run(1);
    ASSERT_TRUE(hub->isOpen(Screen::Shop));
    // Kept so that the notice can be looked for among the store's own children after the panel has
    // closed.
    eng::Layer* store = *hub->getScreenSlot(Screen::Shop);
    ASSERT_TRUE(find("Shop_double1") && find("Shop_MonthDouble")) << "the first purchase doubles";
    ASSERT_EQ(tap("Shop_MonthCardButton"), "");
    run(0.5f);
    ASSERT_TRUE(hub->isOpen(Screen::GiftBag));
    const int diamonds = player().getDiamond();

    JniUtil::onAddPayment(ShopLayer::kMonthCard);
    run(0.5f);
    EXPECT_FALSE(hub->isOpen(Screen::GiftBag));
    EXPECT_EQ(player().getDiamond(), diamonds + 600);
    // The notice lies on the store, above its opaque page, not on the hub beneath it.
    const ToastLayer* notice = nullptr;
    // Keeps the last toast among the store's direct children, or null when there is none. The text
    // is compared through the text table, so the check does not depend on the wording.
    for (const auto& child : store->getChildren())
        if (const auto* toast = dynamic_cast<const ToastLayer*>(child.get()))
            notice = toast;
    EXPECT_TRUE(notice && notice->getText() == TextTable::text(ToastLayer::BUY_MONTH_CARD_OK))
        << "the month card's notice on the store";
    // The store beneath shows the new balance and has lost its first-purchase markers.
    const auto* balance = dynamic_cast<const eng::ui::Text*>(find("Shop_CrystalLabel"));
    ASSERT_NE(balance, nullptr);
    // The store was not reopened, so the new number shows that the grant refreshed it in place.
    EXPECT_EQ(balance->getString(), std::to_string(diamonds + 600));
    // The month card uses up the first-purchase bonus of the whole store, so the markers on the
    // other packs must go as well.
    for (const char* marker : {"Shop_double1", "Shop_double8", "Shop_FirstPurchImage", "Shop_MonthDouble"})
        EXPECT_EQ(find(marker), nullptr) << marker;
}

TEST_F(GiftBagLayerTest, OverAResultScreenThePanelClosesThroughItAndRevealsTheCardThere) {
    start("en");
    // Without a parent the result becomes the scene itself, so there is no hub to close the panel
    // or reveal the card.
    GameCompleteLayer* result = openResult(nullptr);
    ASSERT_NE(result, nullptr);
    result->showGiftBagLayer(GiftBagLayer::NEW_PLAYER);
    run(0.5f);
    auto* panel = dynamic_cast<GiftBagLayer*>(result->getGiftBagLayer());
    ASSERT_NE(panel, nullptr);
    GameCompleteLayer::s_nLoseTimes = 0;
    const std::size_t cards = player().CardInBox.size();
    JniUtil::onAddPayment(ShopLayer::kNewPlayerPack);
    run(0.5f);
    // The result must also drop its pointer to the closed panel.
    EXPECT_EQ(result->getGiftBagLayer(), nullptr);
    ASSERT_EQ(player().CardInBox.size(), cards + 1);
    EXPECT_EQ(player().CardInBox.back()->stars, 3);
    EXPECT_TRUE(player().HasGetNewPlayerGiftBag);
    EXPECT_NE(revealOn(result), nullptr) << "with no hub the card is revealed over the result";
}

TEST_F(GiftBagLayerTest, OverASweepResultOnTheHubTheMonthCardClosesThroughTheResult) {
    start("zh");
    hub = enterHub();
    ASSERT_NE(hub, nullptr);
    // Here the result lies on a live hub, so two screens could be asked to close the panel; the
    // one that opened it must do so.
    GameCompleteLayer* result = openResult(hub);
    ASSERT_NE(result, nullptr);
    result->showGiftBagLayer(GiftBagLayer::MONTH_CARD);
    run(0.5f);
    ASSERT_NE(result->getGiftBagLayer(), nullptr);
    shot("gift_month_card_over_result");
    JniUtil::onAddPayment(ShopLayer::kMonthCard);
    run(0.5f);
    EXPECT_EQ(result->getGiftBagLayer(), nullptr);
    EXPECT_TRUE(player().MonthPay);
    // The hub's own gift slot was never used and must not have been opened by the purchase either.
    EXPECT_FALSE(hub->isOpen(Screen::GiftBag));
}

}  // namespace

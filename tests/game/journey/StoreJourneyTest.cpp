// The store played through the driver: packs asked of the host by a tap, reports granted once by the screen
// on display or by the next that takes them, the shortfall road from the bars and the recruit shop.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "JourneyFixture.h"
#include "menu/MainMenuScene.h"

namespace {

using nlohmann::json;

class StoreJourneyTest : public JourneyTest {
  protected:
    json profile() {
        std::string line;
        EXPECT_EQ(run("profile", &line), "");
        return json::parse(line);
    }
    /// The products asked of the host since the last look.
    std::vector<std::string> payments() {
        std::string line;
        EXPECT_EQ(run("calls", &line), "");
        std::vector<std::string> asked;
        for (const json& call : json::parse(line))
            if (call["kind"] == "host" && call["name"] == "payment")
                asked.push_back(call["argument"].get<std::string>());
        return asked;
    }
    /// Past the tutorial on the bare hub, with no purchase of an earlier run in this process still in flight.
    void enterHub() {
        launch();
        pastTheTutorial(6);
        ASSERT_EQ(run("host addPayment -1"), "");
    }
    void openStore() {
        ASSERT_EQ(tap("Button_Charge"), "");
        ASSERT_EQ(until("Shop_CrystalButton1"), "");
        wait(0.5f);
    }
    /// Drags the pack list to its right end, where the coin packs are.
    void toCoinPacks() {
        for (int i = 0; i < 3; ++i) ASSERT_EQ(drag(1000, 260, 150, 260, 0.2f), "");
        wait(1.5f);
    }
    /// Taps the ten-card pack's buy button, the leftmost of the recruit shop's buy buttons.
    std::string tapPackBuy() {
        std::optional<std::pair<float, float>> at;
        for (const json& node : tree()) {
            if (node.value("name", "") != "Button_Buy")
                continue;
            const auto& r = node["rect"];
            const float x = r[0].get<float>() + r[2].get<float>() / 2;
            if (!at || x < at->first)
                at = std::make_pair(x, r[1].get<float>() + r[3].get<float>() / 2);
        }
        return at ? tapAt(at->first, at->second) : "no buy button shows";
    }
    [[nodiscard]] bool textShows(const std::string& part) const {
        for (const json& node : tree())
            if (node.value("text", "").find(part) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(StoreJourneyTest, APackIsAskedOfTheHostOnceUntilItsPurchaseEnds) {
    enterHub();
    openStore();
    toCoinPacks();
    (void)payments();
    const int coins = profile()["Coin"];
    ASSERT_EQ(tap("Shop_GoldButton4"), "");
    ASSERT_EQ(tap("Shop_GoldButton4"), "");
    EXPECT_EQ(payments(), std::vector<std::string>{"3"}) << "the second tap waits for the first purchase";
    ASSERT_EQ(run("host addPayment -1"), "");
    wait(0.2f);
    EXPECT_EQ(profile()["Coin"], coins) << "a cancelled purchase grants nothing";
    ASSERT_EQ(tap("Shop_GoldButton4"), "");
    EXPECT_EQ(payments(), std::vector<std::string>{"3"});
}

TEST_F(StoreJourneyTest, StaminaForFiftyDiamondsOrTheStoreForTheMissingOnes) {
    enterHub();
    ASSERT_EQ(run("set Diamond 50"), "");
    ASSERT_EQ(run("set Stamina 42"), "");
    wait(0.2f);
    EXPECT_EQ(profile()["FullStamina"], 42);
    ASSERT_EQ(tap("Button_add_stamina"), "");
    ASSERT_EQ(until("Button_ok"), "");
    ASSERT_EQ(tap("Button_ok"), "");
    wait(0.5f);
    EXPECT_EQ(profile()["Diamond"], 0);
    EXPECT_EQ(profile()["Stamina"], 92);
    relaunch();
    ASSERT_EQ(until("Button_player_icon"), "");
    EXPECT_EQ(profile()["Diamond"], 0);
    EXPECT_EQ(profile()["Stamina"], 92);

    ASSERT_EQ(run("set Diamond 49"), "");
    ASSERT_EQ(run("set Stamina 42"), "");
    wait(1);
    ASSERT_EQ(tap("Button_add_stamina"), "");
    ASSERT_EQ(until("Button_ok"), "");
    ASSERT_EQ(tap("Button_ok"), "");
    ASSERT_EQ(until("ToastLayer", 1), "") << "the notice shows";
    ASSERT_EQ(until("Shop_CrystalButton1"), "");
    wait(0.5f);
    EXPECT_EQ(profile()["Diamond"], 49);
    EXPECT_EQ(profile()["Stamina"], 42);
    EXPECT_TRUE(textShows("400")) << "the first purchase doubles the 200 diamonds\n" << visibleNames();
    (void)payments();
    ASSERT_EQ(tap("Button_ok"), "");
    EXPECT_EQ(payments(), std::vector<std::string>{"4"}) << "the confirmation asks for the 200 diamonds";
}

TEST_F(StoreJourneyTest, ACancelledShortfallLeavesTheStoreOpenAndLaterPressesAskAtOnce) {
    enterHub();
    ASSERT_EQ(run("set Diamond 49"), "");
    ASSERT_EQ(run("set MonthPay true"), "");
    wait(0.2f);
    ASSERT_EQ(tap("Button_add_stamina"), "");
    ASSERT_EQ(until("Button_ok"), "");
    ASSERT_EQ(tap("Button_ok"), "");
    ASSERT_EQ(until("Button_cancel"), "") << "the store asks to confirm the pack for the missing diamond";
    (void)payments();
    ASSERT_EQ(tap("Button_cancel"), "");
    wait(0.5f);
    EXPECT_TRUE(payments().empty());
    EXPECT_FALSE(driver_->findVisible("Button_cancel"));
    ASSERT_TRUE(driver_->findVisible("Shop_CrystalButton2")) << "the store stays open";
    ASSERT_EQ(tap("Shop_CrystalButton2"), "");
    EXPECT_EQ(payments(), std::vector<std::string>{"5"}) << "no shortfall is pending any more";
    ASSERT_EQ(run("host addPayment -1"), "");
    wait(0.2f);

    // The month card already bought: only the notice, no panel and no request.
    ASSERT_EQ(tap("Shop_MonthCardButton"), "");
    wait(0.2f);
    EXPECT_TRUE(driver_->findVisible("ToastLayer"));
    EXPECT_TRUE(payments().empty());
    EXPECT_TRUE(driver_->findVisible("Shop_CrystalButton1"));
}

TEST_F(StoreJourneyTest, EachProductIsGrantedOnceByTheScreenThatTakesItNowOrWhenItOpens) {
    struct Case {
        int index;
        const char* member;  // what the grant changes, by this amount (doubled on a first purchase)
        int amount;
        bool doubles;
        bool store;  // the store grants it; team slots wait for team preparation
    };
    const Case cases[] = {
        {0, "Coin", 2000, true, true},      {1, "Coin", 12000, true, true},
        {2, "Coin", 26000, true, true},     {3, "Coin", 70000, true, true},
        {4, "Diamond", 200, true, true},    {5, "Diamond", 1200, true, true},
        {6, "Diamond", 2600, true, true},   {7, "Diamond", 7000, true, true},
        {8, "Diamond", 300, true, true},    {9, "Diamond", 500, false, true},
        {10, "Diamond", 2000, false, true}, {12, "CardSlot", 0, false, false},
        {13, "CardSlot", 0, false, false},
    };
    enterHub();
    for (const Case& c : cases) {
        SCOPED_TRACE("product " + std::to_string(c.index));
        const json start = profile();
        const int before = start[c.member];
        const int first = c.doubles && start["ShopFirstPurchase"].get<bool>() ? 2 : 1;
        // Reported over the bare hub, where no screen takes it: it waits.
        ASSERT_EQ(run("host addPayment " + std::to_string(c.index)), "");
        ASSERT_EQ(run("host addPayment -1"), "");
        wait(0.5f);
        EXPECT_EQ(profile()[c.member], before);
        openStore();
        wait(1);
        EXPECT_EQ(profile()[c.member], before + first * c.amount) << visibleNames();
        if (c.store) {
            // On display, the store takes the next report at once; a cancelled one grants nothing.
            const int between = profile()[c.member];
            ASSERT_EQ(run("host addPayment -1"), "");
            wait(0.2f);
            EXPECT_EQ(profile()[c.member], between);
            ASSERT_EQ(run("host addPayment " + std::to_string(c.index)), "");
            wait(0.2f);
            EXPECT_EQ(profile()[c.member], between + c.amount);
        }
        const int after = profile()[c.member];
        relaunch();
        pastTheTutorial(6);
        EXPECT_EQ(profile()[c.member], after) << "granted once and kept";
    }
}

TEST_F(StoreJourneyTest, AReportWaitingAtAQuitIsGrantedOnceAfterTheRelaunch) {
    enterHub();
    const json start = profile();
    const int coins = start["Coin"];
    const int first = start["ShopFirstPurchase"].get<bool>() ? 2 : 1;
    // Reported over the bare hub, where no screen takes it, and the game ends before any screen does.
    ASSERT_EQ(run("host addPayment 1"), "");
    ASSERT_EQ(run("host addPayment -1"), "");
    wait(0.2f);
    relaunch();
    pastTheTutorial(6);
    EXPECT_EQ(profile()["Coin"], coins);
    openStore();
    wait(1);
    EXPECT_EQ(profile()["Coin"], coins + first * 12000) << "the report waited in the profile";
    relaunch();
    pastTheTutorial(6);
    openStore();
    wait(1);
    EXPECT_EQ(profile()["Coin"], coins + first * 12000) << "granted once";
}

TEST_F(StoreJourneyTest, TheTenCardPackShortOfOneDiamondIsPaidThroughTheStore) {
    enterHub();
    ASSERT_EQ(run("set Diamond 999"), "");
    wait(0.2f);
    const std::size_t cards = profile()["CardInBox"].size();
    ASSERT_EQ(tap("en_mainmenu_market_btn.png"), "");
    ASSERT_EQ(until("Panel_cards"), "");
    wait(0.5f);
    ASSERT_EQ(tapPackBuy(), "");
    ASSERT_EQ(until("Shop_CrystalButton1"), "");
    wait(0.5f);
    (void)payments();
    ASSERT_EQ(tap("Button_ok"), "");
    EXPECT_EQ(payments(), std::vector<std::string>{"4"});
    ASSERT_EQ(run("host addPayment 4"), "");
    wait(0.5f);
    EXPECT_EQ(profile()["Diamond"], 1399) << "the first purchase doubles the 200 diamonds";
    ASSERT_EQ(tap("Shop_CloseButton"), "");
    wait(1);
    ASSERT_EQ(tapPackBuy(), "");
    wait(8);
    const json after = profile();
    EXPECT_EQ(after["Diamond"], 399);
    ASSERT_EQ(after["CardInBox"].size(), cards + 10);
    int fiveStars = 0;
    for (std::size_t i = cards; i < cards + 10; ++i) fiveStars += after["CardInBox"][i]["stars"] == 5 ? 1 : 0;
    EXPECT_EQ(fiveStars, 1);

    // The drawn kinds' figures were asked for in the background while the cards dropped; closing the reveal
    // makes those the loads brought, and every drawn kind has its figure.
    MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
    ASSERT_NE(hub, nullptr);
    std::vector<std::pair<int, int>> drawn;
    for (std::size_t i = cards; i < cards + 10; ++i)
        drawn.emplace_back(after["CardInBox"][i]["camp"].get<int>(),
                           after["CardInBox"][i]["kind"].get<int>());
    std::vector<std::pair<int, int>> asked = hub->getAsyncKinds();
    std::ranges::sort(drawn);
    std::ranges::sort(asked);
    EXPECT_EQ(asked, drawn);
    ASSERT_NE(hub->getCardRevealLayer(), nullptr);
    ASSERT_EQ(tapAt(40, 600), "");
    wait(0.5f);
    EXPECT_EQ(hub->getCardRevealLayer(), nullptr);
    EXPECT_FALSE(hub->m_bAsyncArmatureLoaded);
    for (const auto& [camp, kind] : drawn) EXPECT_NE(hub->getCacheArmature(camp, kind), nullptr);
}

}  // namespace

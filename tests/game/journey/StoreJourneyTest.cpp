// The store played through the driver: packs asked of the host by a tap, reports granted once by the screen
// on display or by the next that takes them, the shortfall road from the bars and the recruit shop.
#include <string>
#include <vector>

#include "JourneyFixture.h"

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
    [[nodiscard]] bool textShows(const std::string& part) const {
        for (const json& node : tree())
            if (node.value("text", "").find(part) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(StoreJourneyTest, APackIsAskedOfTheHostOnceUntilItsPurchaseEnds) {
    launch();
    pastTheTutorial(6);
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
    launch();
    pastTheTutorial(6);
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

TEST_F(StoreJourneyTest, EachProductIsGrantedOnceByTheScreenThatTakesItNowOrWhenItOpens) {
    struct Case {
        int index;
        const char* member;  // what the grant changes
        int change;
        bool store;  // the store grants it; team slots wait for team preparation
    };
    const Case cases[] = {
        {0, "Coin", 4000, true},    {1, "Coin", 24000, true},    {2, "Coin", 52000, true},
        {3, "Coin", 140000, true},  {4, "Diamond", 400, true},   {5, "Diamond", 2400, true},
        {6, "Diamond", 5200, true}, {7, "Diamond", 14000, true}, {8, "Diamond", 600, true},
        {9, "Diamond", 500, true},  {10, "Diamond", 2000, true}, {12, "CardSlot", 0, false},
        {13, "CardSlot", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("product " + std::to_string(c.index));
        launch();
        pastTheTutorial(6);
        wait(0.2f);
        const int before = profile()[c.member];
        // Reported over the bare hub, where no screen takes it: it waits.
        ASSERT_EQ(run("host addPayment " + std::to_string(c.index)), "");
        ASSERT_EQ(run("host addPayment -1"), "");
        wait(0.5f);
        EXPECT_EQ(profile()[c.member], before);
        openStore();
        wait(1);
        EXPECT_EQ(profile()[c.member], before + c.change) << visibleNames();
        if (!c.store)
            continue;
        // On display, the store takes the next report at once; a cancelled one grants nothing.
        const int between = profile()[c.member];
        ASSERT_EQ(run("host addPayment -1"), "");
        wait(0.2f);
        EXPECT_EQ(profile()[c.member], between);
        ASSERT_EQ(run("host addPayment " + std::to_string(c.index)), "");
        wait(0.2f);
        EXPECT_GT(profile()[c.member].get<int>(), between);
        const int after = profile()[c.member];
        wait(1);
        relaunch();
        ASSERT_EQ(until("Button_player_icon"), "");
        EXPECT_EQ(profile()[c.member], after) << "granted once and kept";
    }
}

TEST_F(StoreJourneyTest, TheTenCardPackShortOfOneDiamondIsPaidThroughTheStore) {
    launch();
    pastTheTutorial(6);
    ASSERT_EQ(run("set Diamond 999"), "");
    wait(0.2f);
    const std::size_t cards = profile()["CardInBox"].size();
    ASSERT_EQ(tap("en_mainmenu_market_btn.png"), "");
    ASSERT_EQ(until("Panel_cards"), "");
    wait(0.5f);
    ASSERT_EQ(tap("Button_Buy"), "");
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
    ASSERT_EQ(tap("Button_Buy"), "");
    wait(8);
    const json after = profile();
    EXPECT_EQ(after["Diamond"], 399);
    ASSERT_EQ(after["CardInBox"].size(), cards + 10);
    int fiveStars = 0;
    for (std::size_t i = cards; i < cards + 10; ++i) fiveStars += after["CardInBox"][i]["stars"] == 5 ? 1 : 0;
    EXPECT_EQ(fiveStars, 1);
}

}  // namespace

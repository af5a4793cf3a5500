// The store on the hub: a report waits while a screen that grants it itself lies over the store, and the
// first-purchase markers go with the first grant; entering the store or the recruit shop takes the first-time
// marker off its button.
#include <optional>
#include <utility>

#include "data/Player.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "game/menu/HubLookTest.h"
#include "menu/MainMenuScene.h"
#include "platform/JniUtil.h"
#include "shop/ShopLayer.h"
#include "ui/common/Tutorial.h"

namespace {

using Screen = MainMenuScene::Screen;

Player& player() {
    return *Player::getInstance();
}

// The fixture changes state that outlives a test, namely the VIP screen factory, the payment
// reports and the payment flag, and puts it back in TearDown.
class ShopLayerTest : public HubLookTest {
  protected:
    void TearDown() override {
        if (keptVip_)
            MainMenuScene::setScreenFactory(Screen::Vip, *keptVip_);
        ShopLayer::s_paymentsDone.clear();
        JniUtil::s_bPaymentOngoing = false;
        HubLookTest::TearDown();
    }
    /// Opens the store on a hub entered now; the store, or null.
    ShopLayer* openStore() {
        // Callers check the result, because a hub that fails to open gives null here.
        MainMenuScene* hub = enterHub();
        if (!hub)
            return nullptr;
        hub->showShopLayer();
        run(1);
        // The slot is read only once the screen counts as open, and the cast turns a layer of
        // another type into null.
        return hub->isOpen(Screen::Shop) ? dynamic_cast<ShopLayer*>(*hub->getScreenSlot(Screen::Shop))
                                         : nullptr;
    }
    /// A plain layer in place of the VIP screen, which takes reports by itself while it is open.
    void standInForVip() {
        keptVip_ = MainMenuScene::getScreenFactory(Screen::Vip);
        MainMenuScene::ScreenFactory vip;
        vip.create = [](const MainMenuScene::ScreenArgs&) -> eng::Layer* { return eng::Layer::create(); };
        MainMenuScene::setScreenFactory(Screen::Vip, std::move(vip));
    }

  private:
    std::optional<MainMenuScene::ScreenFactory> keptVip_;
};

TEST_F(ShopLayerTest, AReportWaitsUnderTheVipScreenAndIsGrantedOnceByTheStoreWhenItCloses) {
    start("en");
    standInForVip();
    MainMenuScene* hub = enterHub();
    ASSERT_NE(hub, nullptr);
    ShopLayer::s_paymentsDone.clear();
    // With the flag set, the grant doubles and the markers show; the same grant must then clear
    // the flag.
    player().ShopFirstPurchase = true;
    hub->showShopLayer();
    run(1);
    ASSERT_TRUE(hub->isOpen(Screen::Shop));
    ASSERT_TRUE(find("Shop_double1") && find("Shop_FirstPurchImage")) << "the first purchase doubles";
    // The balance is read before the report arrives, so both later checks measure the same single
    // grant.
    const int coins = player().getCoin();

    hub->showVipLayer();
    run(0.5f);
    ASSERT_TRUE(hub->isOpen(Screen::Vip));
    JniUtil::onAddPayment(3);
    run(0.5f);
    EXPECT_EQ(player().getCoin(), coins) << "the store leaves the report to the VIP screen";
    // The unchanged balance alone could also mean a lost report, so the queue must still hold it.
    EXPECT_EQ(ShopLayer::s_paymentsDone.oldest(), 3);

    hub->hideVipLayer();
    run(1);
    // Report 3 stands for the pack of 70000 coins, and the first purchase doubles it: 2 * 70000 =
    // 140000 on top of the old balance.
    EXPECT_EQ(player().getCoin(), coins + 2 * 70000);
    EXPECT_EQ(ShopLayer::s_paymentsDone.size(), 0u);
    EXPECT_FALSE(player().ShopFirstPurchase);
    EXPECT_EQ(find("Shop_double1"), nullptr) << "the markers go with the first purchase";
    EXPECT_EQ(find("Shop_FirstPurchImage"), nullptr);
    // Another second of frames gives the store the chance to grant the report again, which would
    // show in the balance.
    run(1);
    EXPECT_EQ(player().getCoin(), coins + 2 * 70000) << "granted once";
}

TEST_F(ShopLayerTest, EnteringTheStoreOrTheRecruitShopTakesTheFirstTimeMarkerOffItsButton) {
    start("zh");
    MainMenuScene* hub = enterHub();
    ASSERT_NE(hub, nullptr);
    struct Case {
        const char* screen;
        eng::ui::Button* button;
        Screen kind;
        // Holding the opening call as a member pointer lets one loop body serve both screens.
        void (MainMenuScene::*open)();
    };
    // The buttons belong to the hub entered above, so the table can only be filled once that hub
    // exists.
    const Case cases[] = {
        {"store", hub->getChargeButton(), Screen::Shop, &MainMenuScene::showShopLayer},
        {"recruit shop", hub->getMapButton(MainMenuScene::MARKET), Screen::CardShop,
         &MainMenuScene::showDrawCardLayer},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.button, nullptr) << c.screen;
        Tutorial::showUnlockClickTip(hub, c.button, {10, 10});
        // The marker is proved present first; otherwise the null check after opening would pass
        // even if no marker had ever been there.
        ASSERT_NE(c.button->getChildByTag(Tutorial::kUnlockTipTag), nullptr) << c.screen;
        (hub->*c.open)();
        run(1);
        ASSERT_TRUE(hub->isOpen(c.kind)) << c.screen;
        EXPECT_EQ(c.button->getChildByTag(Tutorial::kUnlockTipTag), nullptr) << c.screen;
        // The screen is closed before the next case, so that the recruit shop opens from the bare
        // hub and not over the store.
        hub->hideLayer(hub->getScreenSlot(c.kind));
        run(1);
    }
}

TEST_F(ShopLayerTest, PacksShowTheirAmountsAndPricesAndTheVipProgressSitsRightOfItsPicture) {
    using eng::ui::Helper;
    // Diamond packs 1-4, then coin packs 1-4; Chinese amounts carry their unit.
    const char* const amounts[] = {"200", "1200", "2600", "7000", "2000", "12000", "26000", "70000"};
    const char* const prices[] = {"$1.99", "$9.99", "$19.99", "$49.99"};
    for (const char* language : {"en", "zh"}) {
        const bool english = std::string(language) == "en";
        start(language);
        ShopLayer* shop = openStore();
        ASSERT_NE(shop, nullptr) << language;
        for (int i = 0; i < 8; ++i) {
            // The index picks both the kind and the number. For i = 5 the kind is Gold and the
            // number 5 % 4 + 1 = 2, so Shop_GoldLabel2 must show 12000 and its price is prices[1],
            // $9.99.
            const std::string kind = i < 4 ? "Crystal" : "Gold";
            const std::string number = std::to_string(i % 4 + 1);
            auto* amount =
                Helper::bind<eng::ui::TextAtlas>(shop->getRoot(), "Shop_" + kind + "Label" + number);
            auto* price = Helper::bind<eng::ui::Text>(shop->getRoot(), "Shop_" + kind + "CostLabel" + number);
            ASSERT_TRUE(amount && price) << kind << number;
            EXPECT_EQ(amount->getString(), std::string(amounts[i]) + (english ? ""
                                                                      : i < 4 ? "钻石"
                                                                              : "金币"))
                << language << " " << kind << number;
            EXPECT_EQ(price->getString(), prices[i % 4]) << language << " " << kind << number;
        }
        auto* month = Helper::bind<eng::ui::Text>(shop->getRoot(), "Shop_MonthCostLabel");
        ASSERT_NE(month, nullptr);
        EXPECT_EQ(month->getString(), "$9.99");

        // The progress stands at (65, -25) of the VIP line, 20 points further right in English, however
        // often the store refreshes.
        auto* progress = Helper::bind<eng::ui::Text>(shop->getRoot(), "Shop_VipProgressLabel2");
        ASSERT_NE(progress, nullptr);
        // English adds the 20 points to 65 and gives 85.
        const float x = english ? 85.0f : 65.0f;
        EXPECT_FLOAT_EQ(progress->getPositionX(), x) << language;
        // A refresh that added the shift to the current position would move the English text on to
        // 105, so the place is checked again afterwards.
        shop->refreshShopLayer();
        EXPECT_FLOAT_EQ(progress->getPositionX(), x) << language;
        EXPECT_FLOAT_EQ(progress->getPositionY(), -25) << language;
    }
}

TEST_F(ShopLayerTest, EachGrantPlaysItsOneSoundOnTheStoreAndOnTheVipScreen) {
    // These are the beginnings of file names, compared at position 0 below, so the file extension
    // does not matter.
    constexpr const char* kPaid = "Audio/MainMenu/mission_ok_click";
    constexpr const char* kCard = "Audio/MainMenu/draw_card";
    struct Case {
        int index, paid, card;
    };
    // A pack and the big pack (its first, without the dragon) sound paid, the month card its own grant's one
    // sound, the new-player pack's card its arrival (last: its reveal stays open).
    const Case cases[] = {{4, 1, 0},
                          {ShopLayer::kMonthCard, 1, 0},
                          {ShopLayer::kBigPack, 1, 0},
                          {ShopLayer::kNewPlayerPack, 0, 1}};
    // The second round opens the VIP screen over the store. The expected counts stay the same, so
    // a grant sounded by both screens would be caught as a double.
    for (const bool onVip : {false, true}) {
        start("en");
        ASSERT_NE(openStore(), nullptr);
        MainMenuScene* hub = MainMenuScene::s_ptrMainMenu;
        if (onVip) {
            hub->showVipLayer();
            run(0.5f);
            ASSERT_TRUE(hub->isOpen(Screen::Vip));
        }
        for (const Case& c : cases) {
            (void)driver().takeCallsJson();
            // The calls recorded so far were taken off just before, so the list read below covers
            // this report alone.
            JniUtil::onAddPayment(c.index);
            run(0.3f);
            // An empty queue shows that the grant has happened; without this check a count of zero
            // could merely mean that it was still waiting.
            ASSERT_EQ(ShopLayer::s_paymentsDone.size(), 0u) << c.index;
            const auto calls = nlohmann::json::parse(driver().takeCallsJson());
            int paid = 0, card = 0;
            for (const auto& call : calls) {
                // The defaults cover calls without a kind or a file: they give an empty name and
                // count for neither sound.
                const std::string file = call.value("kind", "") == "sound" ? call.value("file", "") : "";
                paid += file.find(kPaid) == 0 ? 1 : 0;
                card += file.find(kCard) == 0 ? 1 : 0;
            }
            EXPECT_EQ(paid, c.paid) << c.index << (onVip ? " on the VIP screen" : " on the store");
            EXPECT_EQ(card, c.card) << c.index << (onVip ? " on the VIP screen" : " on the store");
        }
    }
}

}  // namespace

// The store on the hub: a report waits while a screen that grants it itself lies over the store, and the
// first-purchase markers go with the first grant; entering the store or the recruit shop takes the first-time
// marker off its button.
#include <optional>
#include <utility>

#include "data/Player.h"
#include "engine/ui/Button.h"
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

class ShopLayerTest : public HubLookTest {
  protected:
    void TearDown() override {
        if (keptVip_)
            MainMenuScene::setScreenFactory(Screen::Vip, *keptVip_);
        ShopLayer::s_paymentsDone.clear();
        JniUtil::s_bPaymentOngoing = false;
        HubLookTest::TearDown();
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
    player().ShopFirstPurchase = true;
    hub->showShopLayer();
    run(1);
    ASSERT_TRUE(hub->isOpen(Screen::Shop));
    ASSERT_TRUE(find("Shop_double1") && find("Shop_FirstPurchImage")) << "the first purchase doubles";
    const int coins = player().getCoin();

    hub->showVipLayer();
    run(0.5f);
    ASSERT_TRUE(hub->isOpen(Screen::Vip));
    JniUtil::onAddPayment(3);
    run(0.5f);
    EXPECT_EQ(player().getCoin(), coins) << "the store leaves the report to the VIP screen";
    EXPECT_EQ(ShopLayer::s_paymentsDone.oldest(), 3);

    hub->hideVipLayer();
    run(1);
    EXPECT_EQ(player().getCoin(), coins + 2 * 70000);
    EXPECT_EQ(ShopLayer::s_paymentsDone.size(), 0u);
    EXPECT_FALSE(player().ShopFirstPurchase);
    EXPECT_EQ(find("Shop_double1"), nullptr) << "the markers go with the first purchase";
    EXPECT_EQ(find("Shop_FirstPurchImage"), nullptr);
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
        void (MainMenuScene::*open)();
    };
    const Case cases[] = {
        {"store", hub->getChargeButton(), Screen::Shop, &MainMenuScene::showShopLayer},
        {"recruit shop", hub->getMapButton(MainMenuScene::MARKET), Screen::CardShop,
         &MainMenuScene::showDrawCardLayer},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.button, nullptr) << c.screen;
        Tutorial::showUnlockClickTip(hub, c.button, {10, 10});
        ASSERT_NE(c.button->getChildByTag(Tutorial::kUnlockTipTag), nullptr) << c.screen;
        (hub->*c.open)();
        run(1);
        ASSERT_TRUE(hub->isOpen(c.kind)) << c.screen;
        EXPECT_EQ(c.button->getChildByTag(Tutorial::kUnlockTipTag), nullptr) << c.screen;
        hub->hideLayer(hub->getScreenSlot(c.kind));
        run(1);
    }
}

}  // namespace

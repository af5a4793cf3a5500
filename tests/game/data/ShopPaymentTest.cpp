// The purchase road: what the host reports finished waits until a screen that grants it takes it, and each
// coin or diamond pack is granted once, doubled on the first purchase, and kept across a relaunch.
#include "PlayerTestSupport.h"
#include "platform/JniUtil.h"
#include "shop/ShopLayer.h"

namespace profile_test {
namespace {

class ShopPayment : public ProfileTest {
  protected:
    void SetUp() override {
        ProfileTest::SetUp();
        ShopLayer::s_paymentsDone.clear();
        JniUtil::s_bPaymentOngoing = false;
        player().Deserialize();
    }
    void TearDown() override {
        ShopLayer::s_paymentsDone.clear();
        ProfileTest::TearDown();
    }
};

TEST_F(ShopPayment, ReportsWaitInOrderAndEachPackIsGrantedOnceAndKept) {
    const int coins = player().getCoin();
    const int diamonds = player().getDiamond();
    // Products the pack grant does not give wait around the packs; a cancelled purchase adds nothing.
    for (int index : {8, 3, -1, 9, 5, 12}) JniUtil::onAddPayment(index);
    EXPECT_EQ(ShopLayer::s_paymentsDone.size(), 5u);

    ShopLayer::addPaidCoinOrDiamond();  // the oldest pack: 70000 coins, doubled as the first purchase
    EXPECT_EQ(player().getCoin(), coins + 2 * 70000);
    EXPECT_FALSE(player().ShopFirstPurchase);
    ShopLayer::addPaidCoinOrDiamond();
    EXPECT_EQ(player().getDiamond(), diamonds + 1200);
    EXPECT_FALSE(ShopLayer::addPaidCoinOrDiamond());
    EXPECT_EQ(player().getCoin(), coins + 2 * 70000) << "nothing is granted twice";
    EXPECT_EQ(player().getDiamond(), diamonds + 1200);
    EXPECT_EQ(player().ShopTotalSpend, 50 + 10);
    EXPECT_EQ(ShopLayer::s_paymentsDone.oldest(), 8);
    EXPECT_EQ(ShopLayer::s_paymentsDone.take(9, 13), 9) << "a poller passes over what it cannot grant";
    EXPECT_EQ(ShopLayer::s_paymentsDone.take(11, 13), 12);
    EXPECT_EQ(ShopLayer::s_paymentsDone.take(8, 8), 8);
    EXPECT_EQ(ShopLayer::s_paymentsDone.take(0, 13), PaymentReports::kNone);

    relaunch();
    EXPECT_EQ(player().getCoin(), coins + 2 * 70000);
    EXPECT_EQ(player().getDiamond(), diamonds + 1200);
    EXPECT_FALSE(player().ShopFirstPurchase);
    EXPECT_EQ(player().ShopTotalSpend, 60);
}

TEST_F(ShopPayment, EachPackGrantsItsAmountAndPrice) {
    struct Case {
        int index, coins, diamonds, cost;
    };
    const Case cases[] = {{0, 2000, 0, 2}, {1, 12000, 0, 10}, {2, 26000, 0, 20}, {3, 70000, 0, 50},
                          {4, 0, 200, 2},  {5, 0, 1200, 10},  {6, 0, 2600, 20},  {7, 0, 7000, 50}};
    player().ShopFirstPurchase = false;
    for (const Case& c : cases) {
        const int coins = player().getCoin();
        const int diamonds = player().getDiamond();
        const int spent = player().ShopTotalSpend;
        ShopLayer::grantPaidCoinOrDiamond(c.index);
        EXPECT_EQ(player().getCoin() - coins, c.coins) << c.index;
        EXPECT_EQ(player().getDiamond() - diamonds, c.diamonds) << c.index;
        EXPECT_EQ(player().ShopTotalSpend - spent, c.cost) << c.index;
        EXPECT_EQ(ShopLayer::s_nAmount, c.coins + c.diamonds) << c.index;
    }
    const int spent = player().ShopTotalSpend;
    for (int other : {-1, 8, 9, 10, 12, 13}) EXPECT_FALSE(ShopLayer::grantPaidCoinOrDiamond(other));
    EXPECT_EQ(player().ShopTotalSpend, spent) << "only packs 0-7 are granted here";
}

}  // namespace
}  // namespace profile_test

// The purchase road: what the host reports finished waits until a screen that grants it takes it, and each
// coin or diamond pack is granted once, doubled on the first purchase, and kept across a relaunch.
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "PlayerTestSupport.h"

#include "battle/Unit.h"
#include "cards/CardView.h"
#include "engine/system/Analytics.h"
#include "engine/system/MainThreadQueue.h"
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
        eng::MainThreadQueue::instance().drain();
        ShopLayer::s_paymentsDone.clear();
        // A gift pack's card gets its widget as it is granted; the widgets go with the profile.
        CardView::unregisterAll();
        ProfileTest::TearDown();
    }
    /// The process is killed: what is not on disk is gone, memory with it; a new process reads the store.
    /// `beforeReading` runs in the new process before its profile is read.
    static void killAndRelaunch(const std::function<void()>& beforeReading = {}) {
        ASSERT_FALSE(store().hasPendingWrites()) << "a kill now would lose writes";
        const std::string folder = std::filesystem::path(store().filePath()).parent_path().string();
        eng::KeyValueStore::close();
        ASSERT_TRUE(eng::KeyValueStore::open(folder).ok);
        ShopLayer::s_paymentsDone.clear();
        Player::resetInstance();
        if (beforeReading)
            beforeReading();
        player().Deserialize();
    }
};

TEST_F(ShopPayment, AWaitingReportIsOnDiskFromItsArrivalUntilTheSaveThatGrantsIt) {
    const int coins = player().getCoin();
    JniUtil::onAddPayment(3);
    JniUtil::onAddPayment(12);
    eng::MainThreadQueue::instance().drain();  // the engine thread's next frame stores them
    killAndRelaunch();
    EXPECT_EQ(ShopLayer::s_paymentsDone.size(), 2u);
    EXPECT_EQ(ShopLayer::s_paymentsDone.oldest(), 3);

    ShopLayer::addPaidCoinOrDiamond();
    EXPECT_EQ(player().getCoin(), coins + 2 * 70000);
    // A report that arrives before the new process has read its profile waits behind the stored ones.
    killAndRelaunch([] {
        JniUtil::onAddPayment(5);
        eng::MainThreadQueue::instance().drain();
    });
    EXPECT_EQ(player().getCoin(), coins + 2 * 70000);
    EXPECT_EQ(ShopLayer::s_paymentsDone.take(0, 7), 5) << "the granted pack does not wait again";
    EXPECT_EQ(ShopLayer::s_paymentsDone.take(0, 99), 12);
    EXPECT_EQ(ShopLayer::s_paymentsDone.size(), 0u);
}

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

TEST_F(ShopPayment, EachProductIsReportedToAnalyticsWithItsItemAndPrice) {
    std::vector<nlohmann::json> paid;
    eng::Analytics::setListener([&paid](const std::string& report, const std::string& fields) {
        if (report == "pay")
            paid.push_back(nlohmann::json::parse(fields));
    });
    struct Case {
        int index;
        const char* item;
        double price;
    };
    // The first purchase doubles the pack it is and names the doubled amount; the gift packs keep the bonus.
    const Case cases[] = {{ShopLayer::kNewPlayerPack, "NewPlayerPack", 6},
                          {ShopLayer::kBigPack, "OverBalancedPack", 20},
                          {0, "4000G", 2},
                          {1, "12000G", 10},
                          {2, "26000G", 20},
                          {3, "70000G", 50},
                          {4, "200D", 2},
                          {5, "1200D", 10},
                          {6, "2600D", 20},
                          {7, "7000D", 50},
                          {ShopLayer::kMonthCard, "month-card", 9.99}};
    for (const Case& c : cases) {
        paid.clear();
        (void)ShopLayer::grantPaidProduct(c.index, nullptr, nullptr);
        EXPECT_EQ(paid.size(), 1u) << c.index;
        if (paid.empty())
            continue;
        EXPECT_EQ(paid[0]["item"], c.item) << c.index;
        EXPECT_DOUBLE_EQ(paid[0]["amount"].get<double>(), c.price) << c.index;
        EXPECT_DOUBLE_EQ(paid[0]["price"].get<double>(), c.price) << c.index;
        EXPECT_EQ(paid[0]["source"], 5) << c.index;
        EXPECT_EQ(paid[0]["count"], 1) << c.index;
    }
    eng::Analytics::setListener({});
}

TEST_F(ShopPayment, AShortfallPicksTheSmallestPackThatCoversIt) {
    using Type = ShopLayer::ShopPopDilogType;
    const std::tuple<Type, int, int> cases[] = {
        {Type::DIAMOND, 1, 4}, {Type::DIAMOND, 200, 4}, {Type::DIAMOND, 1300, 6}, {Type::DIAMOND, 9000, 7},
        {Type::COIN, 2000, 0}, {Type::COIN, 2001, 1},   {Type::COIN, 99999, 3},   {Type::MONTH_CARD, 1, 8}};
    for (const auto& [type, missing, index] : cases)
        EXPECT_EQ(ShopLayer::getPayIndex(type, missing), index) << missing;
}

TEST_F(ShopPayment, TheMonthCardAndTheGiftPacksAreGrantedOnceAndKept) {
    Player& p = player();
    const int coins = p.getCoin();
    const int diamonds = p.getDiamond();
    const int fireBalls = p.SkillFireNum;
    const std::size_t cards = p.CardInBox.size();
    for (int index : {12, 8, 10, 9, 10}) JniUtil::onAddPayment(index);

    // The month card as the first purchase: 600 diamonds, the faster stamina, the bonus spent.
    PaidGrant grant = ShopLayer::takePaidProduct(nullptr, nullptr);
    EXPECT_EQ(grant.index, ShopLayer::kMonthCard);
    EXPECT_EQ(p.getDiamond(), diamonds + 600);
    EXPECT_TRUE(p.MonthPay);
    EXPECT_EQ(Player::STAMINA_RECOVER_INTERVAL, 250);
    EXPECT_FALSE(p.ShopFirstPurchase);
    // The first big pack gives fire balls, the new-player pack a 3-star card, the second big pack the dragon.
    grant = ShopLayer::takePaidProduct(nullptr, nullptr);
    EXPECT_EQ(grant.index, ShopLayer::kBigPack);
    EXPECT_FALSE(grant.card);
    EXPECT_EQ(p.SkillFireNum, fireBalls + 10);
    grant = ShopLayer::takePaidProduct(nullptr, nullptr);
    EXPECT_EQ(grant.index, ShopLayer::kNewPlayerPack);
    ASSERT_TRUE(grant.card);
    EXPECT_EQ(grant.card->stars, 3);
    EXPECT_TRUE(p.HasGetNewPlayerGiftBag);
    grant = ShopLayer::takePaidProduct(nullptr, nullptr);
    ASSERT_TRUE(grant.card);
    EXPECT_EQ(grant.card->prototype->getCamp(), Unit::UNIT_CAMP_RIDER);
    EXPECT_EQ(grant.card->prototype->getIndex(), 6);
    EXPECT_EQ(grant.card->level, 1);
    EXPECT_EQ(p.SkillFireNum, fireBalls + 10) << "the second big pack gives the dragon instead";
    // Team slots wait for team preparation; nothing else is granted again.
    EXPECT_EQ(ShopLayer::takePaidProduct(nullptr, nullptr).index, PaymentReports::kNone);
    EXPECT_EQ(ShopLayer::s_paymentsDone.oldest(), 12);

    const int wantCoins = coins + 5000 + 2 * 20000;
    const int wantDiamonds = diamonds + 600 + 500 + 2 * 2000;
    EXPECT_EQ(p.getCoin(), wantCoins);
    EXPECT_EQ(p.getDiamond(), wantDiamonds);
    relaunch();
    EXPECT_EQ(player().getCoin(), wantCoins);
    EXPECT_EQ(player().getDiamond(), wantDiamonds);
    EXPECT_EQ(player().CardInBox.size(), cards + 2);
    EXPECT_EQ(player().SkillFireNum, fireBalls + 10);
    EXPECT_EQ(player().ShopTotalSpend, 9 + 20 + 6 + 20) << "each price is saved with its pack";
    EXPECT_TRUE(player().MonthPay);
    EXPECT_TRUE(player().HasBoughtGiftBag);

    // A month card bought later gives 300, and its first day is due again after the last card's were claimed.
    player().FirstDayMonthReward = true;
    player().MonthPayCounter = 29;
    JniUtil::onAddPayment(ShopLayer::kMonthCard);
    ShopLayer::takePaidProduct(nullptr, nullptr);
    EXPECT_EQ(player().getDiamond(), wantDiamonds + 300);
    EXPECT_FALSE(player().FirstDayMonthReward);
    EXPECT_EQ(player().MonthPayCounter, 0);
    relaunch();
    EXPECT_FALSE(player().FirstDayMonthReward) << "the cleared first day is saved with the card";
}

}  // namespace
}  // namespace profile_test

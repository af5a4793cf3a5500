#include <string>

#include "data/Player.h"
#include "engine/system/Analytics.h"
#include "menu/MainMenuScene.h"
#include "shop/ShopLayer.h"

namespace {

enum BuyType { BUY_DIAMOND = 0, BUY_COIN = 1 };
constexpr int kFirstPurchaseMultiplier = 2;
constexpr int kPaymentSource = 5;
constexpr const char* kCoinSuffix = "G";
constexpr const char* kDiamondSuffix = "D";

}  // namespace

bool ShopLayer::addPaidCoinOrDiamond() {
    const int index = s_paymentsDone.take(kFirstCoinPack, kLastPack);
    return index != PaymentReports::kNone && grantPaidCoinOrDiamond(index);
}

bool ShopLayer::grantPaidCoinOrDiamond(int reported) {
    const auto index = static_cast<unsigned>(reported);
    const std::size_t coinPacks = GOLD_COUNT.size();
    if (index >= coinPacks + CRYSTAL_COUNT.size())
        return false;
    Player& player = *Player::getInstance();
    const int multiplier = player.ShopFirstPurchase ? kFirstPurchaseMultiplier : 1;
    const bool coins = index < coinPacks;
    const std::size_t pack = coins ? index : index - coinPacks;
    s_eBuyType = coins ? BUY_COIN : BUY_DIAMOND;
    s_nAmount = coins ? GOLD_COUNT[pack] : CRYSTAL_COUNT[pack];
    s_nCost = coins ? GOLD_COST[pack] : CRYSTAL_COST[pack];
    const int granted = multiplier * s_nAmount;
    if (coins)
        player.updateCoin(granted);
    else
        player.updateDiamond(granted);
    player.ShopFirstPurchase = false;
    const bool vipRose = player.addShopSpendMoney(s_nCost);
    player.save2Flash();
    if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu)
        hub->setMissionButtonCompleteSpot();
    const auto price = static_cast<double>(s_nCost);
    eng::Analytics::pay(price, kPaymentSource,
                        std::to_string(granted) + (coins ? kCoinSuffix : kDiamondSuffix), 1, price);
    return vipRose;
}

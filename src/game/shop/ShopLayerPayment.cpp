/*
 * Turns purchases reported by the host into coins, diamonds, a month card or gifts in the player's
 * profile. A report is taken from the shared queue by index range, routed by product index to its
 * grant, and handed back as a small result for the calling screen to show and sound. The grants
 * share the first-purchase flag, which has to be read before it is cleared. Taking a report
 * removes it from the queue, so a grant must finish its profile changes before it saves: that same
 * save also drops the report.
 */
#include <cstdint>
#include <string>

#include "battle/Unit.h"
#include "cloud/Networker.h"
#include "data/Player.h"
#include "engine/scene/Director.h"
#include "engine/system/Analytics.h"
#include "engine/system/Clock.h"
#include "menu/MainMenuScene.h"
#include "platform/JniUtil.h"
#include "shop/ShopLayer.h"

#include "cards/CardView.h"
#include "ui/common/ToastLayer.h"
#include "util/Util.h"

namespace {

enum BuyType { BUY_DIAMOND = 0, BUY_COIN = 1 };
constexpr int kFirstPurchaseMultiplier = 2;
constexpr int kPaymentSource = 5;
constexpr const char* kCoinSuffix = "G";
constexpr const char* kDiamondSuffix = "D";
constexpr const char* kPaidSound = "Audio/MainMenu/mission_ok_click";
constexpr const char* kCardSound = "Audio/MainMenu/draw_card";

// The month card.
constexpr int kMonthCardDiamonds = 300;
// The spend total gets this whole number, while analytics gets the 9.99 below.
constexpr int kMonthCardCost = 9;
constexpr double kMonthCardShownPrice = 9.99;
constexpr int kMonthCardStaminaInterval = 250;
constexpr int kMonthCardNoticeZ = 101;
constexpr const char* kMonthCardItem = "month-card";
constexpr const char* kMonthCardLog = "MONTH_CARD";
constexpr const char* kMonthCardLogKey = "LV=";

// The gift packs: the new-player pack's card is a random 3-star card of the coin draw, the big pack's a
// level 1 3-star dragon from its second purchase on, 10 fire balls before.
struct GiftPack {
    int coins, diamonds, cost;
    const char* item;
};
constexpr GiftPack kNewPlayerGift{5000, 500, 6, "NewPlayerPack"};
constexpr GiftPack kBigGift{20000, 2000, 20, "OverBalancedPack"};
constexpr int kBigGiftFireBalls = 10;
constexpr int kGiftCardStars = 3;
constexpr int kAnyCamp = -1;
constexpr int kDragonIndex = 6;
constexpr const char* kGiftPackLog = "VALUABLE_PACKAGE";
constexpr const char* kGiftPackLogKey = "TYPEID";

}  // namespace

int ShopLayer::getPayIndex(ShopPopDilogType type, int amount) {
    // Relies on the packs being sorted by rising amount, so the first one that fits is the
    // smallest. A shortfall of 1000 diamonds skips 200, stops at 1200 (i = 1) and gives product 4
    // + 1 = 5; 80000 coins exceeds them all and falls back to the last coin pack, 3.
    const auto cover = [amount](const auto& packs, int first) {
        for (std::size_t i = 0; i < packs.size(); ++i)
            if (packs[i] >= amount)
                return first + static_cast<int>(i);
        return first + static_cast<int>(packs.size()) - 1;
    };
    switch (type) {
        case ShopPopDilogType::COIN:
            return cover(GOLD_COUNT, kFirstCoinPack);
        case ShopPopDilogType::DIAMOND:
            return cover(CRYSTAL_COUNT, kFirstDiamondPack);
        case ShopPopDilogType::MONTH_CARD:
            return kMonthCard;
    }
    return kFirstCoinPack;
}

bool ShopLayer::addPaidCoinOrDiamond() {
    const int index = s_paymentsDone.take(kFirstCoinPack, kLastPack);
    return index != PaymentReports::kNone && grantPaidCoinOrDiamond(index);
}

bool ShopLayer::grantPaidCoinOrDiamond(int reported) {
    // As unsigned, a negative index becomes a huge value, so the single upper bound check below
    // rejects it as well.
    const auto index = static_cast<unsigned>(reported);
    const std::size_t coinPacks = GOLD_COUNT.size();
    if (index >= coinPacks + CRYSTAL_COUNT.size())
        return false;
    Player& player = *Player::getInstance();
    const int multiplier = player.ShopFirstPurchase ? kFirstPurchaseMultiplier : 1;
    const bool coins = index < coinPacks;
    // Diamond products follow the coin ones, so product 6 is diamond pack 6 - 4 = 2: 2600 for 20
    // dollars, or 5200 granted on a first purchase.
    const std::size_t pack = coins ? index : index - coinPacks;
    // These three statics outlive the call and describe the pack to the store's dialog; the amount
    // is the base one, without the doubling.
    s_eBuyType = coins ? BUY_COIN : BUY_DIAMOND;
    s_nAmount = coins ? GOLD_COUNT[pack] : CRYSTAL_COUNT[pack];
    s_nCost = coins ? GOLD_COST[pack] : CRYSTAL_COST[pack];
    const int granted = multiplier * s_nAmount;
    if (coins)
        player.updateCoin(granted);
    else
        player.updateDiamond(granted);
    // Cleared after the multiplier was taken from it; clearing it earlier would lose the doubling.
    player.ShopFirstPurchase = false;
    const bool vipRose = player.addShopSpendMoney(s_nCost);
    player.save2Flash();
    // A grant can also run while no hub exists, so the pointer is checked first.
    if (MainMenuScene* hub = MainMenuScene::s_ptrMainMenu)
        hub->setMissionButtonCompleteSpot();
    const auto price = static_cast<double>(s_nCost);
    eng::Analytics::pay(price, kPaymentSource,
                        std::to_string(granted) + (coins ? kCoinSuffix : kDiamondSuffix), 1, price);
    return vipRose;
}

PaidGrant ShopLayer::takePaidProduct(eng::Node* host, Networker* cloud) {
    // The range ends at product 10, so a waiting team slot report (12 or 13) is passed over and
    // stays queued.
    const int index = s_paymentsDone.take(kFirstCoinPack, kBigPack);
    if (index == PaymentReports::kNone)
        return {};
    return grantPaidProduct(index, host, cloud);
}

PaidGrant ShopLayer::grantPaidProduct(int index, eng::Node* host, Networker* cloud) {
    PaidGrant grant;
    if (index < kFirstCoinPack || index > kBigPack)
        return grant;
    grant.index = index;
    // The range check above leaves products 9 and 10 for the last branch, which grantGiftPack
    // needs because it does not check its index.
    if (index <= kLastPack)
        grant.vipRose = grantPaidCoinOrDiamond(index);
    else if (index == kMonthCard)
        pay4MonthCardOk(host, cloud);
    else
        grant.card = grantGiftPack(index);
    return grant;
}

void ShopLayer::pay4MonthCardOk(eng::Node* host, Networker* cloud) {
    Player& player = *Player::getInstance();
    // Kept in a local because the flag is cleared two lines on, before the diamonds are worked
    // out: 600 if it was set, else 300.
    const bool first = player.ShopFirstPurchase;
    player.MonthPay = true;
    player.ShopFirstPurchase = false;
    player.MonthPayCounter = 0;
    // A new card starts its own calendar: its first day is claimed anew.
    player.FirstDayMonthReward = false;
    player.MonthPayTime = static_cast<std::int32_t>(eng::wallclock::now());
    Player::STAMINA_RECOVER_INTERVAL = kMonthCardStaminaInterval;
    player.updateDiamond(first ? kFirstPurchaseMultiplier * kMonthCardDiamonds : kMonthCardDiamonds);
    (void)player.addShopSpendMoney(kMonthCardCost);
    if (host) {
        const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
        // The toast is placed in the host's own coordinates, so the screen centre is converted to
        // stay centred when the host is moved or scrolled.
        const eng::Vec2 centre = host->convertToNodeSpace(eng::Director::getInstance()->getVisibleOrigin() +
                                                          eng::Vec2(visible.width / 2, visible.height / 2));
        Util::showToastLayer(host, kMonthCardNoticeZ, centre, ToastLayer::BUY_MONTH_CARD_OK);
    }
    player.save2Flash();
    eng::Analytics::pay(kMonthCardShownPrice, kPaymentSource, kMonthCardItem, 1, kMonthCardShownPrice);
    JniUtil::eventLog(kMonthCardLog, kMonthCardLogKey, std::to_string(player.Rank));
    // Runs after the save, and the callback ignores the result, so the card stays granted whatever
    // the cloud answers.
    if (cloud)
        cloud->monthPay([](bool, void*) {}, host, true);
    Util::playSound(kPaidSound);
}

void ShopLayer::playGrantSound(const PaidGrant& grant) {
    if (grant.card)
        Util::playSound(kCardSound);
    // A big pack that gave a card plays both sounds, one that gave fire balls just this one. The
    // month card and an empty grant (index -1) match neither test and stay silent here.
    if (grant.index == kBigPack || (grant.index >= kFirstCoinPack && grant.index <= kLastPack))
        Util::playSound(kPaidSound);
}

// Any index other than kBigPack is handled as the new-player pack, so callers must pass one of the
// two. The first-purchase flag is neither read nor cleared here, so a gift pack is not doubled and
// leaves the doubling for a later purchase.
eng::Ref<Card> ShopLayer::grantGiftPack(int index) {
    Player& player = *Player::getInstance();
    const bool big = index == kBigPack;
    const GiftPack& pack = big ? kBigGift : kNewPlayerGift;
    player.updateCoin(pack.coins);
    player.updateDiamond(pack.diamonds);
    eng::Ref<Card> card;
    if (!big) {
        card = Card::drawCard(Card::DRAW_CARD_COIN, false, kAnyCamp, true, kGiftCardStars);
        player.HasGetNewPlayerGiftBag = true;
    } else if (player.HasBoughtGiftBag) {
        card = Card::createCard(Unit::UNIT_CAMP_RIDER, kDragonIndex, false, 1, kGiftCardStars);
    } else {
        player.SkillFireNum += kBigGiftFireBalls;
    }
    // Set after the branch above has read it, so the first big pack gives the fire balls and later
    // ones the dragon.
    if (big)
        player.HasBoughtGiftBag = true;
    if (card) {
        player.CardInBox.emplace_back(card);
        // The card's widget joins the registered ones at once, whichever screen shows the card, if any.
        (void)CardView::registeredViewOf(card.get());
    }
    // The price is recorded before the save, so that it is stored with the pack.
    (void)player.addShopSpendMoney(pack.cost);
    player.save2Flash();
    const auto price = static_cast<double>(pack.cost);
    eng::Analytics::pay(price, kPaymentSource, pack.item, 1, price);
    JniUtil::eventLog(kGiftPackLog, kGiftPackLogKey, pack.item);
    return card;
}

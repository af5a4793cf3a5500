#pragma once

#include <array>
#include <atomic>

/// The store.
class ShopLayer {
  public:
    /// The kind of pack a shortfall purchase asks for.
    enum class ShopPopDilogType { DIAMOND = 0, COIN = 1, MONTH_CARD = 2 };

    /// The packs' amounts by product index: diamonds of products 4 to 7, coins of products 0 to 3.
    static constexpr std::array<int, 4> CRYSTAL_COUNT = {200, 1200, 2600, 7000};
    static constexpr std::array<int, 4> GOLD_COUNT = {2000, 12000, 26000, 70000};
    /// The packs' prices in dollars, as recorded and reported, by pack.
    static constexpr std::array<int, 4> CRYSTAL_COST = {2, 10, 20, 50};
    static constexpr std::array<int, 4> GOLD_COST = {2, 10, 20, 50};

    /// The product index of a purchase the host reported finished, -1 while none waits. The host's entry
    /// writes it from its own thread; the screen on display grants the product and sets it back to -1.
    static inline std::atomic<int> s_nPaymentDoneIndex{-1};

    /// The pending shortfall purchase: the kind of pack and the amount missing, -1 while none is pending.
    /// The store opened next offers the smallest pack of that kind that covers it.
    static inline ShopPopDilogType s_tDirectPayType = ShopPopDilogType::DIAMOND;
    static inline int s_nDirectPayNum = -1;

    /// What the store's dialog is about (0 diamond pack, 1 coin pack, 2 month card, 4 VIP level gained), and
    /// the amount and price of the pack last chosen or granted.
    static inline int s_eBuyType = 0;
    static inline int s_nAmount = 0;
    static inline int s_nCost = 0;

    /// Grants the finished purchase when it is a coin or diamond pack (doubled on the first purchase),
    /// records and reports the money spent, saves the profile and clears the report. Any other report is
    /// left for the screen that grants it. Returns whether the VIP level rose.
    static bool addPaidCoinOrDiamond();

    /// Records a shortfall purchase; the caller then opens the store through the hub.
    static void setDirectPay(ShopPopDilogType type, int amount) {
        s_tDirectPayType = type;
        s_nDirectPayNum = amount;
    }
};

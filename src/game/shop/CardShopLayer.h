#pragma once

#include "data/Player.h"

/// The card recruit shop. For now only the board-refresh price, which the profile stores as a flag.
class CardShopLayer {
  public:
    static constexpr int kRefreshPrice = 50;
    /// The next board refresh's price in diamonds; 0 means the next refresh is free.
    static inline int m_nRefreshPrice = kRefreshPrice;

    /// Whether the board is due for its redraw by progress: the normal stage has passed the stage of the
    /// last redraw and opens a block of five, or lies more than five past it.
    [[nodiscard]] static bool willRefreshCards() {
        constexpr int kBlock = 5;
        const int stage = Player::getInstance()->getNormalStage();
        const int last = Player::getInstance()->LastRefreshShopStage;
        return stage > last && ((stage - 1) % kBlock == 0 || stage - kBlock > last);
    }
};

#pragma once

/// The card recruit shop. For now only the board-refresh price, which the profile stores as a flag.
class CardShopLayer {
  public:
    static constexpr int kRefreshPrice = 50;
    /// The next board refresh's price in diamonds; 0 means the next refresh is free.
    static inline int m_nRefreshPrice = kRefreshPrice;
};

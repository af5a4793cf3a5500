#pragma once

#include <atomic>

/// The store.
class ShopLayer {
  public:
    /// The product index of a purchase the host reported finished, -1 while none waits. The host's entry
    /// writes it from its own thread; the screen on display grants the product and sets it back to -1.
    static inline std::atomic<int> s_nPaymentDoneIndex{-1};
};

#pragma once

#include <array>

/// The VIP screen. For now only the VIP level rule, which the profile and the store read: the level follows
/// the profile's VIP points alone.
class VipLayer {
  public:
    static constexpr int kMaxVipLevel = 10;
    /// The VIP points that levels 1 to 10 need.
    static constexpr std::array<int, kMaxVipLevel> VIP_PRICE = {10,  30,  60,  100, 150,
                                                                200, 250, 300, 400, 500};

    /// The highest level whose threshold the profile's `VIPPoint` reaches, else 0.
    [[nodiscard]] static int getCurVipLv();
};

#pragma once

/// The settings screen with its gift codes. For now only the reward of the gift code just redeemed, which
/// the reward dialog shows and then clears.
class SettingLayer {
  public:
    /// The coins and diamonds granted by the gift code just redeemed.
    static inline int s_nCoinCount = 0;
    static inline int s_nDiamondCount = 0;
};

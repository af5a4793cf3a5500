#pragma once

/// The main-menu hub.
class MainMenuScene {
  public:
    /// Offer-wall currency reached the profile; the hub refreshes, saves and counts the mission once.
    static inline bool s_bGotOfferwallReward = false;
};

#pragma once

#include "engine/scene/Layer.h"
#include "ui/common/BackkeyInterface.h"

/// The main-menu hub: the one layer of the main menu's scene and the parent of every menu screen, which it
/// keeps on a stack, with the two resource bars over them. It lives while the main menu is on display and
/// is reached through `s_ptrMainMenu` (and, by the screen base and the tutorial, as
/// `BackkeyInterface::s_pMenuHub`). For now only what the shared screens call on it; the hub itself
/// implements the operations, `MenuHub::handleLayerBack` among them.
class MainMenuScene : public eng::Layer, public MenuHub {
  public:
    /// Offer-wall currency reached the profile; the hub refreshes, saves and counts the mission once.
    static inline bool s_bGotOfferwallReward = false;
    /// The live hub: set when it is built, cleared when it exits; null outside the main menu.
    static inline MainMenuScene* s_ptrMainMenu = nullptr;

    /// The number of screens open on the hub's stack; 0 when none is.
    [[nodiscard]] int getLayerCount() const { return m_nLayerCount; }

    /// Opens the store on the stack at z-order 9999, unless it is open already.
    virtual void showShopLayer() = 0;
    /// Refreshes the header: both resource bars, the stamina countdown, rank, VIP badge and spots.
    virtual void refreshUI() = 0;

  protected:
    int m_nLayerCount = 0;
};

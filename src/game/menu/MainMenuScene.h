#pragma once

#include "engine/scene/Layer.h"

/// The main-menu hub: the one layer of the main menu's scene and the parent of every menu screen, which it
/// keeps on a stack, with the two resource bars over them. It lives while the main menu is on display and
/// is reached through `s_ptrMainMenu`, by the screens' back key and the tutorial's pointers too. For now
/// only what the shared screens call on it; the hub itself implements the operations.
class MainMenuScene : public eng::Layer {
  public:
    /// Offer-wall currency reached the profile; the hub refreshes, saves and counts the mission once.
    static inline bool s_bGotOfferwallReward = false;
    /// The live hub: set when it is built, cleared when it exits; null outside the main menu.
    static inline MainMenuScene* s_ptrMainMenu = nullptr;

    /// The number of screens open on the hub's stack; 0 when none is.
    [[nodiscard]] int getLayerCount() const { return m_nLayerCount; }

    /// Opens the store on the stack at z-order 9999, unless it is open already.
    virtual void showShopLayer() = 0;
    /// Closes the top screen of the stack through its own close action. The hub's closing animation of a
    /// screen carries `Util::HIDE_LAYER_ACTION_TAG`, so that the back key takes the screen as closing.
    virtual void handleLayerBack() = 0;
    /// Refreshes the header: both resource bars, the stamina countdown, rank, VIP badge and spots.
    virtual void refreshUI() = 0;
    /// True while a card reveal overlay is shown and the hub's card detail pop-up is not among its
    /// children: the back key then does nothing on the menu screens.
    [[nodiscard]] virtual bool isShowingCardRevealAlone() const = 0;
    /// Whether the node is one of the hub's function icons, whose click tip sits on the icons' row.
    [[nodiscard]] virtual bool isFunctionIcon(const eng::Node* node) const = 0;
    /// Whether the node is one of the hub's six buttons whose completion marker pulses smaller.
    [[nodiscard]] virtual bool isSmallMarkerButton(const eng::Node* node) const = 0;

  protected:
    int m_nLayerCount = 0;
};

#pragma once

#include "engine/scene/Layer.h"

namespace eng {
class Event;
class Sprite;
enum class KeyCode;
}  // namespace eng

/// The base of every menu screen: the common wood-and-stone frame behind and around a screen, and the
/// phone's back key, which closes the screen on top, one screen per press. Screens derive from it, call
/// `BackkeyInterface::init` first in their own initialisation and are freed with their parent like any
/// layer.
///
/// Every screen hears each key release, topmost first. The first that acts sets `s_bBackkeyHandled`, so
/// the screens below it and the hub ignore the same press; the flag falls when a screen's (or a dialog's)
/// exit transition starts, after its closing animation. A screen that is already closing uses up a press
/// and does nothing else, so that a screen closed by its button is never closed a second time by the key.
class BackkeyInterface : public eng::Layer {
  public:
    /// Set while the current back-key press has been used, or while a cloud request waits: the back-key
    /// handlers of the menu screens, the hub and the battle then ignore the key. The cloud exchange sets it
    /// when it sends and clears it when the reply (or failure) arrives.
    static inline bool s_bBackkeyHandled = false;
    /// Set while a tutorial click tip is shown: the back key then does nothing on any screen.
    static inline bool s_bTutorialShield = false;

    /// The sound of every back action.
    static constexpr const char* kBackSound = "Audio/MainMenu/back_click";
    /// The frame's pictures: a loose file and two frames of the stone sheet.
    static constexpr const char* kWoodFile = "UI/CommonBG/WoodBG.png";
    static constexpr const char* kStoneUpFrame = "StoneUp.png";
    static constexpr const char* kStoneDownFrame = "StoneDown.png";
    /// The lower stone stands this far below the screen, the upper one hangs this far below its top.
    static constexpr float kLowerStoneY = -5;
    static constexpr float kUpperStoneDrop = 1;

    ~BackkeyInterface() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    /// Frees the back key for the next press.
    void onExitTransitionDidStart() override;

    /// Adds the frame, using the screen's content size W x H: the wood centred at z − 1; the lower stone
    /// (anchor (0.5, 0)) at (xOffset + W/2, −5) and the upper stone (anchor (0.5, 1)) at
    /// (xOffset + W/2, H − 1), each at z − 1 when behind, else z + 1. The wood takes no offset.
    void addCommonFrame(int z, bool upperBehind, bool lowerBehind, int xOffset);

    [[nodiscard]] eng::Sprite* getWoodBackground() const { return m_pWoodBG; }
    [[nodiscard]] eng::Sprite* getUpperStone() const { return m_pStoneUp; }
    [[nodiscard]] eng::Sprite* getLowerStone() const { return m_pStoneDown; }

    /// True while the screen's closing animation runs (it leaves its parent when that ends): an action
    /// tagged `Util::HIDE_LAYER_ACTION_TAG`, which `Util::hideLayer` and the hub's own close both run.
    [[nodiscard]] bool isClosing() const;

  protected:
    /// The back key's handler; screens do not override it.
    void onKeyReleased(eng::KeyCode key, eng::Event* event);
    /// What the back key does on this screen over the hub: by default the hub closes its topmost screen
    /// and the back sound plays. The level-up notice, the leaderboards, the missions screen and the stage
    /// map run their close button's action instead.
    virtual void closeByBackKey();
    /// Whether the screen takes the back key now; one that does not leaves the press unused, for no one
    /// (the prize wheel while it turns).
    [[nodiscard]] virtual bool takesBackKey() const { return true; }
    /// Whether the back key closes this screen in a battle (only the level-up notice does).
    [[nodiscard]] virtual bool closesInBattle() const { return false; }

  private:
    [[nodiscard]] static bool isBackKey(eng::KeyCode key);
    [[nodiscard]] static bool isKeyBlocked();
    /// A screen that is closing takes the press for itself, whichever screen hears it first.
    static void usePressOfClosingScreen(eng::KeyCode key);
    static void ensureClosingGuard();
    void act();

    // Children of the screen, null until `addCommonFrame`.
    eng::Sprite* m_pWoodBG = nullptr;
    eng::Sprite* m_pStoneUp = nullptr;
    eng::Sprite* m_pStoneDown = nullptr;
};

#pragma once

#include <cstdint>

#include "engine/render/LayerColor.h"

namespace eng {
class Object;
namespace ui {
class Button;
class ImageView;
class Widget;
enum class TouchEventType;
}  // namespace ui
}  // namespace eng

/// The pause dialog of a campaign or trial battle: Resume goes back into the running battle, Quit leaves for
/// the main menu and Restart leaves for it and reopens team preparation for the same stage or trial. The
/// battle scene builds it once, hidden, and shows it when the player pauses; it lives as long as the scene,
/// which owns it through the node tree. Leaving goes through the loading screen. Engine thread only.
class PauseLayer : public eng::LayerColor {
  public:
    /// The battle the dialog belongs to. Only the lane battle has one.
    enum PauseLayerType : std::int32_t { PAUSE_LAYER_BATTLE = 0 };

    static constexpr const char* LAYOUT_FILE = "Game/PauseLayer/PauseLayer_1.ExportJson";
    static constexpr const char* RESUME_NAME = "ButtonResume";
    static constexpr const char* QUIT_NAME = "ButtonQuit";
    static constexpr const char* RESTART_NAME = "ButtonRestart";
    static constexpr const char* TITLE_NAME = "Image_pause_title";

    /// An auto-released dialog of that kind; null when its layout cannot be built. The battle scene hides it.
    [[nodiscard]] static PauseLayer* create(PauseLayerType kind);
    bool init() override;

    /// The buttons' touch listeners; each acts on the touch-ended event only.
    void resumeButtonCallBack(eng::ui::Widget* sender, eng::ui::TouchEventType type);
    void quitButtonCallBack(eng::ui::Widget* sender, eng::ui::TouchEventType type);
    void restartButtonCallBack(eng::ui::Widget* sender, eng::ui::TouchEventType type);

    [[nodiscard]] PauseLayerType getKind() const { return m_kind; }

  private:
    /// Binds the four widgets; false when the layout lacks one.
    [[nodiscard]] bool bindWidgets(eng::ui::Widget* root);
    void addBackdrop(eng::ui::Widget* root);
    /// Hides the dialog and lets the engine run again, with no pause still to come.
    void dismiss();
    /// Leaves the battle for the main menu, which then reopens `screen` (a `MainMenuScene::Reopen`).
    void leaveBattle(int screen);

    // Members, in the model's order; the widgets belong to the layout.
    eng::ui::Button* m_pResumeButton = nullptr;
    eng::ui::Button* m_pQuitButton = nullptr;
    eng::ui::Button* m_pRestartButton = nullptr;
    PauseLayerType m_kind = PAUSE_LAYER_BATTLE;
    eng::ui::ImageView* m_pTitleImage = nullptr;
};

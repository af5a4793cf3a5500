#pragma once

#include <array>

#include "ui/common/BackkeyInterface.h"

namespace eng::ui {
class Button;
class ImageView;
class Widget;
enum class TouchEventType;
}  // namespace eng::ui

/// The power-up hints: a panel of three shortcuts to getting stronger — upgrading or evolving cards (the
/// collection), buying cards (the card recruit shop) and upgrading the mine or the castle. The hub opens it
/// from its button and it lives until the hub hides it again.
class InhencePowerLayer : public BackkeyInterface {
  public:
    static constexpr const char* kLayoutFile = "UI/MainMenu/InhenceLayer/InhencePowerLayer_1.ExportJson";
    static constexpr int kHintCount = 3;

    /// Registers the screen's factory with the hub (once, at start-up).
    static void registerScreen();
    [[nodiscard]] static InhencePowerLayer* create();
    bool init() override;

    /// The three hint buttons: open the hint's screen and close the hints.
    void inhenceButtonCallBack(eng::ui::Widget* sender, eng::ui::TouchEventType type);
    void inhenceCloseButtonCallBack(eng::ui::Widget* sender, eng::ui::TouchEventType type);

  private:
    [[nodiscard]] bool bindWidgets(eng::ui::Widget* root);
    void addCaptions();
    void useEnglishImages(eng::ui::Widget* root);

    eng::ui::Button* m_pCloseButton = nullptr;
    std::array<eng::ui::Button*, kHintCount> m_buttons{};
    std::array<eng::ui::Widget*, kHintCount> m_backs{};
};

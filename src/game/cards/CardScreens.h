#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/ui/TextAtlas.h"
#include "menu/MainMenuScene.h"

/// What the card's own dialogs (detail, upgrade, evolution) share: their sounds, the look of their button
/// titles and the hub they open on.
namespace CardScreens {

inline constexpr const char* kClickSound = "Audio/MainMenu/button_click";
inline constexpr const char* kCloseSound = "Audio/MainMenu/back_click";
inline constexpr const char* kInvalidSound = "Audio/MainMenu/invalid_click";
/// Played by both the upgrade and the evolution when the card changes.
inline constexpr const char* kCardChangeSound = "Audio/MainMenu/card_upgrade";

inline constexpr int kButtonTitleSize = 26;
inline constexpr eng::Color3B kButtonTitleColour{255, 236, 61};
inline constexpr eng::Color3B kGreen{0, 255, 0};

/// The hub the dialog stands on; null once the hub is gone.
inline MainMenuScene* hub() {
    return MainMenuScene::s_ptrMainMenu;
}

/// Shows a number on an atlas label that the layout may lack.
inline void setLabel(eng::ui::TextAtlas* label, int value) {
    if (label)
        label->setString(std::to_string(value));
}

}  // namespace CardScreens

#pragma once

#include "ui/common/ResourceBarLayer.h"

/// The resource bar shown above open menu screens: coins, diamonds and stamina with their plus buttons,
/// and the back button that closes the top screen. It never shows the stamina countdown.
class ResourceDlgLayer : public ResourceBarLayer {
  public:
    static constexpr ResourceBarStyle STYLE{
        .layoutFile = "UI/MainMenu/ResourceDlgLayer/ResourceDlgLayer_1.ExportJson",
        .coinSpacing = -2,
        .diamondSpacing = -2,
        .staminaSpacing = -2,
        .totalStaminaSpacing = -2,
        .countdownSpacing = -2,
        .pulseScale = 0.8f,
        .restScale = 0.7f,
        .hasCountdown = false,
        .showsBackButton = true,
    };

    /// A new bar, or null when its layout cannot be built.
    [[nodiscard]] static ResourceDlgLayer* create();
    ResourceDlgLayer() : ResourceBarLayer(STYLE) {}
};

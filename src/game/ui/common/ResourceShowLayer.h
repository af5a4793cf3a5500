#pragma once

#include "ui/common/ResourceBarLayer.h"

/// The hub's own header bar: coins, diamonds and stamina with the countdown to the next stamina point,
/// shown while no screen, or a screen that keeps the header, is open. Its back button stays hidden.
class ResourceShowLayer : public ResourceBarLayer {
  public:
    static constexpr ResourceBarStyle STYLE{
        .layoutFile = "UI/MainMenu/ResourceShowLayer/ResourceShowLayer_1.ExportJson",
        .coinSpacing = -2,
        .diamondSpacing = -2,
        .staminaSpacing = -3,
        .totalStaminaSpacing = -3,
        .countdownSpacing = -3,
        .pulseScale = 0.7f,
        .restScale = 0.6f,
        .hasCountdown = true,
        .showsBackButton = false,
    };

    /// A new bar, or null when its layout cannot be built.
    [[nodiscard]] static ResourceShowLayer* create();
    ResourceShowLayer() : ResourceBarLayer(STYLE) {}
};

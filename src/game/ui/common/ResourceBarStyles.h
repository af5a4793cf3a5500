#pragma once

#include "ui/common/ResourceBarLayer.h"

/// How the two resource bars differ: their layout, the spacing of their digits, their pulse and whether
/// they show the countdown and the back button.
inline constexpr ResourceBarStyle RESOURCE_SHOW_LAYER_STYLE{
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

inline constexpr ResourceBarStyle RESOURCE_DLG_LAYER_STYLE{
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

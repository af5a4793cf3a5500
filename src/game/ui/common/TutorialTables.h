#pragma once

#include <array>

/// The steps that `Tutorial::nextStep` writes to the profile: a restart resumes at the last one reached.
inline constexpr std::array<int, 7> kTutorialSavedSteps{1, 2, 6, 10, 12, 17, 22};

/// How the click tip's hole is fitted to the control of one step: its size scaled (height scaled once
/// more) and its centre moved.
struct TutorialHoleFit {
    int step;
    float sizeScale;
    float heightScale;
    float dx;
    float dy;
};

/// The market button (10), the camp button (12) and the missions button (17) of the main menu.
inline constexpr std::array<TutorialHoleFit, 3> kTutorialHoleFits{{
    {10, 0.65f, 1.0f, 5, -8},
    {12, 0.6f, 0.9f, 0, -10},
    {17, 0.6f, 1.0f, 0, 30},
}};

/// The hole over a hub's function icon grows by this much.
inline constexpr float kFunctionIconHoleScale = 1.1f;
/// The function icons stand in one row: their tip puts the hole and the arrow at these heights.
inline constexpr float kFunctionIconHoleY = 530;
inline constexpr float kFunctionIconArrowY = 495;

#pragma once

#include "engine/scene/Layer.h"

namespace eng {
class Scene;
}

/// The start scene, the first scene the application runs: it fixes the design resolution, restores the
/// tutorial step, sets the music and sound volumes, starts the title music and, once its entry transition
/// has ended, opens the loading screen that leads to the main menu. It shows nothing of its own and lives
/// until that loading screen replaces it.
class CoverScene : public eng::Layer {
  public:
    /// The start layer, set when the start scene is created.
    static inline CoverScene* s_ptrCoverScene = nullptr;

    static constexpr const char* kCardViewFrames = "Game/cardview.plist";
    static constexpr const char* kClickSound = "Audio/MainMenu/button_click";
    static constexpr const char* kTitleMusic = "Audio/Cover/title.ogg";

    /// A new scene holding a new start layer, which becomes `s_ptrCoverScene`.
    [[nodiscard]] static eng::Scene* createScene();
    [[nodiscard]] static CoverScene* create();
    ~CoverScene() override;

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    /// The menus' design resolution: 1136 x 640 keeping the height, or 960 x 640 shown whole when the
    /// visible width would be below 960. The loading screen sets it too.
    static void applyDesignResolution();
    /// Sets the music and effects volumes from the profile's switches (on every launch, and when the
    /// settings screen flips one).
    static void applyVolumes();
};

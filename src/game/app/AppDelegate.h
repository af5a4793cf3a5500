#pragma once

#include "cloud/Networker.h"
#include "engine/scene/Application.h"

/// The game's application delegate: the one application object of the process, made by the engine's
/// creation hook and kept until the process ends. It chooses the language and font of the whole game at
/// launch, loads the profile before the first scene, starts the usage analytics, and on every trip to the
/// background saves the profile, asks the host for a stamina notification and pauses the game. It is a
/// cloud sender like the screens, but sends nothing itself.
class AppDelegate : public eng::Application, public Networker {
  public:
    /// Starts the effect system when the host reported a device that has it.
    AppDelegate();
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    /// The window made when the engine has no drawing surface at launch (desktop runs).
    static constexpr const char* WINDOW_TITLE = "My Game";
    static constexpr int WINDOW_WIDTH = 1136;
    static constexpr int WINDOW_HEIGHT = 640;
    static constexpr double FRAME_INTERVAL = 1.0 / 60;
    static constexpr const char* ANALYTICS_CHANNEL = "google-play";
    /// The host's stamina notification counts five minutes a missing point.
    static constexpr int STAMINA_NOTICE_MS_PER_POINT = 300000;

  private:
    /// On a Chinese device: Chinese texts and the system font, for the whole run.
    void chooseLanguage();
};

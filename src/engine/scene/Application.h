#pragma once

#include <functional>
#include <string>

namespace eng {

class GLView;

/// The languages the engine tells apart.
enum class LanguageType { English, Chinese, Other };

/// The base of the game's application delegate. Exactly one exists: the game creates it (before the
/// engine starts) and it lives until the process ends. The engine calls its hooks on the engine's thread:
/// launch once the window exists, background and foreground as the window is minimised and restored (or as
/// the host reports its own lifecycle).
class Application {
  public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The one application, or null before it is made.
    static Application* getInstance();

    /// Called once; return false to end the application.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    /// The language of the environment's locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), unless overridden.
    [[nodiscard]] LanguageType getCurrentLanguage() const;
    /// The two-letter code of that language ("en", "zh", ...).
    [[nodiscard]] std::string getCurrentLanguageCode() const;
    /// Overrides the locale with a language code such as "en" or "zh" (the host's --lang); empty restores
    /// the locale. May be called before the application exists.
    static void setLanguageOverride(std::string code);

    /// Launches (the launch hook makes the window when the host has not), then runs frames paced by the
    /// director's animation interval, pumping the window's events, until the window closes or `quit`. No
    /// frames run while in the background. Returns the exit status (1 when the launch failed).
    int run();
    /// Asks `run` to return after the current frame.
    void quit() { quit_ = true; }

    /// Lifecycle entry points for the window's event pump and the host. Each calls its hook at most once
    /// per change of state; the background also stops frames until the foreground.
    void enterBackground();
    void enterForeground();
    [[nodiscard]] bool isInBackground() const { return background_; }
    /// Hears each change of state after its hook ran (true: now in the background). The desktop host
    /// reports the lifecycle to its Java side through it.
    static void setStateObserver(std::function<void(bool inBackground)> observer);

    /// Calls the launch hook (once); run does this itself.
    bool launch();

  private:
    bool quit_ = false;
    bool background_ = false;
    bool launched_ = false;
};

/// The language code of a locale string such as "zh_CN.UTF-8" ("zh"); "en" for "C", "POSIX" or empty.
[[nodiscard]] std::string languageCodeOfLocale(const std::string& locale);

}  // namespace eng

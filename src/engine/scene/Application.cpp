/*
 * Drives the program from launch to exit. `run` launches, then alternates between pumping window
 * events and handing the director a measured time step, until the window closes or `quit` is
 * called. Background and foreground changes come in through the lifecycle methods, which set the
 * flag the loop checks. The language functions stand apart from the loop and reduce an override or
 * the environment's locale to a short code.
 */
#include "engine/scene/Application.h"

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/render/GLView.h"
#include "engine/scene/Director.h"

namespace eng {

namespace {
Application* theApplication = nullptr;

// Function-local, so the observer is constructed on first use and can be set before any
// application object exists.
std::function<void(bool)>& stateObserver() {
    static std::function<void(bool)> observer;
    return observer;
}

std::string& languageOverride() {
    static std::string code;
    return code;
}

/// How often the event pump is looked at while no frames run.
constexpr auto kBackgroundPoll = std::chrono::milliseconds(50);

std::string localeFromEnvironment() {
    // LANGUAGE is a colon-separated preference list; its first entry wins.
    if (const char* list = std::getenv("LANGUAGE"); list && *list) {
        std::string first(list);
        // Without a colon `find` gives npos and the whole text is kept; "de:en" gives "de".
        return first.substr(0, first.find(':'));
    }
    // A variable that is set but empty counts as unset, and the next one is tried.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value)
            return value;
    return {};
}
}  // namespace

std::string languageCodeOfLocale(const std::string& locale) {
    std::string code;
    for (char c : locale) {
        if (c == '_' || c == '.' || c == '@' || c == '-')
            break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // "C.UTF-8" is cut at the dot and lowered to "c", so it ends here as "en".
    if (code.empty() || code == "c" || code == "posix")
        return "en";
    return code;
}

Application::Application() {
    theApplication = this;
}

Application::~Application() {
    // Clears the pointer only if it is still this object's, as a later constructed application
    // takes it over.
    if (theApplication == this)
        theApplication = nullptr;
}

Application* Application::getInstance() {
    return theApplication;
}

void Application::setLanguageOverride(std::string code) {
    languageOverride() = std::move(code);
}

std::string Application::getCurrentLanguageCode() const {
    const std::string& forced = languageOverride();
    return languageCodeOfLocale(forced.empty() ? localeFromEnvironment() : forced);
}

LanguageType Application::getCurrentLanguage() const {
    std::string code = getCurrentLanguageCode();
    if (code == "zh")
        return LanguageType::Chinese;
    if (code == "en")
        return LanguageType::English;
    return LanguageType::Other;
}

bool Application::launch() {
    if (launched_)
        return true;
    // Set before the hook runs, so a launch from inside the hook returns at once instead of
    // running it again.
    launched_ = true;
    return applicationDidFinishLaunching();
}

void Application::enterBackground() {
    if (background_)
        return;
    background_ = true;
    applicationDidEnterBackground();
    if (stateObserver())
        stateObserver()(true);
}

void Application::enterForeground() {
    if (!background_)
        return;
    background_ = false;
    applicationWillEnterForeground();
    if (stateObserver())
        stateObserver()(false);
}

void Application::setStateObserver(std::function<void(bool inBackground)> observer) {
    stateObserver() = std::move(observer);
}

int Application::run() {
    if (!launch())
        return 1;
    using Clock = std::chrono::steady_clock;
    Director* director = Director::getInstance();
    auto last = Clock::now();
    auto due = last;
    while (!quit_) {
        GLView* view = director->getOpenGLView();
        // Events are pumped in the background too, since the window's restore has to arrive
        // through them.
        if (view && !view->pollEvents())
            break;
        if (background_) {
            // No frames in the background; the first one back measures from the return.
            std::this_thread::sleep_for(kBackgroundPoll);
            last = due = Clock::now();
            continue;
        }
        // Paced by our own clock, so that the rate is the same whatever the display's refresh.
        auto interval = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(director->getAnimationInterval()));
        // Advancing from the planned time, not the actual one, keeps the average rate: at a 16 ms
        // interval, a frame 5 ms late is followed by a wait 5 ms shorter.
        due += interval;
        auto now = Clock::now();
        if (due > now)
            std::this_thread::sleep_until(due);
        else if (now - due > interval)
            due = now;  // fell behind: start counting again rather than rush
        now = Clock::now();
        director->mainLoop(std::chrono::duration<float>(now - last).count());
        last = now;
    }
    director->end();
    return 0;
}

}  // namespace eng

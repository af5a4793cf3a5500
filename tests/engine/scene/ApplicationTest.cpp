/*
 * Checks how an application derives its language from the locale variables, how often its
 * lifecycle hooks run, and that its run loop stops when the director ends. Small applications
 * count the calls of their hooks, so a repeated call shows up as a number. One test writes to the
 * real process environment, and the language override and state observer are set through static
 * functions, so both are reset before their tests end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {

class Quiet : public eng::Application {
  public:
    int launches = 0, backgrounds = 0, foregrounds = 0;
    bool applicationDidFinishLaunching() override { return ++launches, true; }
    void applicationDidEnterBackground() override { ++backgrounds; }
    void applicationWillEnterForeground() override { ++foregrounds; }
};

TEST(Application, LanguageCodeOfLocale) {
    // The part before the territory, codeset or modifier counts, in lower case: DE-de gives de. C,
    // POSIX and an empty locale fall back to en.
    const std::pair<const char*, const char*> cases[] = {
        {"zh_CN.UTF-8", "zh"}, {"zh_TW", "zh"}, {"en_US.UTF-8", "en"}, {"fr_FR@euro", "fr"}, {"C", "en"},
        {"POSIX", "en"},       {"", "en"},      {"DE-de", "de"},
    };
    for (auto [locale, code] : cases) EXPECT_EQ(eng::languageCodeOfLocale(locale), code) << locale;
}

TEST(Application, LanguageFromEnvironmentUnlessOverridden) {
    Quiet app;
    EXPECT_EQ(eng::Application::getInstance(), &app);
    ::unsetenv("LANGUAGE");
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::setenv("LANG", "zh_CN.UTF-8", 1);
    EXPECT_EQ(app.getCurrentLanguage(), eng::LanguageType::Chinese);
    ::setenv("LC_ALL", "en_GB.UTF-8", 1);
    EXPECT_EQ(app.getCurrentLanguage(), eng::LanguageType::English);
    // LC_ALL still holds en_GB here, so getting Chinese shows that the override outranks the
    // environment.
    eng::Application::setLanguageOverride("zh");
    EXPECT_EQ(app.getCurrentLanguage(), eng::LanguageType::Chinese);
    eng::Application::setLanguageOverride("");
    ::setenv("LANGUAGE", "fr:en", 1);
    // LANGUAGE is a list that outranks LC_ALL, and its first entry decides: fr:en gives fr. The
    // type is then Other, while the code still names the language.
    EXPECT_EQ(app.getCurrentLanguage(), eng::LanguageType::Other);
    EXPECT_EQ(app.getCurrentLanguageCode(), "fr");
    ::unsetenv("LANGUAGE");
    ::unsetenv("LC_ALL");
}

TEST(Application, LaunchOnceAndLifecycleHooksOncePerChange) {
    Quiet app;
    std::vector<bool> told;
    eng::Application::setStateObserver([&](bool background) { told.push_back(background); });
    EXPECT_TRUE(app.launch());
    EXPECT_TRUE(app.launch());
    app.enterForeground();  // not in the background: nothing
    app.enterBackground();
    app.enterBackground();
    app.enterForeground();
    EXPECT_EQ(app.launches, 1);
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(app.foregrounds, 1);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    // The observer holds told by reference, so it must be removed before told goes out of scope.
    eng::Application::setStateObserver(nullptr);
}

}  // namespace

namespace {

class EndsItself : public Quiet {
  public:
    int frames = 0;
    bool applicationDidFinishLaunching() override {
        auto* scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
        scene->schedule(
            [this](float) {
                if (++frames == 3)
                    eng::Director::getInstance()->end();
            },
            "count");
        return Quiet::applicationDidFinishLaunching();
    }
};

TEST(Application, RunLaunchesAndStopsWhenTheDirectorEnds) {
    EndsItself app;
    EXPECT_EQ(app.run(), 0);
    EXPECT_EQ(app.launches, 1);
    EXPECT_EQ(app.frames, 3);
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), nullptr);
}

}  // namespace

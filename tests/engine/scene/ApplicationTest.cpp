#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/scene/Application.h"

namespace {

class Quiet : public eng::Application {
  public:
    int launches = 0, backgrounds = 0, foregrounds = 0;
    bool applicationDidFinishLaunching() override { return ++launches, true; }
    void applicationDidEnterBackground() override { ++backgrounds; }
    void applicationWillEnterForeground() override { ++foregrounds; }
};

TEST(Application, LanguageCodeOfLocale) {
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
    eng::Application::setLanguageOverride("zh");
    EXPECT_EQ(app.getCurrentLanguage(), eng::LanguageType::Chinese);
    eng::Application::setLanguageOverride("");
    ::setenv("LANGUAGE", "fr:en", 1);
    EXPECT_EQ(app.getCurrentLanguage(), eng::LanguageType::Other);
    EXPECT_EQ(app.getCurrentLanguageCode(), "fr");
    ::unsetenv("LANGUAGE");
    ::unsetenv("LC_ALL");
}

TEST(Application, LaunchOnceAndLifecycleHooksOncePerChange) {
    Quiet app;
    EXPECT_TRUE(app.launch());
    EXPECT_TRUE(app.launch());
    app.enterForeground();  // not in the background: nothing
    app.enterBackground();
    app.enterBackground();
    app.enterForeground();
    EXPECT_EQ(app.launches, 1);
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(app.foregrounds, 1);
}

}  // namespace

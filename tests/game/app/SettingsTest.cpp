/*
 * Checks where a setting's value comes from: the environment, then settings.json in the data
 * folder, then the caller's default. The fixture moves the process-wide data folder to a temporary
 * one and unsets both variables, so the machine's own settings cannot supply a value. Tests
 * rewrite the file between reads, so they also rely on the next get() seeing the change.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Settings.h"
#include "engine/system/Paths.h"

namespace {

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = eng::paths::dataFolder();
        // The process id keeps test programs that run side by side out of each other's folder.
        folder_ = fs::temp_directory_path() / ("marvolt-settings-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        eng::paths::setDataFolder(folder_.string());
        unsetenv("MARVOLT_ANALYTICS_KEY");
        unsetenv("MARVOLT_CLOUD_REST_KEY");
    }
    void TearDown() override {
        unsetenv("MARVOLT_ANALYTICS_KEY");
        unsetenv("MARVOLT_CLOUD_REST_KEY");
        eng::paths::setDataFolder(previous_);
        fs::remove_all(folder_);
    }
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the next read.
    void writeSettings(const std::string& text) { std::ofstream(folder_ / "settings.json") << text; }

    std::string previous_;
    fs::path folder_;
};

TEST_F(SettingsTest, EnvironmentNamesFollowTheSettingsName) {
    EXPECT_EQ(Settings::environmentName("analyticsKey"), "MARVOLT_ANALYTICS_KEY");
    EXPECT_EQ(Settings::environmentName("cloudRestKey"), "MARVOLT_CLOUD_REST_KEY");
    EXPECT_EQ(Settings::environmentName("url"), "MARVOLT_URL");
}

TEST_F(SettingsTest, TheEnvironmentComesBeforeTheFileAndTheFileBeforeTheDefault) {
    EXPECT_EQ(Settings::get("cloudRestKey", "fallback"), "fallback");
    EXPECT_EQ(Settings::analyticsKey(), "");
    writeSettings(R"({"cloudRestKey": "from-file", "analyticsKey": "abc"})");
    EXPECT_EQ(Settings::get("cloudRestKey", "fallback"), "from-file");
    EXPECT_EQ(Settings::analyticsKey(), "abc");
    setenv("MARVOLT_CLOUD_REST_KEY", "from-environment", 1);
    EXPECT_EQ(Settings::get("cloudRestKey", "fallback"), "from-environment");
}

TEST_F(SettingsTest, AFileThatIsNotUsableIsPassedOver) {
    for (const char* text : {"{not json", "[1, 2]", R"({"analyticsKey": 5})", R"({"analyticsKey": null})"}) {
        writeSettings(text);
        EXPECT_EQ(Settings::get("analyticsKey", "default"), "default") << text;
    }
}

}  // namespace

#include "HubAtRest.h"

#include <cstdio>
#include <sstream>

#include "data/Player.h"
#include "menu/MainMenuScene.h"
#include "menu/TessaruneLoading.h"

namespace bench {

namespace {

constexpr float kShowLimitSeconds = 10;
constexpr float kShowStep = 0.1f;
/// The hub is at rest once its slide and the first tick are over.
constexpr float kSettleSeconds = 3;
constexpr const char* kHubControl = "Button_player_icon";

}  // namespace

std::string runLine(drive::Driver& driver, const std::string& line) {
    std::istringstream text(line);
    drive::Script script = drive::parseScript(text);
    if (!script.errors.empty())
        return script.errors.front().message;
    std::ostringstream out;
    return driver.execute(script.commands.front(), out);
}

std::unique_ptr<drive::Driver> startAtRestingHub(const char* figure) {
    Player::resetInstance();
    TessaruneLoading::s_LoadedArmatureFiles.clear();
    auto driver = std::make_unique<drive::Driver>(drive::Options{});
    if (!driver->start()) {
        std::fprintf(stderr, "%s: %s\n", figure, driver->error().c_str());
        return nullptr;
    }
    for (const char* line : kHubProfile) (void)runLine(*driver, line);
    for (float t = 0; t < kShowLimitSeconds && !driver->findVisible(kHubControl); t += kShowStep)
        driver->runFor(kShowStep);
    driver->runFor(kSettleSeconds);
    if (!MainMenuScene::s_ptrMainMenu || !driver->findVisible(kHubControl)) {
        std::fprintf(stderr, "%s: the hub did not show\n", figure);
        return nullptr;
    }
    return driver;
}

}  // namespace bench

/*
 * Brings a driven game to a settled hub for the benchmarks and fills the player's card box to a
 * given size. startAtRestingHub() resets the player, starts the driver, applies the profile lines,
 * then runs frames until the hub shows and settles; the caller owns the returned driver, or gets
 * null after a message on stderr. fillBox() adds to the current Player, so it must come after that
 * reset.
 */
#include "HubAtRest.h"

#include <cstdio>
#include <sstream>

#include "battle/Unit.h"
#include "data/Card.h"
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
    std::ostringstream out;
    return driver.executeLine(line, out);
}

std::unique_ptr<drive::Driver> startAtRestingHub(const char* figure, const std::vector<std::string>& more) {
    Player::resetInstance();
    TessaruneLoading::s_LoadedArmatureFiles.clear();
    auto driver = std::make_unique<drive::Driver>(drive::Options{});
    if (!driver->start()) {
        std::fprintf(stderr, "%s: %s\n", figure, driver->error().c_str());
        return nullptr;
    }
    for (const char* line : kHubProfile) (void)runLine(*driver, line);
    for (const std::string& line : more) (void)runLine(*driver, line);
    for (float t = 0; t < kShowLimitSeconds && !driver->findVisible(kHubControl); t += kShowStep)
        driver->runFor(kShowStep);
    driver->runFor(kSettleSeconds);
    if (!MainMenuScene::s_ptrMainMenu || !driver->findVisible(kHubControl)) {
        std::fprintf(stderr, "%s: the hub did not show\n", figure);
        return nullptr;
    }
    return driver;
}

// Tops the box up to `cards`, counting those already there. The kinds and levels follow from `n`
// alone, so the same start gives the same box.
void fillBox(std::size_t cards) {
    std::size_t n = 0;
    while (Player::getInstance()->CardInBox.size() < cards) {
        const int camp = static_cast<int>(n % Unit::kCampCount);
        const int index = static_cast<int>(n / Unit::kCampCount) % Unit::camp_unit_num[std::size_t(camp)];
        const int maxStars = Unit::UNIT_MAX_STAR[std::size_t(Unit::slotOf(camp, index))];
        // Multiplying by 7 modulo 5 mixes the stars: 1, 3, 5, 2, 4 for n from 0 to 4, wrapped
        // where the unit allows fewer.
        const int stars = 1 + static_cast<int>(n * 7 % 5) % maxStars;
        const int cap = Unit::UNIT_LEVEL_CONSTRANS_BY_STARS[std::size_t(stars - 1)];
        const int level = 1 + static_cast<int>(n * 13 % 97) % cap;
        Card::addCardToPlayer(Card::createMyCard(camp, index, level, stars));
        ++n;
    }
}

}  // namespace bench

/*
 * Drives a whole game through script lines handed to one driver, and turns each line's outcome
 * into text that is empty on success. Taps, drags and waits for a node all pass through run, while
 * lookups parse a new snapshot of the visible nodes and work out points from their rectangles. The
 * driver must have been launched before any of these helpers is called. The data folder outlives
 * the driver, which is how a relaunch finds the saved profile.
 */
#include "game/journey/JourneyFixture.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "cards/CardView.h"
#include "data/Player.h"
#include "engine/scene/Director.h"
#include "menu/MainMenuScene.h"
#include "menu/TessaruneLoading.h"
#include "shop/ShopLayer.h"
#include "support/BattleStart.h"
#include "support/FreshProcess.h"
#include "ui/common/Tutorial.h"
#include "util/GameConstants.h"
#include "util/Util.h"

void JourneyTest::SetUp() {
    // mkdtemp replaces the six X characters in place, so it needs this writable string, which
    // afterwards holds the real folder's path.
    std::string pattern = (std::filesystem::temp_directory_path() / "marvolt-journey-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dataFolder_ = pattern;
    launch();
}

// Undoes what a test leaves in process-wide statics, so that the next test in the same process
// starts from the defaults. Card views are unregistered while the driver still exists.
void JourneyTest::TearDown() {
    CardView::unregisterAll();
    driver_.reset();
    Player::resetInstance();
    TessaruneLoading::s_LoadedArmatureFiles.clear();
    Tutorial::s_tutorialStep = Tutorial::kFirstStep;
    Util::sUseEnglish = true;
    GameConstants::FONT_RESOURCE = GameConstants::DEFAULT_FONT;
    GameConstants::s_ttfConifg = GameConstants::s_ttfConifgSystem;
    // Must follow the copy above, which would otherwise overwrite the path.
    GameConstants::s_ttfConifg.fontFilePath = GameConstants::DEFAULT_FONT;
    // With an error code, remove_all reports a failed deletion here instead of throwing; the
    // test's outcome doesn't depend on it.
    std::error_code ignored;
    std::filesystem::remove_all(dataFolder_, ignored);
}

void JourneyTest::launch() {
    support::forgetProcessState();
    drive::Options options;
    options.dataFolder = dataFolder_;
    options.language = language_;
    options.cloud = cloud_;
    if (!time_.empty())
        options.time = time_;
    driver_ = std::make_unique<drive::Driver>(options);
    ASSERT_TRUE(driver_->start()) << driver_->error();
}

// If going to the background fails, the assertion returns early and the old driver stays in place.
void JourneyTest::relaunch() {
    ASSERT_EQ(run("background"), "");
    CardView::unregisterAll();
    // Destroys the old game before launch clears process state and builds the next; assigning over
    // the pointer would construct the new driver while the old one still lived.
    driver_.reset();
    launch();
}

std::string JourneyTest::run(const std::string& line) {
    return run(line, nullptr);
}

std::string JourneyTest::run(const std::string& line, std::string* output) {
    std::ostringstream out;
    // The output is copied even when the command fails, so a caller can still read what was
    // printed.
    std::string problem = driver_->executeLine(line, out);
    if (output)
        *output = out.str();
    return problem.empty() ? problem : line + ": " + problem;
}

std::string JourneyTest::tap(const std::string& name) {
    return run("tap " + name);
}

std::string JourneyTest::tapAt(float x, float y) {
    return run("tap " + std::to_string(x) + " " + std::to_string(y));
}

std::string JourneyTest::drag(float x1, float y1, float x2, float y2, float seconds) {
    std::ostringstream line;
    line << "drag " << x1 << " " << y1 << " " << x2 << " " << y2 << " " << seconds;
    return run(line.str());
}

std::string JourneyTest::until(const std::string& name, float seconds) {
    return run("until " + name + " " + std::to_string(seconds));
}

// Calls the driver directly, so unlike running a "wait" line it returns no problem text.
void JourneyTest::wait(float seconds) {
    driver_->runFor(seconds);
}

nlohmann::json JourneyTest::tree() const {
    return nlohmann::json::parse(driver_->treeJson());
}

std::optional<std::pair<float, float>> JourneyTest::centreOf(const std::string& name) const {
    const nlohmann::json nodes = tree();
    // Walked backwards because later nodes lie on top. A missing key reads as empty text, so an
    // empty name would match any node lacking one of the four.
    for (auto node = nodes.rbegin(); node != nodes.rend(); ++node)
        if (node->value("name", "") == name || node->value("image", "") == name ||
            node->value("class", "") == name || node->value("text", "") == name) {
            const auto& rect = (*node)["rect"];
            // The rectangle is x, y, width, height: 100, 40, 60, 20 gives the centre 130, 50.
            return std::pair{rect[0].get<float>() + rect[2].get<float>() / 2,
                             rect[1].get<float>() + rect[3].get<float>() / 2};
        }
    return std::nullopt;
}

// False covers both no circle showing and a tap that failed.
bool JourneyTest::tapPointer() {
    const auto circle = centreOf("tutorial_circle.png");
    return circle && tapAt(circle->first, circle->second).empty();
}

std::string JourneyTest::visibleNames() const {
    std::string names;
    for (const auto& node : tree()) {
        std::string name = node.value("name", "");
        if (name.empty())
            name = node.value("image", "");
        if (!name.empty())
            names += name + " ";
    }
    return names;
}

std::string JourneyTest::tapCentre(const std::string& name) {
    const auto centre = centreOf(name);
    return centre ? tapAt(centre->first, centre->second) : "nothing visible shows " + name;
}

std::optional<std::pair<float, float>> JourneyTest::dashboardCard() const {
    constexpr float kDashboardTop = 100;
    for (const auto& node : tree()) {
        const auto& rect = node["rect"];
        const float x = rect[0].get<float>() + rect[2].get<float>() / 2;
        const float y = rect[1].get<float>() + rect[3].get<float>() / 2;
        if (node.value("class", "") == "CardView" && y < kDashboardTop)
            return std::pair{x, y};
    }
    return std::nullopt;
}

std::string JourneyTest::tapCollectionCard(std::size_t index) {
    // Kept in a local because the grid pointer below points into it.
    const nlohmann::json nodes = tree();
    const nlohmann::json* grid = nullptr;
    for (const auto& node : nodes)
        if (node.value("name", "") == "BagLayer_ScrollView")
            grid = &node;
    if (!grid)
        return "no collection shows";
    const auto& box = (*grid)["rect"];
    std::size_t seen = 0;
    for (const auto& node : nodes) {
        if (node.value("class", "") != "CardView")
            continue;
        const auto& rect = node["rect"];
        const float x = rect[0].get<float>() + rect[2].get<float>() / 2;
        const float y = rect[1].get<float>() + rect[3].get<float>() / 2;
        // The count rises only for cards whose centre lies strictly inside the grid, since the
        // bounds are tested first. For index 1, a card outside leaves it at 0, the first inside
        // compares 0 and makes it 1, and the second is tapped.
        if (x > box[0].get<float>() && x < box[0].get<float>() + box[2].get<float>() &&
            y > box[1].get<float>() && y < box[1].get<float>() + box[3].get<float>() && seen++ == index)
            return tapAt(x, y);
    }
    return "the collection shows fewer cards";
}

void JourneyTest::pastTheTutorial(int normalMission) {
    ASSERT_EQ(run("set TutorialStep 22"), "");
    ASSERT_EQ(run("set normalMission " + std::to_string(normalMission)), "");
    ASSERT_EQ(until("Button_player_icon"), "");
    wait(1);
    // A newly reached icon, the prize wheel's, is pointed at once over a dimmed hub: its tap opens the
    // wheel, which is closed again.
    if (driver_->findVisible("tutorial_arrow_down.png")) {
        // The wheel's button is tapped whatever the arrow points at; an arrow left over is caught
        // by the last assertion.
        ASSERT_EQ(tap("Button_lucky_draw"), "");
        wait(1);
        if (driver_->findVisible("Button_draw")) {
            ASSERT_EQ(tap("Button_close"), "");
            wait(1);
        }
    }
    wait(0.5f);
    ASSERT_FALSE(driver_->findVisible("tutorial_arrow_down.png")) << visibleNames();
}

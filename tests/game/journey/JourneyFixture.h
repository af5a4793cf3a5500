#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

#include "Driver.h"

/// The whole game under the driver, as a player meets it: launched on a data folder of the test's own that
/// survives a relaunch, played only by taps, drags and keys through the event dispatcher.
class JourneyTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    /// Launches the game on the test's data folder (fresh for each test, kept across relaunches).
    void launch();
    /// Ends the game as the host would (into the background, then gone) and launches it again.
    void relaunch();

    /// Runs one script line; the empty text on success.
    std::string run(const std::string& line);
    /// The same, with the line the command prints (`profile`) in `output`.
    std::string run(const std::string& line, std::string* output);
    /// Taps the centre of the topmost visible node of that name, image or class.
    std::string tap(const std::string& name);
    std::string tapAt(float x, float y);
    /// A finger laid on one point and moved to another over `seconds`, then lifted.
    std::string drag(float x1, float y1, float x2, float y2, float seconds = 0.3f);
    /// Runs frames until the node shows, at most `seconds` of virtual time.
    std::string until(const std::string& name, float seconds = 10);
    void wait(float seconds);

    /// The visible nodes, as the driver's `tree` lists them.
    [[nodiscard]] nlohmann::json tree() const;
    /// The centre of the first visible node (topmost first) of that name, image, class or text.
    [[nodiscard]] std::optional<std::pair<float, float>> centreOf(const std::string& name) const;
    /// Taps the centre of the topmost visible node of that name, image, class or text, as a finger would.
    std::string tapCentre(const std::string& name);
    /// The centre of the first card on a battle's dashboard, along the bottom of the screen.
    [[nodiscard]] std::optional<std::pair<float, float>> dashboardCard() const;
    /// Taps the card at that place (from 0) in the collection of team preparation.
    std::string tapCollectionCard(std::size_t index);
    /// With the tutorial finished and the campaign at that stage of chapter 1: the bare hub.
    void pastTheTutorial(int normalMission);
    /// Taps the tutorial's pointer circle, if one shows; true when it did.
    bool tapPointer();
    /// The visible names and images, for a failure's message.
    [[nodiscard]] std::string visibleNames() const;

    std::string dataFolder_;
    /// The language every launch of the test starts in ("en" or "zh"); set it before `SetUp` launches.
    std::string language_ = "en";
    /// The cloud and the virtual wall clock's start of every launch (the driver's `--cloud`, `--time`); set
    /// them before `SetUp` launches. An empty time keeps the driver's default.
    std::string cloud_ = "off";
    std::string time_;
    std::unique_ptr<drive::Driver> driver_;
};

#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

#include "Driver.h"
#include "engine/core/Math.h"
#include "engine/scene/Director.h"
#include "engine/text/TextTypes.h"

namespace eng {
class Node;
class Scene;
}  // namespace eng

/// Geometry of what a look test puts on show, in world points.
namespace look {
/// The node's box in the world: the bounds of its four corners, however it is scaled, flipped or turned.
[[nodiscard]] eng::Rect worldRect(const eng::Node* node);
/// Whether `inner` lies within `outer`, with half a point to spare for rounding.
[[nodiscard]] bool inside(const eng::Rect& inner, const eng::Rect& outer);
/// Whether the two boxes share some area (touching edges do not count).
[[nodiscard]] bool overlap(const eng::Rect& a, const eng::Rect& b);
}  // namespace look

/// Starts the real game under the driver, in an offscreen view of a given size and language with a fresh
/// profile, so that a test can put a screen, dialog or notice on show, tap it through the dispatcher, read
/// what is visible and write a picture of it to look at. Each test starts the game anew with `start`; the
/// game ends with the test, which fails if the game asked for an asset that it did not get. Whatever a
/// launch and the test change process-wide (the view's size, the design resolution, the language switch
/// and the shared font) is given back when the game ends, so the next game or test starts as this one did.
class LookTest : public ::testing::Test {
  protected:
    /// The design size of the menus: 1136 x 640 keeping the height, 960 x 640 shown whole on narrower
    /// screens.
    static constexpr float kDesignWidth = 1136;
    static constexpr float kNarrowDesignWidth = 960;
    static constexpr float kDesignHeight = 640;

    /// Launches the game ("en" or "zh") with a fresh profile, as a new process would, and runs an empty scene
    /// of the design resolution. `cloud` is the driver's `--cloud`.
    void start(const std::string& language, int width = 1136, int height = 640,
               const std::string& cloud = "off");
    void TearDown() override;

    [[nodiscard]] eng::Scene* scene() const;
    /// Adds `node` to the running scene.
    void show(eng::Node* node, int z = 0);
    /// Runs frames of virtual time.
    void run(float seconds);
    /// A real touch on the topmost visible node of that name, image or class; the empty text when it landed.
    [[nodiscard]] std::string tap(const std::string& name);
    [[nodiscard]] std::string tap(float x, float y);
    [[nodiscard]] std::string backKey();
    /// The visible nodes in drawing order, each {class, name, image, text, rect: [x, y, w, h]}.
    [[nodiscard]] nlohmann::json tree() const;
    /// The first visible node whose widget name, image or class is `name`, or null.
    [[nodiscard]] eng::Node* find(const std::string& name) const;
    /// Draws the frame into `look/<name>_<language>.png` beside the build's `bin` folder; returns the path.
    std::string shot(const std::string& name);
    /// The first asset asked for and not got since the last call, or the empty text.
    [[nodiscard]] std::string takeMissingAsset();

    [[nodiscard]] drive::Driver& driver() { return *driver_; }
    [[nodiscard]] const std::string& language() const { return language_; }

  private:
    /// The process-wide settings that a launch or a test changes.
    struct Settings {
        eng::Size frame;
        eng::Size design;
        eng::ResolutionPolicy policy;
        bool english;
        eng::TTFConfig font;
        std::string fontFile;

        static Settings current();
        void restore() const;
    };

    std::string execute(const std::string& name, std::vector<std::string> args = {});
    /// Ends the game, if one runs, and gives back the settings from before it.
    void stop();

    std::optional<Settings> before_;
    std::unique_ptr<drive::Driver> driver_;
    std::string language_;
};

#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/core/Math.h"
#include "engine/render/GLView.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "support/Surface.h"

namespace armaturetest {

/// One frame of a test atlas: solid, or with its upper half in `top` when that is given.
struct TestFrame {
    std::string name;
    int width;
    int height;
    eng::Color4B color;
    eng::Color4B top{0, 0, 0, 0};
};

/// Armature tests run on a 64 x 64 offscreen surface, one point to a pixel, with a fresh director, scene,
/// data manager and frame cache for each test. Files are written to a folder on the search path.
class ArmatureTest : public ::testing::Test {
  public:
    static constexpr int kSize = eng::test::kSurfaceSize;
    static constexpr float kFrame = 1.0f / 60;

    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    /// Writes a text file into the test folder; returns its name.
    static std::string writeText(const std::string& name, const std::string& text);
    /// Writes an atlas (`<stem>.plist` and `<stem>.png`, frames side by side).
    static void writeAtlas(const std::string& stem, const std::vector<TestFrame>& frames);
    /// Writes the test rig (see Support.cpp) as `<folder>/<name>.ExportJson` with its atlas `<name>.plist`;
    /// its frames are named `<name>/...`. Returns the file's name.
    static std::string writeHero(const std::string& folder = "rigs", const std::string& name = "hero");

    /// Runs frames of `dt` real seconds through the director.
    static void frames(int count, float dt = kFrame);
    /// Draws `root` as the whole frame and reads it back.
    eng::Image drawFrame(eng::Node* root) { return eng::test::drawFrame(*view_, root); }
    static eng::Color4B pixel(const eng::Image& image, int x, int y) {
        return eng::test::pixelAt(image, x, y);
    }
    static eng::Renderer& renderer() { return view_->getRenderer(); }

    eng::Scene* scene = nullptr;
    /// Asset reports heard since the test began: "missing:<kind>:<name>" or "bad:<kind>:<name>: <what>".
    std::vector<std::string> reports;

  private:
    static eng::GLView* view_;
};

/// Records movement and frame events as "start idle", "loop idle", "complete attack", "frame hit@2".
struct EventLog {
    std::vector<std::string> entries;
    void attach(eng::Armature* armature);
};

using eng::test::near;

}  // namespace armaturetest

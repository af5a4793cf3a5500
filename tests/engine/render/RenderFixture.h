#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Diagnostics.h"
#include "engine/io/FileUtils.h"
#include "engine/render/GLView.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "support/Surface.h"

namespace eng::test {

/// One offscreen surface of 64 x 64 pixels shared by the render tests, with one point to a pixel and images
/// at one pixel a point. Test images are written to a fresh folder on the search path.
class RenderTest : public ::testing::Test {
  public:
    static constexpr int kSize = kSurfaceSize;

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    /// Draws `root` as the whole frame and reads it back.
    Image drawFrame(Node* root) { return test::drawFrame(*view_, root); }
    /// The pixel at (x, y) counted from the lower left, as points are.
    static Color4B pixel(const Image& image, int x, int y) { return pixelAt(image, x, y); }
    static Renderer& renderer() { return view_->getRenderer(); }
    static GLView& view() { return *view_; }

    /// Writes a PNG of `w` x `h` filled by `paint(x, y)` (y from the top) into the test folder.
    template <class Paint>
    static std::string writeImage(const std::string& name, int w, int h, Paint paint) {
        std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Color4B c = paint(x, y);
                std::uint8_t* p = &rgba[std::size_t(y * w + x) * 4];
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
        Image image;
        image.initWithRawData(rgba.data(), w, h);
        std::string path = folder() + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(image.saveToPNG(path));
        return name;
    }
    static std::string writeSolid(const std::string& name, int w, int h, Color4B c) {
        return writeImage(name, w, h, [c](int, int) { return c; });
    }
    static std::string writeText(const std::string& name, const std::string& text) {
        return scratch().writeText(name, text);
    }
    static const std::string& folder() { return scratch().path(); }

    /// Asset reports heard since the test began: "missing:<kind>:<name>" or "bad:<kind>:<name>: <what>".
    std::vector<std::string> reports;

  private:
    static const ScratchFolder& scratch();

    static GLView* view_;
};

inline constexpr Color4B kRed{255, 0, 0, 255};
inline constexpr Color4B kGreen{0, 255, 0, 255};
inline constexpr Color4B kBlue{0, 0, 255, 255};
inline constexpr Color4B kBlack{0, 0, 0, 255};
inline constexpr Color4B kClear{0, 0, 0, 0};

}  // namespace eng::test

#pragma once

// What the tests that draw share: one offscreen surface for the whole test program, a frame drawn and read
// back, its pixels, a scratch folder on the search path and a record of the asset reports heard.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Diagnostics.h"
#include "engine/core/Math.h"
#include "engine/io/FileUtils.h"
#include "engine/render/GLView.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace eng {
inline std::ostream& operator<<(std::ostream& out, const Color4B& c) {
    return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
}  // namespace eng

namespace eng::test {

/// The side of the square offscreen surface that the render and armature tests draw on.
inline constexpr int kSurfaceSize = 64;

/// The square offscreen surface of this test program, made on first use, one point to a pixel and images at
/// one pixel a point; null without GL. It is kept to the end of the process: tearing a GL context down makes
/// the driver drop bookkeeping that leak checkers then count against us.
inline GLView* squareSurface() {
    static GLView* const view = GLView::createOffscreen(kSurfaceSize, kSurfaceSize).release();
    Texture2D::setAssetDensity(1);
    return view;
}

/// Draws `root` as the whole frame of `view` and reads it back.
inline Image drawFrame(GLView& view, Node* root) {
    Renderer& renderer = view.getRenderer();
    view.prepareFrame();
    renderer.beginFrame();
    if (root)
        root->visit(renderer, glm::mat4(1.0f), kNodeFlagNone);
    renderer.endFrame();
    return renderer.readPixels();
}

/// The pixel at (x, y) of a frame read back, counted from the lower left as points are.
inline Color4B pixelAt(const Image& image, int x, int y) {
    const std::uint8_t* p =
        &image.getPixels()[std::size_t((image.getHeight() - 1 - y) * image.getWidth() + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

/// True when two colours differ by at most `tolerance` in each channel.
inline bool near(Color4B a, Color4B b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

/// A folder of this test program's own under the system's temporary folder, put on the search path and
/// removed with what it holds when the program ends.
class ScratchFolder {
  public:
    explicit ScratchFolder(const std::string& stem) {
        auto dir = std::filesystem::temp_directory_path() / (stem + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        path_ = dir.string();
        FileUtils::getInstance().addSearchPath(path_, true);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    [[nodiscard]] const std::string& path() const { return path_; }
    /// Writes a text file at `name` below the folder, making the folders on the way; returns `name`.
    std::string writeText(const std::string& name, const std::string& text) const {
        std::string file = path_ + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream(file) << text;
        return name;
    }

  private:
    std::string path_;
};

/// Records each asset report into `reports` as "missing:<kind>:<name>" or "bad:<kind>:<name>: <what>",
/// until the listener is cleared.
inline void recordAssetReports(std::vector<std::string>& reports) {
    setAssetListener([&reports](AssetKind kind, const std::string& name, const std::string& what, bool bad) {
        std::string entry =
            std::string(bad ? "bad:" : "missing:") + std::string(assetKindName(kind)) + ":" + name;
        if (bad)
            entry += ": " + what;
        reports.push_back(entry);
    });
}

}  // namespace eng::test

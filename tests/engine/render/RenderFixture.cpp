#include "RenderFixture.h"

#include <unistd.h>

#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace eng::test {

// Kept to the end of the process: tearing a GL context down makes the driver drop bookkeeping that leak
// checkers then count against us.
GLView* RenderTest::view_ = nullptr;

const std::string& RenderTest::folder() {
    // Removed when the test program ends.
    static const struct Folder {
        std::string path;
        Folder() {
            auto dir =
                std::filesystem::temp_directory_path() / ("render-tests-" + std::to_string(::getpid()));
            std::filesystem::create_directories(dir);
            path = dir.string();
        }
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } folder;
    return folder.path;
}

void RenderTest::SetUpTestSuite() {
    if (!view_)
        view_ = GLView::createOffscreen(kSize, kSize).release();
    ASSERT_TRUE(view_) << "no offscreen GL surface";
    Director::getInstance()->setOpenGLView(view_, &view_->getRenderer());
    Director::getInstance()->setDesignResolutionSize(kSize, kSize, ResolutionPolicy::ShowAll);
    Texture2D::setAssetDensity(1);
    FileUtils::getInstance().addSearchPath(folder(), true);
}

void RenderTest::TearDownTestSuite() {
    SpriteFrameCache::getInstance().removeSpriteFrames();
    TextureCache::getInstance().removeAllTextures();
}

void RenderTest::SetUp() {
    setAssetListener([this](AssetKind kind, const std::string& name, const std::string& what, bool bad) {
        std::string entry =
            std::string(bad ? "bad:" : "missing:") + std::string(assetKindName(kind)) + ":" + name;
        if (bad)
            entry += ": " + what;
        reports.push_back(entry);
    });
}

void RenderTest::TearDown() {
    setAssetListener(nullptr);
    ReleasePool::current().drain();
}

Image RenderTest::drawFrame(Node* root) {
    view_->prepareFrame();
    renderer().beginFrame();
    if (root)
        root->visit(renderer(), glm::mat4(1.0f), kNodeFlagNone);
    renderer().endFrame();
    return renderer().readPixels();
}

Color4B RenderTest::pixel(const Image& image, int x, int y) {
    const std::uint8_t* p =
        &image.getPixels()[std::size_t((image.getHeight() - 1 - y) * image.getWidth() + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace eng::test

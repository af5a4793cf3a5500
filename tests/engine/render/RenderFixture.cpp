/*
 * Prepares one GL surface and the Director for a whole suite, and gives each test a report
 * listener that is taken away again before the vector it fills is destroyed.
 */
#include "RenderFixture.h"

#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace eng::test {

GLView* RenderTest::view_ = nullptr;

const ScratchFolder& RenderTest::scratch() {
    static const ScratchFolder folder("render-tests");
    return folder;
}

void RenderTest::SetUpTestSuite() {
    view_ = squareSurface();
    ASSERT_TRUE(view_) << "no offscreen GL surface";
    Director::getInstance()->setOpenGLView(view_, &view_->getRenderer());
    Director::getInstance()->setDesignResolutionSize(kSize, kSize, ResolutionPolicy::ShowAll);
    scratch();
}

void RenderTest::TearDownTestSuite() {
    // Suites reuse file names, so a picture cached by one must not reach the next.
    SpriteFrameCache::getInstance().removeSpriteFrames();
    TextureCache::getInstance().removeAllTextures();
}

void RenderTest::SetUp() {
    recordAssetReports(reports);
}

void RenderTest::TearDown() {
    setAssetListener(nullptr);
    ReleasePool::current().drain();
}

}  // namespace eng::test

/*
 * Builds scroll views on a running root, moves them by touches sent through the real dispatcher or
 * by jumps, and checks the length, place and visibility of their scroll bar. The fixture registers
 * a plain white picture under the bar's frame name, so no art is loaded. Time passes only when a
 * test asks for frames, each of which updates the view and then ticks its actions. Checks on a
 * bar's place while scrolling or on its fading therefore have to run frames first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/Scale9Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "support/RunningRoot.h"
#include "support/Surface.h"
#include "ui/common/TScrollView.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr eng::Size kView{200, 300};

using Direction = eng::ui::ScrollView::Direction;

/// Scroll views on a running root that hears real touches, with a scroll-bar frame of the art's size.
class TScrollViewTest : public eng::test::RunningRootTest {
  protected:
    void SetUp() override {
        // The base makes root_, which the dispatcher needs below to order listeners by the scene
        // graph.
        RunningRootTest::SetUp();
        ASSERT_TRUE(eng::test::squareSurface()) << "no offscreen GL surface";
        dispatcher().setSceneGraphRoot(root_);
        // Opaque white, 11 x 27 pixels of four bytes each, 1188 bytes in all.
        std::vector<std::uint8_t> pixels(11 * 27 * 4, 255);
        eng::Ref<eng::Texture2D> texture = eng::create<eng::Texture2D>(pixels.data(), 11, 27, 1.0f);
        eng::SpriteFrameCache::getInstance().addSpriteFrame(eng::SpriteFrame::createWithTexture(texture),
                                                            TScrollView::BAR_FRAME);
    }
    void TearDown() override {
        // Cleared before the base ends the root, so the dispatcher is not left pointing at it.
        dispatcher().setSceneGraphRoot(nullptr);
        eng::SpriteFrameCache::getInstance().removeSpriteFrameByName(TScrollView::BAR_FRAME);
        RunningRootTest::TearDown();
    }
    static eng::EventDispatcher& dispatcher() { return *eng::Director::getInstance()->getEventDispatcher(); }

    /// A view of 200 x 300 at (100, 100) on the root, with content of `inner`.
    TScrollView* view(eng::Size inner, Direction direction = Direction::Vertical) {
        // The plain pointer stays good only while the view is a child of root_.
        TScrollView* scroll = TScrollView::create();
        scroll->setContentSize(kView);
        scroll->setDirection(direction);
        scroll->setInnerContainerSize(inner);
        scroll->setPosition(100, 100);
        root_->addChild(scroll);
        return scroll;
    }
    /// A finger down at y0 that moves up by `step` a frame to y1, then lifts.
    static void dragUp(TScrollView* scroll, int y0, int y1, int step) {
        // The view covers x 100 to 300 and y 100 to 400, so x = 200 falls inside. For
        // dragUp(scroll, 120, 360, 40) the moves are at 160, 200 and so on to 360, six in six
        // frames. The step must be positive, or the loop would not reach its end.
        dispatcher().dispatchTouchBegan({200, static_cast<float>(y0)});
        for (int y = y0 + step; y <= y1; y += step) {
            dispatcher().dispatchTouchMoved({200, static_cast<float>(y)});
            frames(scroll, 1);
        }
        dispatcher().dispatchTouchEnded({200, static_cast<float>(y1)});
    }
    /// Runs the view's own frames and its actions.
    static void frames(TScrollView* scroll, int count) {
        for (int i = 0; i < count; ++i) {
            // Update runs before the tick, so an action that the update starts is ticked in the
            // same frame.
            scroll->update(kFrame);
            tickBy(kFrame, 1);
        }
    }
};

TEST_F(TScrollViewTest, TheBarIsAStretchedPictureOnTheViewItself) {
    TScrollView* scroll = view({200, 600});
    eng::Scale9Sprite* bar = scroll->getBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getParent(), static_cast<eng::Node*>(scroll));
    EXPECT_EQ(bar->getTag(), TScrollView::kBarTag);
    EXPECT_EQ(bar->getLocalZOrder(), TScrollView::kBarZ);
    // In the 11 x 27 picture this leaves 4 pixels left and right and 12 above and below, so only
    // the middle 3 x 3 is stretched and the round ends keep their shape.
    EXPECT_EQ(bar->getCapInsets(), (eng::Rect{4, 12, 3, 3}));
    EXPECT_TRUE(scroll->isAutoHidden());
    EXPECT_TRUE(scroll->isShowBar());
    // The content is 300 too long, yet the bar is hidden: with auto-hiding on it waits for a
    // scroll.
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(TScrollViewTest, AnEmptyViewGetsABarOfNoLengthRatherThanNoNumber) {
    TScrollView* scroll = TScrollView::create();
    ASSERT_NE(scroll, nullptr);
    // No size has been set, so dividing the view's length by the content's would be 0 / 0, which
    // is not a number and would spoil later layout.
    const eng::Size size = scroll->getBar()->getContentSize();
    EXPECT_TRUE(std::isfinite(size.height));
    EXPECT_EQ(size.width, TScrollView::kBarWidth);
}

TEST_F(TScrollViewTest, TheBarIsTheVisibleShareOfTheContentAndShowsOnlyWhenTheContentDoesNotFit) {
    struct Case {
        Direction direction;
        eng::Size inner;
        float length;
        eng::Vec2 position, anchor;
        float rotation;
        bool fits;
    };
    for (const Case c : {
             // The length is the view's length squared over the content's: 300 * 300 / 600 = 150.
             // Content up to 19 too long still counts as fitting.
             Case{Direction::Vertical, {200, 600}, 150, {200, 600}, {1, 1}, 0, false},
             Case{Direction::Vertical, {200, 319}, 300 * 300 / 319.0f, {200, 319}, {1, 1}, 0, true},
             // Exactly 20 longer than the view already needs the bar.
             Case{Direction::Vertical, {200, 320}, 300 * 300 / 320.0f, {200, 320}, {1, 1}, 0, false},
             Case{Direction::Vertical, {200, 321}, 300 * 300 / 321.0f, {200, 321}, {1, 1}, 0, false},
             Case{Direction::Horizontal, {500, 300}, 80, {0, 8}, {0, 0}, 90, false},
             Case{Direction::Horizontal, {215, 300}, 200 * 200 / 215.0f, {0, 8}, {0, 0}, 90, true},
         }) {
        SCOPED_TRACE(testing::Message() << c.inner.width << " x " << c.inner.height);
        TScrollView* scroll = view(c.inner, c.direction);
        // With auto-hiding off and the bar wanted, its visibility depends on the fit alone.
        scroll->setAutoHidden(false);
        scroll->setIsShowBar(true);
        eng::Scale9Sprite* bar = scroll->getBar();
        // The length is the height for both directions, because a horizontal bar is the same
        // picture turned by 90 degrees.
        EXPECT_NEAR(bar->getContentSize().height, c.length, 1e-3f);
        EXPECT_EQ(bar->getContentSize().width, TScrollView::kBarWidth);
        // No frame has run yet, so a vertical bar still stands at the content's height, such as
        // 600, and not at the view's 300.
        EXPECT_EQ(bar->getPosition(), c.position);
        EXPECT_EQ(bar->getAnchorPoint(), c.anchor);
        EXPECT_EQ(bar->getRotation(), c.rotation);
        EXPECT_EQ(scroll->isContentFit(), c.fits);
        EXPECT_EQ(bar->isVisible(), !c.fits);
        scroll->removeFromParent();
    }
}

TEST_F(TScrollViewTest, TheBarFollowsTheContent) {
    TScrollView* scroll = view({200, 600});
    scroll->setAutoHidden(false);
    eng::Scale9Sprite* bar = scroll->getBar();
    // Its top at the view's top when the content's top shows, its bottom at the bottom at the end.
    for (const auto& [percent, top] : {std::pair{0.0f, 300.0f}, {50.0f, 225.0f}, {100.0f, 150.0f}}) {
        // A bar of 150 in a view of 300 has 150 to travel, so at 50 percent its top is at 300 - 75
        // = 225.
        scroll->jumpToPercentVertical(percent);
        // A jump moves the content; the bar's place is read after the next update.
        frames(scroll, 1);
        EXPECT_NEAR(bar->getPositionY(), top, 1e-3f) << percent;
    }

    TScrollView* wide = view({800, 300}, Direction::Horizontal);
    wide->setAutoHidden(false);
    wide->jumpToPercentHorizontal(100);
    frames(wide, 1);
    // The bar is 200 * 200 / 800 = 50 long, so at the far end its left edge is at 200 - 50 = 150.
    EXPECT_NEAR(wide->getBar()->getPositionX(), 150, 1e-3f);
}

TEST_F(TScrollViewTest, AnAutoHiddenBarFadesInWhileDraggedAndOutWhenIdle) {
    TScrollView* scroll = view({200, 900});
    // Without inertia the scrolling ends with the lift, so no glide delays the fade-out.
    scroll->setInertiaScrollEnabled(false);
    eng::Scale9Sprite* bar = scroll->getBar();
    frames(scroll, 5);
    EXPECT_FALSE(bar->isVisible());

    dispatcher().dispatchTouchBegan({200, 200});
    for (int y = 210; y <= 300; y += 10) {
        dispatcher().dispatchTouchMoved({200, static_cast<float>(y)});
        frames(scroll, 1);
    }
    EXPECT_TRUE(bar->isVisible());
    // The finger rests but is still down. These 12 frames, 0.2 s, let the fade-in finish, and the
    // bar must not fade out meanwhile.
    frames(scroll, 12);
    EXPECT_EQ(bar->getOpacity(), 255);

    dispatcher().dispatchTouchEnded({200, 300});
    frames(scroll, 20);
    EXPECT_EQ(bar->getOpacity(), 0);

    // Turning auto-hiding on again hides the bar at once.
    scroll->setAutoHidden(false);
    scroll->setIsShowBar(true);
    EXPECT_TRUE(bar->isVisible());
    scroll->setAutoHidden(true);
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(TScrollViewTest, AnAutoHiddenBarStaysWhileTheContentGlidesOnAfterAFling) {
    TScrollView* scroll = view({200, 3000});
    scroll->setInertiaScrollEnabled(true);
    eng::Scale9Sprite* bar = scroll->getBar();
    // 40 a frame is 2400 a second, fast enough to fling, and the content has 2700 to scroll, which
    // leaves room to glide.
    dragUp(scroll, 120, 360, 40);
    frames(scroll, 12);
    ASSERT_GT(scroll->getScrollSpeed(), 0) << "no glide to watch";
    int gliding = 0;
    // The limit of 600 frames, ten seconds, keeps a glide that never slows from hanging the test.
    for (; scroll->getScrollSpeed() > 0 && gliding < 600; ++gliding) {
        EXPECT_EQ(bar->getOpacity(), 255) << "frame " << gliding << " of the glide";
        frames(scroll, 1);
    }
    frames(scroll, 20);
    EXPECT_EQ(bar->getOpacity(), 0);
}

TEST_F(TScrollViewTest, WithTheBarOffItStaysHiddenWhateverTheScrolling) {
    TScrollView* scroll = view({200, 900});
    scroll->setAutoHidden(false);
    scroll->setIsShowBar(false);
    eng::Scale9Sprite* bar = scroll->getBar();
    EXPECT_FALSE(bar->isVisible());
    scroll->setAutoHidden(true);
    // Dragging and resizing the content are both occasions to refresh the bar, so each is tried
    // with the bar switched off.
    dragUp(scroll, 200, 300, 10);
    frames(scroll, 30);
    scroll->setInnerContainerSize({200, 1200});
    EXPECT_FALSE(bar->isVisible());
}

}  // namespace

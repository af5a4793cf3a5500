/*
 * Runs frame animations and progress actions on nodes under the fixture's root and checks what
 * they show after each tick. The fixture cuts three frames from one texture, and shown() turns a
 * sprite's current frame back into its index, so a test can compare a whole run as a list of
 * numbers. The expected values rest on the timing of tick(): by default it adds 0.25 s, and the
 * tick in which an action starts counts no time.
 */
#include "Support.h"

#include <memory>

#include "engine/render/GLView.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/LoadingBar.h"

namespace {

using namespace eng;
using actiontest::ActionTest;

/// Frames need textures, and textures a GL context: one offscreen surface for the whole program, kept to
/// its end (tearing a GL context down makes the driver drop bookkeeping that leak checkers then count
/// against us).
class AnimateTest : public ActionTest {
  protected:
    // Built on the first call and reused by later tests; release() gives up ownership, so no
    // destructor runs at exit. A null result is kept as well, and SetUp then fails.
    static GLView* view() {
        static GLView* const surface = GLView::createOffscreen(64, 64).release();
        return surface;
    }

    void SetUp() override {
        ActionTest::SetUp();
        ASSERT_TRUE(view()) << "no offscreen GL surface";
        std::vector<std::uint8_t> pixels(64 * 64 * 4, 255);
        texture_ = eng::create<Texture2D>(pixels.data(), 64, 64, 1.0f);
        ASSERT_TRUE(texture_);
        // The three sizes differ, so a sprite's content size alone tells which frame it took its
        // size from.
        frames_ = {frame(0, 0, 10, 20), frame(10, 0, 30, 10), frame(40, 0, 16, 16)};
    }
    // Lets go in the reverse order of SetUp: the frames, the texture they were cut from, then the
    // base fixture.
    void TearDown() override {
        frames_.clear();
        texture_ = nullptr;
        ActionTest::TearDown();
    }

    SpriteFrame* frame(float x, float y, float w, float h) {
        return SpriteFrame::createWithTexture(texture_, Rect(x, y, w, h));
    }
    // The pointers are borrowed and stay valid only while something, here frames_, holds the
    // frames.
    [[nodiscard]] std::vector<SpriteFrame*> frames() const {
        std::vector<SpriteFrame*> raw;
        for (const auto& f : frames_) raw.push_back(f.get());
        return raw;
    }
    Sprite* addSprite() {
        Sprite* sprite = Sprite::createWithSpriteFrame(frames_[0]);
        root_->addChild(sprite);
        return sprite;
    }
    /// Which of the test's frames the sprite shows, or -1.
    [[nodiscard]] int shown(const Sprite* sprite) const {
        for (std::size_t i = 0; i < frames_.size(); ++i) {
            if (sprite->getSpriteFrame() == frames_[i])
                return static_cast<int>(i);
        }
        return -1;
    }

    Ref<Texture2D> texture_;
    std::vector<Ref<SpriteFrame>> frames_;
};

TEST_F(AnimateTest, FramesResizeTheSpriteKeepItsAnchorAndScaleAndEndOnTheLast) {
    Sprite* sprite = addSprite();
    sprite->setAnchorPoint({0.2f, 0.7f});
    sprite->setScale(2);
    // Starting on frame 1 makes the first expected value, frame 0, a real change.
    sprite->setSpriteFrame(frames_[1]);
    sprite->runAction(Animate::create(Animation::createWithSpriteFrames(frames(), 0.2f)));
    const Size sizes[] = {{10, 20}, {30, 10}, {16, 16}};
    // Three frames of 0.2 s last 0.6 s. The ticks fall at 0, 0.25, 0.5 and 0.75 s, which gives
    // frames 0, 1 and 2, and then the last frame kept after the end.
    for (int expected : {0, 1, 2, 2}) {
        tick();
        EXPECT_EQ(shown(sprite), expected);
        EXPECT_EQ(sprite->getContentSize(), sizes[expected]);
        EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.2f, 0.7f));
        EXPECT_EQ(sprite->getScale(), 2);
    }
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, LoopsRepeatTheFramesAndReverseShowsThemBackwards) {
    Sprite* sprite = addSprite();
    auto* animate = Animate::create(Animation::createWithSpriteFrames(frames(), 0.2f, 2));
    EXPECT_FLOAT_EQ(animate->getDuration(), 1.2f);
    sprite->runAction(animate);
    std::vector<int> seen;
    for (int i = 0; i < 7; ++i) {
        tick();
        seen.push_back(shown(sprite));
    }
    // Two loops of 0.6 s: 0.75 s is 0.15 s into the second loop, so frame 0 again, and 1 s is 0.4
    // s into it, so frame 2. From 1.25 s on the action is done.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0, 2, 2, 2}));

    sprite->runAction(animate->reverse());
    seen.clear();
    for (int i = 0; i < 4; ++i) {
        tick();
        seen.push_back(shown(sprite));
    }
    // The reversed action keeps both loops: at 0.75 s it is in its second round and shows frame 2
    // again instead of resting on frame 0.
    EXPECT_EQ(seen, (std::vector<int>{2, 1, 0, 2}));
}

TEST_F(AnimateTest, EndlessAnimationsCycleAndOtherNodesAreLeftAlone) {
    Sprite* sprite = addSprite();
    sprite->runAction(
        RepeatForever::create(Animate::create(Animation::createWithSpriteFrames(frames(), 0.25f))));
    std::vector<int> seen;
    for (int i = 0; i < 8; ++i) {
        tick();
        seen.push_back(shown(sprite));
    }
    // With 0.25 s a frame each tick moves on by one, and the tick that ends a round already shows
    // the first frame of the next.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0, 1, 2, 0, 1}));

    // A plain node has no frame to change, so the animation must run out on it without effect; an
    // animation with no frames must do so too.
    Node* plain = add();
    plain->runAction(Animate::create(Animation::createWithSpriteFrames(frames(), 0.1f)));
    plain->runAction(Animate::create(Animation::createWithSpriteFrames({}, 0.1f)));
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    runOut(plain);
    EXPECT_EQ(plain->getContentSize(), Size(0, 0));
}

TEST_F(AnimateTest, ProgressActionsMoveTimersAndBarsAndClampThem) {
    auto* timer = ProgressTimer::create(Sprite::createWithSpriteFrame(frames_[2]));
    root_->addChild(timer);
    timer->setPercentage(20);
    // Reversing 100 to 0 gives a run from 0 to 100, so the second part climbs.
    timer->runAction(
        Sequence::create(ProgressTo::create(1, 60), ProgressFromTo::create(0.5f, 100, 0)->reverse()));
    auto* bar = ui::LoadingBar::create();
    root_->addChild(bar);
    bar->runAction(EaseBackOut::create(ProgressFromTo::create(1, 0, 100)));
    tick(3);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 40);
    bool clamped = true;
    // These ticks reach 0.75 s and 1 s. The back-out curve goes past 1 before its end, which would
    // put the bar above 100 without a clamp.
    for (int i = 0; i < 2; ++i) {
        tick();
        clamped = clamped && bar->getPercent() <= 100;
    }
    EXPECT_TRUE(clamped);
    // At 1 s the first part ends at 60 % and the second starts, in the same tick, from 0 %.
    EXPECT_EQ(timer->getPercentage(), 0);
    tick();
    EXPECT_FLOAT_EQ(timer->getPercentage(), 50);
    runOut(timer);
    EXPECT_EQ(timer->getPercentage(), 100);
    EXPECT_EQ(bar->getPercent(), 100);
}

}  // namespace

/*
 * Checks the Util helpers that build frame animations, count a label's number up or down, close a
 * layer and set a text's font, along with the shared font settings. The AnimationTest cases call a
 * helper and, where it runs over time, advance by fixed frames of 1/60 s, so that an outcome can
 * be tied to a frame count. Nodes have to join the running root before their actions are ticked.
 * Time moves either through the fixture's tick() or, to take a reading after each frame, through a
 * direct update of the director's action manager.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/render/GLView.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/EventListener.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "support/RunningRoot.h"
#include "util/GameConstants.h"
#include "util/Util.h"

namespace {

// The frame counts in the tests rest on this length, such as 6 ticks for 0.1 s and about 96 for
// 1.6 s, so they change with it.
constexpr float kFrame = 1.0f / 60;

/// A running root that nodes join, ticked a frame at a time.
class AnimationTest : public eng::test::RunningRootTest {
  protected:
    static void tick(int frames = 1) { tickBy(kFrame, frames); }
};

TEST_F(AnimationTest, FrameAnimationsPlayTheCachedFramesInOrderAndSkipTheOthers) {
    // release() takes the surface from its owning pointer, which would otherwise destroy it at the
    // end of this statement. The static lets a repeated run of the test in the same process use
    // the same surface.
    static eng::GLView* const surface = eng::GLView::createOffscreen(16, 16).release();
    ASSERT_TRUE(surface) << "no offscreen GL surface";
    std::vector<std::uint8_t> pixels(16 * 16 * 4, 255);
    eng::Ref<eng::Texture2D> texture = eng::create<eng::Texture2D>(pixels.data(), 16, 16, 1.0f);
    ASSERT_TRUE(texture);
    eng::Ref<eng::SpriteFrame> first = eng::SpriteFrame::createWithTexture(texture, eng::Rect(0, 0, 4, 4));
    eng::Ref<eng::SpriteFrame> third = eng::SpriteFrame::createWithTexture(texture, eng::Rect(4, 0, 8, 8));
    auto& cache = eng::SpriteFrameCache::getInstance();
    // Only 1 and 3 are cached while four frames are asked for below, so the animation has to close
    // the gap and hold two frames.
    cache.addSpriteFrame(first, "util_test_fx1.png");
    cache.addSpriteFrame(third, "util_test_fx3.png");

    // The cast tells the two results apart: without looping the helper returns the Animate itself,
    // with looping a RepeatForever.
    auto* once = dynamic_cast<eng::Animate*>(Util::CreateAnimationAction(4, "util_test_fx", 0.1f, false));
    ASSERT_NE(once, nullptr);
    const auto& frames = once->getAnimation()->getFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].get(), first.get());
    EXPECT_EQ(frames[1].get(), third.get());
    EXPECT_FLOAT_EQ(once->getAnimation()->getDelayPerUnit(), 0.1f);
    EXPECT_EQ(once->getAnimation()->getLoops(), 1u);

    EXPECT_NE(dynamic_cast<eng::RepeatForever*>(Util::CreateAnimationAction(4, "util_test_fx", 0.1f, true)),
              nullptr);
    // The cache is one shared instance, so the names are taken out again before other tests use
    // it.
    cache.removeSpriteFrameByName("util_test_fx1.png");
    cache.removeSpriteFrameByName("util_test_fx3.png");
}

/// The texts a label shows while its counting runs, one reading a frame, until it stops changing.
std::vector<int> countingReadings(eng::ui::TextAtlas* label, int frames) {
    std::vector<int> readings;
    for (int i = 0; i < frames; ++i) {
        eng::Director::getInstance()->getActionManager()->update(kFrame);
        int value = std::atoi(label->getString().c_str());
        // Equal neighbours collapse into one reading. Going from 50 to 80 by 0.3125 a step, a
        // number stays for about three frames but is listed once.
        if (readings.empty() || readings.back() != value)
            readings.push_back(value);
    }
    return readings;
}

TEST_F(AnimationTest, CountingStepsEachFrameAndEndsExactlyOnTheTarget) {
    struct Case {
        std::string start;
        int target;
        float seconds;
    };
    // 1.6 s is 96 steps: 1000 to 500 goes down by 5.2083 a step, 50 to 80 up by 0.3125.
    const Case cases[] = {{"1000", 500, 1.6f}, {"50", 80, 1.6f}, {"x", 30, 0.5f}};
    // A start text that is no number counts from 0, as atoi reads it: "x" to 30 in 0.5 s is 30
    // steps of 1.
    for (const auto& c : cases) {
        auto* label = eng::ui::TextAtlas::create();
        label->setString(c.start);
        root_->addChild(label);
        Util::runNumberChangeAction(label, c.target, c.seconds);
        // 200 frames are well past the 96 steps of the longest case, so the last reading is the
        // settled value.
        std::vector<int> readings = countingReadings(label, 200);
        ASSERT_FALSE(readings.empty());
        EXPECT_EQ(readings.back(), c.target) << c.start;
        EXPECT_EQ(label->getNumberOfRunningActions(), 0u);

        // Every reading is start + k × delta cut towards zero for some step k, in increasing k.
        int start = std::atoi(c.start.c_str());
        float steps = c.seconds / kFrame;
        float delta = float(c.target - start) / steps;
        unsigned k = 0;
        for (int reading : readings) {
            while (k <= unsigned(steps) && int(float(start) + float(k) * delta) != reading) ++k;
            EXPECT_LE(k, unsigned(steps) + 1) << "reading " << reading << " from " << c.start;
        }
    }
}

TEST_F(AnimationTest, CountingDownFromAThousandTakesAStepAFrame) {
    auto* label = eng::ui::TextAtlas::create();
    label->setString("1000");
    root_->addChild(label);
    Util::runNumberChangeAction(label, 500, 1.6f);
    // The first tick counts no time; after it, one step of -5.2083 a frame (cut towards zero).
    std::vector<int> readings = countingReadings(label, 3);
    // 1000 - 5.2083 = 994.79 shows as 994 and 1000 - 10.4167 = 989.58 as 989. The fraction has to
    // be kept between steps: subtracting from the shown 994 would give 988.
    EXPECT_EQ(readings, (std::vector<int>{1000, 994, 989}));
    // Starts at 3 for the frames that countingReadings has already run. The limit of 200 ends the
    // loop even if the action never finishes.
    int frames = 3;
    while (label->getNumberOfRunningActions() > 0 && frames < 200) {
        tick();
        ++frames;
    }
    // 96 steps and the first tick, which counts no time, come to about 97 frames; the bounds leave
    // room for rounding in the summed frame times.
    EXPECT_GE(frames, 96);
    EXPECT_LE(frames, 99);
    EXPECT_EQ(label->getString(), "500");
}

TEST_F(AnimationTest, AClosingLayerTakesNoTouchesAndClosesOnce) {
    auto* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    dispatcher->setSceneGraphRoot(root_);
    auto* layer = eng::Layer::create();
    auto* grey = eng::Node::create();
    auto* button = eng::Node::create();
    layer->addChild(button);
    root_->addChild(grey);
    root_->addChild(layer);
    int taps = 0;
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](eng::Touch*, eng::Event*) {
        ++taps;
        return true;
    };
    dispatcher->addEventListenerWithSceneGraphPriority(listener, button);

    // This tap shows that the button does hear touches while the layer is open. Without it, an
    // unchanged count after the closing would prove nothing.
    dispatcher->dispatchTouchBegan({10, 10});
    dispatcher->dispatchTouchEnded({10, 10});
    ASSERT_EQ(taps, 1);

    Util::hideLayer(layer, grey);
    // The repeated call must not start a second closing, hence the single running action expected
    // next.
    Util::hideLayer(layer, grey);
    EXPECT_EQ(layer->getNumberOfRunningActions(), 1u);
    dispatcher->dispatchTouchBegan({10, 10});
    dispatcher->dispatchTouchEnded({10, 10});
    EXPECT_EQ(taps, 1) << "the closing layer heard a touch";

    tick(6);  // 0.1 s: at the top of the pop
    EXPECT_NEAR(layer->getScale(), 1.1f, 0.02f);
    // Halfway through, the layer is still in the tree: it is removed when the closing ends, not
    // when hideLayer is called.
    EXPECT_EQ(layer->getParent(), root_.get());
    tick(8);
    EXPECT_EQ(layer->getParent(), nullptr);
    EXPECT_EQ(grey->getParent(), nullptr);
    // The dispatcher is the director's and is shared between tests, so it must not go on pointing
    // at this fixture's root.
    dispatcher->setSceneGraphRoot(nullptr);
}

TEST_F(AnimationTest, ClosingWithoutAnExtraNodeRemovesTheLayerAlone) {
    auto* layer = eng::Layer::create();
    auto* sibling = eng::Node::create();
    root_->addChild(layer);
    root_->addChild(sibling);
    // With null as the second node only the layer goes. The 20 frames, a third of a second,
    // outlast the closing, which by then has also faded the layer to opacity 0.
    Util::hideLayer(layer, nullptr);
    tick(20);
    EXPECT_EQ(layer->getParent(), nullptr);
    EXPECT_EQ(sibling->getParent(), root_.get());
    EXPECT_EQ(layer->getOpacity(), 0);
}

TEST(FontTest, TextWidgetsTakeTheGameFontAndSize) {
    auto* text = eng::ui::Text::create();
    Util::setFontNameAndSize(text, 26);
    EXPECT_EQ(text->getFontName(), GameConstants::FONT_RESOURCE);
    EXPECT_FLOAT_EQ(text->getFontSize(), 26.0f);
    // The text joins no parent and this test has no fixture, so the release pool is emptied by
    // hand; the text must not be used after this.
    eng::ReleasePool::current().drain();
}

TEST(FontTest, LabelSettingsStartOnTheGameFontAtSize24) {
    EXPECT_EQ(GameConstants::FONT_RESOURCE, "fonts/ARLRDBD.TTF");
    EXPECT_EQ(GameConstants::s_ttfConifg.fontFilePath, "fonts/ARLRDBD.TTF");
    EXPECT_EQ(GameConstants::s_ttfConifg.fontSize, 24);
    EXPECT_EQ(GameConstants::s_ttfConifg.glyphs, eng::GlyphCollection::Custom);
    EXPECT_TRUE(GameConstants::s_ttfConifg.customGlyphs.empty());
    EXPECT_EQ(GameConstants::s_ttfConifg.outlineSize, 0);
    // Comparing a copy with its path cleared shows that the system settings differ from the game's
    // in the path alone. A change to another field has to be made in both.
    eng::TTFConfig system = GameConstants::s_ttfConifg;
    system.fontFilePath.clear();
    EXPECT_EQ(GameConstants::s_ttfConifgSystem, system);
}

}  // namespace

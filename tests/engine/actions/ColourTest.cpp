/*
 * Checks the actions that change opacity, colour and visibility, and then the tween curves that
 * the easing actions are named after. The action tests read a node's state at chosen ticks: a
 * default tick adds 0.25 s, and the one in which an action starts adds nothing. Several of them
 * push a value beyond the 0 to 255 range on purpose, since a channel has to stop at the limit
 * instead of wrapping. The curve tests call the tween functions directly, without nodes or ticks.
 */
#include "Support.h"

#include <cmath>

namespace {

using namespace eng;
using actiontest::ActionTest;

class ColourTest : public ActionTest {};

TEST_F(ColourTest, FadeInEndsOpaqueAndFadeOutClearFromAnyOpacity) {
    // Both ends, their neighbours and the middle: a fade must also work when the node is already
    // at its goal or one step away from it.
    for (int start : {0, 1, 128, 254, 255}) {
        Node* in = add();
        in->setOpacity(static_cast<std::uint8_t>(start));
        in->runAction(FadeIn::create(0.5f));
        Node* out = add();
        out->setOpacity(static_cast<std::uint8_t>(start));
        out->runAction(FadeOut::create(0.5f));
        tick(2);
        // Two ticks are 0.25 s, half the fade. Halves round up: from 128 the middle is 191.5 and
        // 192 is expected.
        EXPECT_EQ(in->getOpacity(), std::lround((start + 255) / 2.0f)) << start;
        tick(1);
        EXPECT_EQ(in->getOpacity(), 255) << start;
        EXPECT_EQ(out->getOpacity(), 0) << start;
    }
}

TEST_F(ColourTest, OpacityAndColourAreClampedWhenAnEasingOvershoots) {
    Node* node = add();
    node->setOpacity(0);
    node->setColor({0, 0, 0});
    node->runAction(EaseBackOut::create(FadeTo::create(1, 250)));
    node->runAction(EaseElasticOut::create(TintTo::create(1, 255, 10, 0)));
    Node* under = add();
    // Back-in first runs below 0, so this fade out first pushes the opacity above 255, and the
    // tint by -255 does the same to red. Both must stay near the top, where a wrapped value would
    // be small.
    under->runAction(EaseBackIn::create(FadeOut::create(1)));
    under->runAction(EaseBackIn::create(TintBy::create(1, -255, 0, 0)));
    int last = 0;
    bool reachedTop = false;
    for (int i = 0; i < 70; ++i) {
        tick(1, 1.0f / 60);
        // Past 255 the opacity would wrap to a small value; before 0 to a large one.
        EXPECT_GE(node->getOpacity(), last) << i;
        last = node->getOpacity();
        reachedTop = reachedTop || last == 255;
        // Once at the top the fade has to come back down to 250, so the check that opacity never
        // falls holds only up to here.
        if (last == 255)
            break;
        EXPECT_GE(under->getOpacity(), 200) << i;
        EXPECT_GE(under->getColor().r, 200) << i;
    }
    EXPECT_TRUE(reachedTop);
    runOut(node);
    runOut(under);
    EXPECT_EQ(node->getOpacity(), 250);
    EXPECT_EQ(node->getColor(), Color3B(255, 10, 0));
    EXPECT_EQ(under->getOpacity(), 0);
    EXPECT_EQ(under->getColor(), Color3B(0, 255, 255));
}

TEST_F(ColourTest, TintsMoveEachChannelToItsEnd) {
    Node* node = add();
    node->setColor({255, 200, 200});
    node->runAction(TintTo::create(1, Color3B::WHITE));
    tick(3);
    // Half way from 200 to 255 is 227.5, which rounds to 228.
    EXPECT_EQ(node->getColor(), Color3B(255, 228, 228));
    runOut(node);
    EXPECT_EQ(node->getColor(), Color3B::WHITE);
    node->runAction(Sequence::create(TintBy::create(0.5f, -100, -255, 20),
                                     TintBy::create(0.5f, -100, -255, 20)->reverse()));
    tick(3);
    // From white, red is 255 - 100 = 155 and green 255 - 255 = 0, while blue would be 275 and is
    // held at 255. The reversed tint has started in this tick but has not moved anything yet.
    EXPECT_EQ(node->getColor(), Color3B(155, 0, 255));
    runOut(node);
    // The blue that was clamped at 255 on the way there is not given back.
    EXPECT_EQ(node->getColor(), Color3B(255, 255, 235));
}

TEST_F(ColourTest, VisibilityActionsAndBlinkRestoringTheStartingState) {
    Node* node = add();
    // Show reversed acts as a hide, so the node is still hidden at the second tick; the toggle at
    // 0.5 s is what brings it back.
    node->runAction(Sequence::create(Hide::create(), DelayTime::create(0.25f), Show::create()->reverse(),
                                     DelayTime::create(0.25f), ToggleVisibility::create()));
    tick();
    EXPECT_FALSE(node->isVisible());
    tick();
    EXPECT_FALSE(node->isVisible());
    tick();
    EXPECT_TRUE(node->isVisible());

    // Four blinks in 2 s: hidden for the first half of each half-second, shown for the second.
    node->runAction(Blink::create(2, 4));
    std::string seen;
    // One sample every 0.125 s gives two per half-blink. The ninth, at 1 s, is the start of the
    // third blink.
    for (int i = 0; i < 9; ++i) {
        tick(1, 0.125f);
        seen += node->isVisible() ? 'o' : '-';
    }
    EXPECT_EQ(seen, "--oo--oo-");
    tick(20);
    EXPECT_TRUE(node->isVisible());

    // Stopped half way, a blink still leaves the node as it found it.
    node->runAction(Blink::create(2, 4));
    tick(2, 0.125f);
    EXPECT_FALSE(node->isVisible());
    // The node is hidden at this moment, so it is stopping the blink that has to put the
    // visibility back.
    node->stopAllActions();
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ColourTest, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    using Curve = float (*)(float);
    // The ends are compared exactly, not nearly: a curve that missed 1 by a rounding error would
    // leave an action just short of its goal.
    const Curve curves[] = {tween::exponentialIn, tween::exponentialOut, tween::exponentialInOut,
                            tween::sineIn,        tween::sineOut,        tween::sineInOut,
                            tween::backIn,        tween::backOut,        tween::backInOut,
                            tween::bounceIn,      tween::bounceOut,      tween::bounceInOut};
    for (Curve curve : curves) {
        EXPECT_EQ(curve(0), 0);
        EXPECT_EQ(curve(1), 1);
    }
    // Rates below 1 bend the curve the other way, so both sides of 1 are covered. easeOut raises
    // to 1 / rate, the inverse of easeIn.
    for (float rate : {0.3f, 0.48f, 1.0f, 2.0f, 3.5f}) {
        for (auto curve : {tween::easeIn, tween::easeOut, tween::easeInOut}) {
            EXPECT_EQ(curve(0, rate), 0) << rate;
            EXPECT_EQ(curve(1, rate), 1) << rate;
        }
        EXPECT_FLOAT_EQ(tween::easeIn(0.3f, rate), std::pow(0.3f, rate)) << rate;
        EXPECT_FLOAT_EQ(tween::easeOut(0.3f, rate), std::pow(0.3f, 1 / rate)) << rate;
    }
    for (auto curve : {tween::elasticIn, tween::elasticOut, tween::elasticInOut}) {
        EXPECT_EQ(curve(0, 0.3f), 0);
        EXPECT_EQ(curve(1, 0.3f), 1);
    }
}

TEST_F(ColourTest, CurvesHaveTheirCharacter) {
    EXPECT_LT(tween::backIn(0.3f), 0);
    EXPECT_GT(tween::backOut(0.7f), 1);
    EXPECT_GT(tween::elasticOut(0.2f, 0.3f), 1);
    EXPECT_FLOAT_EQ(tween::sineInOut(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(tween::easeInOut(0.5f, 3), 0.5f);
    // The first landing of the bounce: 7.5625 * t * t is 1 at t = 1 / 2.75.
    EXPECT_FLOAT_EQ(tween::bounceOut(1 / 2.75f), 1);
    for (int i = 0; i <= 100; ++i) {
        const float t = i / 100.0f;
        EXPECT_GE(tween::bounceOut(t), 0) << t;
        // The small margins here and below allow for float rounding only.
        EXPECT_LE(tween::bounceOut(t), 1.0001f) << t;
        EXPECT_LE(tween::exponentialIn(t), t + 1e-6f) << t;
        EXPECT_LE(tween::sineIn(t), t + 1e-6f) << t;
    }
}

}  // namespace

/*
 * Checks the actions that move, turn, scale and skew a node, mostly by comparing its state half
 * way and at the end. Two rules run through the tests: relative actions add their share to
 * whatever else changes the node, and actions towards a goal end exactly on it. The default tick
 * adds 0.25 s after a first tick that adds none, so tick(3) is the middle of a one-second action.
 * Tests that need finer steps pass kFrame instead.
 */
#include "Support.h"

#include <cmath>
#include <functional>

namespace {

using namespace eng;
using actiontest::ActionTest;

constexpr float kFrame = 1.0f / 60;

class MotionTest : public ActionTest {};

TEST_F(MotionTest, RelativeMovesAddUpWithEachOtherAndWithDirectWrites) {
    Node* node = add({10, 20});
    node->runAction(MoveBy::create(1, {100, 0}));
    node->runAction(MoveBy::create(0.5f, {0, 40}));
    node->runAction(JumpBy::create(1, {0, -8}, 30, 2));
    node->runAction(BezierBy::create(1, {{5, 50}, {10, -50}, {16, 0}}));
    node->runAction(RotateBy::create(1, 90));
    tick(3);
    // Written while the actions are running: a relative action that set positions from its own
    // starting point would wipe this out.
    node->setPosition(node->getPosition() + Vec2{7, 0});
    node->setRotation(node->getRotation() + 10);
    runOut(node);
    // x is 10 + 100 + 16 + 7 = 133, from the start, the move, the curve and the direct write; y is
    // 20 + 40 - 8 = 52.
    EXPECT_EQ(node->getPosition(), Vec2(133, 52));
    EXPECT_EQ(node->getRotation(), 100);
}

TEST_F(MotionTest, RelativeMovesNeverDriftOverManyRounds) {
    Node* node = add({13, 7});
    auto* there = MoveBy::create(0.7f, {37.5f, -11.25f});
    // Each round lasts 1.4 s, so 200 rounds take 280 s or about 16800 frames, enough for small
    // rounding errors to add up to a visible drift.
    node->runAction(Repeat::create(Sequence::create(there, there->reverse()), 200));
    node->runAction(
        Repeat::create(Sequence::create(RotateBy::create(0.3f, 33), RotateBy::create(0.3f, -33)), 300));
    runOut(node, kFrame, 100000);
    EXPECT_EQ(node->getPosition(), Vec2(13, 7));
    EXPECT_EQ(node->getRotation(), 0);
}

TEST_F(MotionTest, MovesToAPositionEndExactlyThereWhateverOverlappedThem) {
    const Vec2 end{123.4f, -56.7f};
    struct Case {
        const char* name;
        // A factory and not an action, so each case builds its own when its turn comes.
        std::function<FiniteTimeAction*()> make;
    };
    const Case cases[] = {
        {"move to", [&] { return MoveTo::create(1, end); }},
        {"jump to", [&] { return JumpTo::create(1, end, 25, 3); }},
        {"bezier to",
         [&] {
             return BezierTo::create(1, {{0, 300}, {50, 300}, end});
         }},
        {"eased move to", [&] { return EaseBackOut::create(MoveTo::create(1, end)); }},
        {"move to in a sequence",
         [&] { return Sequence::create(DelayTime::create(0.1f), MoveTo::create(0.9f, end)); }},
    };
    for (const Case& c : cases) {
        Node* node = add({3.3f, 1.1f});
        node->runAction(c.make());
        // The overlapping move and the direct write below both push the node off its path before
        // the end. The goal must win exactly, without their offsets.
        node->runAction(MoveBy::create(0.5f, {7.77f, 3.33f}));
        tick(20, kFrame);
        node->setPosition(node->getPosition() + Vec2{0.123f, 0.456f});
        runOut(node, kFrame);
        EXPECT_EQ(node->getPosition(), end) << c.name;
    }
}

TEST_F(MotionTest, CurvesAndJumpsFollowTheirShape) {
    Node* curve = add({100, 100});
    curve->runAction(BezierBy::create(1, {{40, 80}, {120, 80}, {160, 0}}));
    Node* jump = add({100, 100});
    jump->runAction(JumpBy::create(1, {60, 20}, 50, 1));
    tick(3);  // half way
    // (1 - t)^3 a + 3 t (1 - t)^2 b + 3 t^2 (1 - t) c + t^3 d at t = 0.5.
    EXPECT_EQ(curve->getPosition(), Vec2(100 + 0.375f * 40 + 0.375f * 120 + 0.125f * 160, 100 + 0.75f * 80));
    // With t = 0.5 the weights are 0.125, 0.375, 0.375 and 0.125, so 0 + 15 + 45 + 20 = 80.
    EXPECT_EQ(bezierAt(0, 40, 120, 160, 0.5f), 80);
    // Half of the (60, 20) offset is (30, 10), and a single jump is at its full height of 50 in
    // the middle.
    EXPECT_EQ(jump->getPosition(), Vec2(130, 100 + 10 + 50));
}

TEST_F(MotionTest, TurnsToAnAngleTakeTheShorterWayAndEndOnIt) {
    struct Case {
        float from, to, halfway;
    };
    // The halfway angle shows the direction taken: 350 to 10 climbs 20 degrees through 360, and 10
    // to 350 goes down through 0. From 720, a full-turn equal of 0, the way to 30 leads up to 750,
    // so the middle is 735.
    const Case cases[] = {{350, 10, 360}, {10, 350, 0}, {-170, 170, -180}, {90, 0, 45}, {720, 30, 735}};
    for (const Case& c : cases) {
        Node* node = add();
        node->setRotation(c.from);
        node->runAction(RotateTo::create(1, c.to));
        tick(3);
        EXPECT_EQ(node->getRotation(), c.halfway) << c.from << " to " << c.to;
        runOut(node);
        // The end is stored as it was asked for: a turn from 350 that climbs to 370 reads 10
        // afterwards.
        EXPECT_EQ(node->getRotation(), c.to) << c.from << " to " << c.to;
    }
}

TEST_F(MotionTest, ReversedEasedMovesEndWhereTheyBegan) {
    struct Case {
        const char* name;
        std::function<ActionInterval*(ActionInterval*)> ease;
    };
    const Case cases[] = {
        {"in, rate below 1", [](ActionInterval* a) { return EaseIn::create(a, 0.48f); }},
        {"in, rate 2", [](ActionInterval* a) { return EaseIn::create(a, 2); }},
        {"out", [](ActionInterval* a) { return EaseOut::create(a, 3); }},
        {"in-out", [](ActionInterval* a) { return EaseInOut::create(a, 2); }},
        {"exponential", [](ActionInterval* a) { return EaseExponentialOut::create(a); }},
        {"sine", [](ActionInterval* a) { return EaseSineInOut::create(a); }},
        {"back in", [](ActionInterval* a) { return EaseBackIn::create(a); }},
        {"back in-out", [](ActionInterval* a) { return EaseBackInOut::create(a); }},
        {"elastic", [](ActionInterval* a) { return EaseElasticOut::create(a); }},
        {"bounce", [](ActionInterval* a) { return EaseBounceIn::create(a); }},
    };
    for (const Case& c : cases) {
        Node* node = add({345, 210});
        ActionInterval* eased = c.ease(MoveBy::create(0.6f, {-300, 0}));
        // Reversed before either action has run, so the way back cannot depend on anything
        // recorded during the way there.
        ActionInterval* back = eased->reverse();
        ASSERT_NE(back, nullptr) << c.name;
        node->runAction(Sequence::create(eased, DelayTime::create(0.1f), back));
        // The first tick counts no time, so 40 ticks are 39 / 60 = 0.65 s, between the end of the
        // move at 0.6 s and the start of the way back at 0.7 s.
        tick(40, kFrame);  // in the pause between the two
        EXPECT_EQ(node->getPosition(), Vec2(45, 210)) << c.name;
        runOut(node, kFrame);
        EXPECT_EQ(node->getPosition(), Vec2(345, 210)) << c.name;
    }
}

TEST_F(MotionTest, ScaleSkewAndVerticalTurnsReachTheirEnds) {
    Node* node = add();
    node->setScale(2, 3);
    node->setSkewX(5);
    node->runAction(ScaleBy::create(1, 1.5f, 0.5f));
    // The delay lets the relative scale finish first, so this one starts from its result; the skew
    // below is set up the same way.
    node->runAction(Sequence::create(DelayTime::create(1), ScaleTo::create(0.5f, 0.7f)));
    node->runAction(SkewBy::create(1, 10, -20));
    node->runAction(Sequence::create(DelayTime::create(1), SkewTo::create(0.5f, 0, 180)));
    node->runAction(VerticalRotateBy::create(1, 180));
    tick(3);
    // Scaling by a factor multiplies the starting value: x goes from 2 to 3 and y from 3 to 1.5,
    // so their middles are 2.5 and 2.25.
    EXPECT_EQ(node->getScaleX(), 2.5f);
    EXPECT_EQ(node->getScaleY(), 2.25f);
    EXPECT_EQ(node->getVerticalRotation(), 90);
    // At 1 s the relative actions are complete. The ones behind the delays start in this tick but
    // have not changed anything yet.
    tick(2);
    EXPECT_EQ(node->getScaleX(), 3);
    EXPECT_EQ(node->getScaleY(), 1.5f);
    EXPECT_EQ(node->getSkewX(), 15);
    EXPECT_EQ(node->getSkewY(), -20);
    EXPECT_EQ(node->getVerticalRotation(), 180);
    runOut(node);
    EXPECT_EQ(node->getScaleX(), 0.7f);
    EXPECT_EQ(node->getScaleY(), 0.7f);
    EXPECT_EQ(node->getSkewX(), 0);
    EXPECT_EQ(node->getSkewY(), 180);
}

TEST_F(MotionTest, ACardFlipTurnsHalfWayAroundAndSwapsItsFaceAtTheMiddle) {
    constexpr float kFlip = 0.4f;
    Node* card = add();
    Node* face = Node::create();
    card->addChild(face);
    // Both parts run on the card, but the targeted one hides its child, timed for the moment when
    // the card has turned 90 degrees.
    card->runAction(Spawn::create(
        VerticalRotateBy::create(kFlip, 180),
        Sequence::create(DelayTime::create(kFlip / 2), TargetedAction::create(face, Hide::create()))));
    tick(1, 0.1f);
    // Only 0.1 s has been counted after two ticks; the third reaches 0.2 s, the middle of the
    // flip, and hides the face.
    tick(1, 0.1f);
    EXPECT_TRUE(face->isVisible());
    tick(1, 0.1f);
    EXPECT_FALSE(face->isVisible());
    runOut(card, 0.1f);
    EXPECT_EQ(card->getVerticalRotation(), 180);
    card->runAction(VerticalRotateTo::create(kFlip, 0));
    runOut(card, 0.1f);
    EXPECT_EQ(card->getVerticalRotation(), 0);
}

}  // namespace

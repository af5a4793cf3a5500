/*
 * Checks how RotateView turns under a finger and how it glides on after a fling. Touches go
 * through the real dispatcher, while time passes only when a test calls the view's update(), so
 * the duration of a touch is exact. A view as built cannot leave the upright position, so most
 * tests use RangedRotateView, which opens the range. Whether a touch turns the view also depends
 * on the static tutorial step, which the fixture sets to finished and puts back afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/ui/Button.h"
#include "support/RunningRoot.h"
#include "ui/common/RotateView.h"
#include "ui/common/Tutorial.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr eng::Size kHalf{400, 300};
// Half the height of a placed view, which covers y 100 to 400, so touches on this row land on it
// for any x from 168 to 968.
constexpr float kRowY = 250;

eng::Sprite* halfImage(eng::Size size = kHalf) {
    auto* sprite = eng::Sprite::create();
    sprite->setContentSize(size);
    return sprite;
}

/// The view with a rotation range of its own, to see it turn.
class RangedRotateView : public RotateView {
  public:
    // The limit is in degrees to either side. It is set after the init, so nothing the init writes
    // can replace it. The view comes back autoreleased: it has to be given a parent to stay alive.
    static RangedRotateView* create(float limit) {
        auto* view = new RangedRotateView();
        if (!view->initWithImages(halfImage(), halfImage())) {
            delete view;
            return nullptr;
        }
        view->m_fLowestRotation = -limit;
        view->m_fHighestRotation = limit;
        view->autorelease();
        return view;
    }
};

/// Views on a running root that hears real touches; the view's frames are run by hand.
class RotateViewTest : public eng::test::RunningRootTest {
  protected:
    void SetUp() override {
        RunningRootTest::SetUp();
        dispatcher().setSceneGraphRoot(root_);
        Tutorial::s_tutorialStep = Tutorial::kFinishedStep;
    }
    void TearDown() override {
        // Cleared before the base class tears down, so the dispatcher does not keep a root that is
        // going away.
        dispatcher().setSceneGraphRoot(nullptr);
        Tutorial::s_tutorialStep = Tutorial::kFirstStep;
        RunningRootTest::TearDown();
    }
    static eng::EventDispatcher& dispatcher() { return *eng::Director::getInstance()->getEventDispatcher(); }

    /// Puts the view on the root with its lower-left corner at (168, 100).
    template <class View>
    View* place(View* view) {
        // The anchor lies below the view, so the position does too: for a height of 300 and a
        // pivot of -1.5 the y is 100 - 450 = -350.
        view->setPosition(568, 100 + RotateView::kPivotY * view->getContentSize().height);
        root_->addChild(view);
        return view;
    }
    static void frames(RotateView* view, int count) {
        for (int i = 0; i < count; ++i) view->update(kFrame);
    }
    /// A finger down at x0, moved to x1 in `steps` even steps that last `seconds` in all, then lifted.
    static void drag(RotateView* view, float x0, float x1, int steps, float seconds) {
        dispatcher().dispatchTouchBegan({x0, kRowY});
        // Time passes before each move, so all of `seconds` has gone by when the finger lifts.
        // Distance over that time decides the fling.
        for (int i = 1; i <= steps; ++i) {
            view->update(seconds / static_cast<float>(steps));
            dispatcher().dispatchTouchMoved(
                {x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(steps), kRowY});
        }
        dispatcher().dispatchTouchEnded({x1, kRowY});
    }
    /// The degrees a finger moving from a to b turns the view: the angle it sweeps about the pivot point
    /// on the screen, times 50, negative to the left.
    static float sweep(const RotateView* view, eng::Vec2 a, eng::Vec2 b) {
        // With the pivot at (568, -450), a move from x 500 to 560 on row 250 sweeps about 0.0854
        // radians, which makes 4.27 degrees.
        const eng::Vec2 pivot{0.5f * eng::Director::getInstance()->getVisibleSize().width,
                              -1.5f * view->getContentSize().height};
        const float angle = std::fabs((pivot - a).angle() - (pivot - b).angle());
        return (a.x > b.x ? -angle : angle) * 50;
    }
};

TEST_F(RotateViewTest, PlacesTheHalvesSideBySideAboveItsPivot) {
    eng::Sprite* left = halfImage();
    eng::Sprite* right = halfImage({380, 300});
    RotateView* view = RotateView::create(left, right);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getContentSize(), (eng::Size{780, 300}));
    EXPECT_EQ(view->getAnchorPoint(), (eng::Vec2{0.5f, -1.5f}));
    EXPECT_EQ(left->getParent(), view);
    EXPECT_EQ(right->getParent(), view);
    // 140 below the middle; the right half 2 into the left one.
    EXPECT_EQ(left->getPosition(), (eng::Vec2{200, 10}));
    // The left half ends at 400; 2 of overlap and half of 380 put the right centre at 400 - 2 +
    // 190 = 588. For both halves y is 150 - 140 = 10.
    EXPECT_EQ(right->getPosition(), (eng::Vec2{588, 10}));
    EXPECT_TRUE(view->isRotateEnabled());
    EXPECT_EQ(view->getDirection(), RotateView::NONE);
    EXPECT_EQ(RotateView::create(nullptr, right), nullptr);
}

TEST_F(RotateViewTest, AsBuiltEveryTurnIsClampedBackUpright) {
    RotateView* view = place(RotateView::create(halfImage(), halfImage()));
    drag(view, 300, 700, 8, 0.2f);
    // The fling starts even though the range leaves no room to turn; 90 frames are 1.5 seconds,
    // enough for it to run out.
    EXPECT_TRUE(view->isTurning());
    frames(view, 90);
    EXPECT_EQ(view->getRotation(), 0);
}

TEST_F(RotateViewTest, ADragTurnsByTheAngleItSweepsAboutThePivotWithinTheRange) {
    struct Case {
        float x0, x1, limit;
        float expected;  // NAN: the swept angle
    };
    // The last two sweep far more than 2 degrees and must stop exactly at the limit on their side.
    for (const Case c :
         {Case{500, 560, 90, NAN}, Case{620, 540, 90, NAN}, Case{300, 900, 2, 2}, Case{900, 300, 2, -2}}) {
        SCOPED_TRACE(testing::Message() << c.x0 << " -> " << c.x1);
        RangedRotateView* view = place(RangedRotateView::create(c.limit));
        const float expected =
            std::isnan(c.expected) ? sweep(view, {c.x0, kRowY}, {c.x1, kRowY}) : c.expected;
        // One move, and a touch too short to fling.
        dispatcher().dispatchTouchBegan({c.x0, kRowY});
        dispatcher().dispatchTouchMoved({c.x1, kRowY});
        dispatcher().dispatchTouchEnded({c.x1, kRowY});
        EXPECT_NEAR(view->getRotation(), expected, 1e-3f);
        EXPECT_FALSE(view->isTurning());
        // Taken off the root, so the next case's touches reach only its own view.
        view->removeFromParent();
    }
}

TEST_F(RotateViewTest, AFlingGlidesOnAndSlowsToAStop) {
    struct Case {
        float dx, hold;
        RotateView::DIRECTION direction;
        float speed;
        int glideFrames;  // frames until start speed / 1000 seconds have passed
        float degrees;    // speed^2 / 2000 points, 50 points a degree
    };
    // 300 points in 0.1 seconds would be 3000 a second, but the speed is held to 1000: 60 frames,
    // 500 points, 10 degrees. The second case stays below that: 50 in 0.1 gives 500, so 30 frames,
    // 125 points and 2.5 degrees to the left.
    for (const Case c : {Case{300, 0.1f, RotateView::RIGHT, 1000, 60, 10},
                         Case{-50, 0.1f, RotateView::LEFT, 500, 30, -2.5f}}) {
        SCOPED_TRACE(c.dx);
        RangedRotateView* view = place(RangedRotateView::create(90));
        dispatcher().dispatchTouchBegan({500, kRowY});
        view->update(c.hold);
        dispatcher().dispatchTouchEnded({500 + c.dx, kRowY});
        EXPECT_TRUE(view->isTurning());
        EXPECT_EQ(view->getDirection(), c.direction);
        EXPECT_FLOAT_EQ(view->getStartSpeed(), c.speed);
        // The glide is measured from here, so any turn made by the touch itself does not count.
        const float released = view->getRotation();
        // One frame short of the end it still turns. Two more leave a frame to spare for rounding
        // in the summed frame times.
        frames(view, c.glideFrames - 1);
        EXPECT_TRUE(view->isTurning());
        frames(view, 2);
        EXPECT_FALSE(view->isTurning());
        EXPECT_NEAR(view->getRotation() - released, c.degrees, 0.01f);
        const float stopped = view->getRotation();
        frames(view, 10);
        EXPECT_EQ(view->getRotation(), stopped);
        view->removeFromParent();
    }
}

TEST_F(RotateViewTest, AShortTouchStartsNoFlingAndAPressDoesNotStopOne) {
    RangedRotateView* view = place(RangedRotateView::create(90));
    dispatcher().dispatchTouchBegan({500, kRowY});
    // Exactly the shortest time is still too short, even with 200 points covered.
    view->update(RotateView::kShortestFling);
    dispatcher().dispatchTouchEnded({700, kRowY});
    EXPECT_FALSE(view->isTurning());

    drag(view, 500, 700, 4, 0.2f);
    ASSERT_TRUE(view->isTurning());
    dispatcher().dispatchTouchBegan({600, kRowY});
    frames(view, 3);
    EXPECT_TRUE(view->isTurning());
    dispatcher().dispatchTouchEnded({600, kRowY});
}

TEST_F(RotateViewTest, SwitchedOffItDoesNotTurnUntilATouchAfterTheTutorial) {
    RangedRotateView* view = place(RangedRotateView::create(90));
    view->setRotateEnabled(false);
    Tutorial::s_tutorialStep = Tutorial::kLastStep;
    drag(view, 500, 700, 4, 0.2f);
    // A second of frames, so that a fling started by mistake would show as rotation.
    frames(view, 60);
    EXPECT_EQ(view->getRotation(), 0);
    EXPECT_FALSE(view->isRotateEnabled());

    Tutorial::s_tutorialStep = Tutorial::kFinishedStep;
    drag(view, 500, 700, 4, 0.2f);
    // Nobody called setRotateEnabled(true): the touch itself switched turning back on, and the
    // same drag turned the view.
    EXPECT_TRUE(view->isRotateEnabled());
    EXPECT_GT(view->getRotation(), 0);
}

TEST_F(RotateViewTest, ADragFromAButtonOnTheMapTurnsItAndTheButtonDoesNotClick) {
    RangedRotateView* view = place(RangedRotateView::create(90));
    auto* button = eng::ui::Button::create();
    button->setContentSize({120, 80});
    button->setPosition(400, 150);  // (568, 250) on the screen
    view->addChild(button);
    int clicks = 0;
    button->addClickEventListener([&clicks](eng::ui::Widget*) { ++clicks; });

    dispatcher().dispatchTouchBegan({568, kRowY});
    dispatcher().dispatchTouchEnded({568, kRowY});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(view->getRotation(), 0);

    dispatcher().dispatchTouchBegan({568, kRowY});
    dispatcher().dispatchTouchMoved({571, kRowY});  // within 5 points: the button keeps the touch
    EXPECT_EQ(view->getRotation(), 0);
    EXPECT_TRUE(button->isHighlighted());
    dispatcher().dispatchTouchMoved({600, kRowY});
    EXPECT_FALSE(button->isHighlighted());
    // Measured from 571, not from 568: the 3 points moved while the button held the touch are not
    // made up for later.
    EXPECT_NEAR(view->getRotation(), sweep(view, {571, kRowY}, {600, kRowY}), 1e-3f);
    dispatcher().dispatchTouchEnded({600, kRowY});
    EXPECT_EQ(clicks, 1);
}

}  // namespace

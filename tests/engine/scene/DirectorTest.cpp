/*
 * Steps the director frame by frame and checks the order in which one frame runs queued work,
 * actions, updates, timers, scene changes, drawing and the release pool. Probe scenes, actions and
 * callbacks write short notes to a shared journal, and the tests compare that journal with the
 * expected sequence, often clearing it first so that setup leaves no trace. Slides, pausing,
 * stopped animation and design resolutions are covered the same way or by reading the director's
 * state. The director is one shared instance, so tests that pause it, resize it or give it a
 * window put that back at the end.
 */
#include "Support.h"

#include <cmath>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/render/GLView.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Transition.h"
#include "engine/system/MainThreadQueue.h"

namespace {

using eng::Director;
using eng::Node;
using eng::Ref;
using scenetest::journal;
using scenetest::note;
using scenetest::ProbeScene;
using Strings = std::vector<std::string>;

/// An endless action that notes each of its ticks.
class NoteAction : public eng::Action {
  public:
    bool init() { return true; }
    void step(float) override { note("action"); }
    // Never done, so the action keeps ticking until something else stops it, and a missing note
    // means that the tick itself was withheld.
    [[nodiscard]] bool isDone() const override { return false; }
};

/// Notes its destruction, to see when the release pool drains.
class Mortal : public eng::Object {
  public:
    bool init() { return true; }
    ~Mortal() override { note("released"); }
};

/// The offscreen surface of the drawing tests, kept to the end of the program: tearing a GL context down
/// makes the driver drop bookkeeping that leak checkers then count against us.
eng::GLView* surface() {
    // Created on the first call and shared by later ones. If no context can be made the pointer
    // stays null, which the drawing tests check before they use it.
    static eng::GLView* const view = eng::GLView::createOffscreen(1136, 640).release();
    return view;
}

/// Owner of callbacks that belong to no node.
const int kOwner = 0;

class DirectorTest : public scenetest::SceneTest {
  protected:
    /// A node in a scene now shown, running an action and a timer that note their ticks.
    Node* busyNode() {
        auto* scene = eng::Scene::create();
        // Shown before the node is added, so the node joins a scene that is already running.
        show(scene);
        auto* node = Node::create();
        scene->addChild(node);
        node->runAction(eng::create<NoteAction>());
        node->schedule([](float) { note("timer"); }, "t");
        return node;
    }
};

TEST_F(DirectorTest, FrameRunsQueueActionsUpdatesTimersSceneChangeThenPool) {
    auto* first = ProbeScene::create("first");
    show(first);
    auto* node = scenetest::Probe::create("node");
    first->addChild(node);
    node->runAction(eng::create<NoteAction>());
    node->scheduleUpdate();
    node->schedule(
        [](float) {
            note("timer");
            // Asked for in the middle of the timer phase, yet the journal shows the old scene
            // leaving only after the timer's note: the change waits until the updates are over.
            Director::getInstance()->replaceScene(ProbeScene::create("second"));
        },
        0, "timer");
    // Only the address of kOwner matters: it is the key under which the callback is registered and
    // can later be unscheduled.
    director().getScheduler()->scheduleUpdate([](float) { note("update"); }, &kOwner, 0, false);
    eng::runOnEngineThread([] { note("queued"); });
    (void)eng::create<Mortal>();
    journal().clear();
    frames(1);
    // Each farewell step reaches the scene before its child, and the old scene is cleaned up
    // before the second one enters. The unheld Mortal is released last, because the pool drains
    // after the scene change.
    EXPECT_EQ(journal(), (Strings{"queued", "action", "update", "timer", "first.leaving", "node.leaving",
                                  "first.exit", "node.exit", "first.cleanup", "node.cleanup", "second.enter",
                                  "second.entered", "released"}));
    EXPECT_EQ(director().getRunningScene()->getName(), "second");
}

TEST_F(DirectorTest, ReplacementWaitsForTheEndOfTheUpdateAndFirstSceneHearsEntered) {
    auto* a = ProbeScene::create("a");
    director().runWithScene(a);
    // Running the first scene is deferred like a replacement: nothing is current until a frame has
    // passed.
    EXPECT_EQ(director().getRunningScene(), nullptr);
    frames(1);
    EXPECT_EQ(journal(), (Strings{"a.enter", "a.entered"}));
    journal().clear();

    eng::Scene* seenAfter = nullptr;
    director().getScheduler()->scheduleUpdate(
        [&](float) {
            // seenAfter doubles as the registration key and as a flag: it is set on the first
            // tick, so any later tick returns here and b is asked for only once.
            if (seenAfter)
                return;
            director().replaceScene(ProbeScene::create("b"));
            seenAfter = director().getRunningScene();
        },
        &seenAfter, 0, false);
    director().getScheduler()->scheduleUpdate([&](float) { note("later update"); }, &kOwner, 0, false);
    frames(1);
    // The old scene was still current straight after the request, and the callback registered
    // later still ran in that frame, before a began to leave.
    EXPECT_EQ(seenAfter, a);
    EXPECT_EQ(journal(),
              (Strings{"later update", "a.leaving", "a.exit", "a.cleanup", "b.enter", "b.entered"}));
}

TEST_F(DirectorTest, PauseStopsUpdatesAndActionsButNotQueueOrInput) {
    Node* node = busyNode();
    auto* listener = eng::EventListenerKeyboard::create();
    listener->onKeyReleased = [](eng::KeyCode, eng::Event*) { note("key"); };
    director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    frames(1);
    journal().clear();

    director().pause();
    eng::runOnEngineThread([] { note("queued"); });
    frames(2);
    director().getEventDispatcher()->dispatchKey(eng::KeyCode::Back, false);
    // Two paused frames give one queued note, since the queue runs each piece of work once. The
    // key arrives because dispatching input doesn't depend on the pause.
    EXPECT_EQ(journal(), (Strings{"queued", "key"}));

    director().resume();
    journal().clear();
    frames(1);
    EXPECT_EQ(journal(), (Strings{"action", "timer"}));
    // Resuming restarts the clock: the first step is the fixed small one, not the time spent
    // paused.
    EXPECT_FLOAT_EQ(director().getDeltaTime(), Director::kFirstFrameStep);
}

TEST_F(DirectorTest, StoppedAnimationRunsNothingAndStepsAreCappedAndTinyAfter) {
    show(eng::Scene::create());
    director().getScheduler()->scheduleUpdate([](float) { note("update"); }, &kOwner, 0, false);
    director().stopAnimation();
    eng::runOnEngineThread([] { note("queued"); });
    auto frame = director().getTotalFrames();
    frames(3);
    // Unlike a pause, stopped animation also holds back the queue: the queued note appears only
    // once animation has started again.
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(director().getTotalFrames(), frame);

    director().startAnimation();
    // Both long frames claim 5 seconds. The first after a start takes kFirstFrameStep whatever the
    // elapsed time, the second is cut to kMaxFrameStep, and an ordinary frame passes through
    // unchanged.
    frames(1, 5.0f);
    EXPECT_EQ(journal(), (Strings{"queued", "update"}));
    EXPECT_FLOAT_EQ(director().getDeltaTime(), Director::kFirstFrameStep);
    frames(1, 5.0f);
    EXPECT_FLOAT_EQ(director().getDeltaTime(), Director::kMaxFrameStep);
    frames(1, kFrame);
    EXPECT_FLOAT_EQ(director().getDeltaTime(), kFrame);
}

TEST_F(DirectorTest, TimeScaleOutlivesScenesAndCoversActionsAndTimers) {
    show(eng::Scene::create());
    director().getScheduler()->setTimeScale(1.5f);
    show(eng::Scene::create());
    EXPECT_EQ(director().getScheduler()->getTimeScale(), 1.5f);
    float seen = 0;
    director().getRunningScene()->schedule([&](float dt) { seen = dt; }, "t");
    frames(2);
    // The scale belongs to the scheduler, not to a scene, so a timer in the second scene gets 1.5
    // times the frame's time.
    EXPECT_FLOAT_EQ(seen, 1.5f * kFrame);
}

TEST_F(DirectorTest, SlideKeepsBothScenesLiveWithoutInputNewEntersFirstOldExitsLast) {
    auto* old = ProbeScene::create("old");
    show(old);
    int oldTicks = 0;
    old->schedule([&](float) { ++oldTicks; }, "t");
    auto* listener = eng::EventListenerKeyboard::create();
    listener->onKeyReleased = [](eng::KeyCode, eng::Event*) { note("key"); };
    director().getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    journal().clear();

    // A weak reference keeps nothing alive, so finding the scene still there later shows that the
    // slide itself holds it.
    eng::WeakRef<ProbeScene> incoming = ProbeScene::create("new");
    director().replaceScene(eng::TransitionSlideInR::create(0.4f, incoming.get()));
    frames(1);
    EXPECT_EQ(journal(), (Strings{"old.leaving", "new.enter"}));
    ASSERT_TRUE(incoming);
    // The new scene starts one full screen width to the right and has entered, but it hears
    // entered only when the slide is over.
    EXPECT_FLOAT_EQ(incoming->getPositionX(), director().getWinSize().width);
    // Input is off during a slide. This key must leave no note, which the journal size of 2
    // confirms below.
    director().getEventDispatcher()->dispatchKey(eng::KeyCode::Back, false);

    frames(12);  // 0.2 s of 0.4: decelerating, so past the middle
    EXPECT_GT(director().getWinSize().width / 2, incoming->getPositionX());
    EXPECT_GT(incoming->getPositionX(), 0);
    EXPECT_EQ(journal().size(), 2u);
    EXPECT_GT(oldTicks, 10);

    // Together with the 12 frames before, 25 frames pass, just over the 0.4 seconds of the slide.
    frames(13);
    EXPECT_EQ(journal(), (Strings{"old.leaving", "new.enter", "old.exit", "new.entered", "old.cleanup"}));
    EXPECT_EQ(director().getRunningScene(), incoming.get());
    EXPECT_EQ(incoming->getPositionX(), 0);
    director().getEventDispatcher()->dispatchKey(eng::KeyCode::Back, false);
    EXPECT_EQ(journal().back(), "key");
}

TEST_F(DirectorTest, SlideCompletesWhileTheDirectorIsPausedAndStillFreezesTheOldScene) {
    auto* old = ProbeScene::create("old");
    show(old);
    int oldTicks = 0;
    old->schedule([&](float) { ++oldTicks; }, "t");
    eng::WeakRef<ProbeScene> incoming = ProbeScene::create("new");
    director().replaceScene(eng::TransitionSlideInR::create(0.4f, incoming.get()));
    frames(1);
    director().pause();
    // Drops the ticks counted before the pause, so that 0 below speaks for the paused frames
    // alone. Those 30 frames outlast the 0.4 second slide.
    oldTicks = 0;
    frames(30);
    EXPECT_EQ(oldTicks, 0);
    ASSERT_TRUE(incoming);
    EXPECT_EQ(director().getRunningScene(), incoming.get());
    EXPECT_EQ(incoming->getPositionX(), 0);
    EXPECT_TRUE(director().getEventDispatcher()->isInputEnabled());
    director().resume();
}

TEST_F(DirectorTest, ReplacementAskedForInTheFrameASlideEndsIsNotLost) {
    show(ProbeScene::create("a"));
    // With no duration the slide starts in the first frame and ends in the next, which is the
    // frame the callback below aims at.
    director().replaceScene(eng::TransitionSlideInR::create(0, ProbeScene::create("b")));
    frames(1);
    // Runs before the default priority, in the frame where the slide ends.
    director().getScheduler()->scheduleUpdate(
        [](float) {
            director().replaceScene(ProbeScene::create("c"));
            // Unscheduling from inside its own callback makes this a single request. A second one
            // would replace c with another c and hide a lost first request.
            director().getScheduler()->unscheduleUpdate(&kOwner);
        },
        &kOwner, eng::Scheduler::kPriorityDefault - 1, false);
    frames(1);
    ASSERT_NE(director().getRunningScene(), nullptr);
    EXPECT_EQ(director().getRunningScene()->getName(), "c");
}

TEST_F(DirectorTest, ReplacingDuringASlideFinishesItFirst) {
    show(ProbeScene::create("a"));
    director().replaceScene(eng::TransitionSlideInR::create(1.0f, ProbeScene::create("b")));
    frames(2);
    director().replaceScene(ProbeScene::create("c"));
    frames(1);
    // The unfinished slide is completed at once: a exits, b hears entered and a is cleaned up.
    // Only then does b leave, so b gets its full set of calls in order although it was on its way
    // in for just two frames.
    EXPECT_EQ(journal(), (Strings{"a.enter", "a.entered", "a.leaving", "b.enter", "a.exit", "b.entered",
                                  "a.cleanup", "b.leaving", "b.exit", "b.cleanup", "c.enter", "c.entered"}));
    EXPECT_TRUE(director().getEventDispatcher()->isInputEnabled());
}

// The visible size is in design units. The viewport is in window pixels with its origin at the
// bottom left.
struct ResolutionCase {
    eng::Size frame;
    eng::Size design;
    eng::ResolutionPolicy policy;
    eng::Size visible;
    eng::Rect viewport;
};

TEST_F(DirectorTest, DesignResolutionPolicies) {
    using P = eng::ResolutionPolicy;
    // FixedHeight scales by height: 1080 / 640 = 1.6875, so 1920 pixels show about 1137.8 units.
    // ShowAll takes the smaller scale and centres the rest: 1024 / 960 is below 768 / 640, so the
    // picture is 682.67 high with bars of (768 - 682.67) / 2 = 42.67. For 1920 x 640 the scale is
    // 1, leaving 480 at each side.
    const ResolutionCase cases[] = {
        {{1136, 640}, {1136, 640}, P::FixedHeight, {1136, 640}, {0, 0, 1136, 640}},
        {{1920, 1080}, {1136, 640}, P::FixedHeight, {1920 / 1.6875f, 640}, {0, 0, 1920, 1080}},
        {{2560, 1280}, {1136, 640}, P::FixedHeight, {1280, 640}, {0, 0, 2560, 1280}},
        {{1024, 768}, {960, 640}, P::ShowAll, {960, 640}, {0, 42.0f + 2 / 3.0f, 1024, 682.0f + 2 / 3.0f}},
        {{1920, 640}, {960, 640}, P::ShowAll, {960, 640}, {480, 0, 960, 640}},
    };
    for (const auto& c : cases) {
        director().setFrameSize(c.frame);
        director().setDesignResolutionSize(c.design.width, c.design.height, c.policy);
        EXPECT_FLOAT_EQ(director().getVisibleSize().width, c.visible.width) << c.frame.width;
        EXPECT_FLOAT_EQ(director().getVisibleSize().height, c.visible.height) << c.frame.width;
        eng::Rect vp = director().getViewportInPixels();
        EXPECT_NEAR(vp.origin.x, c.viewport.origin.x, 1e-3) << c.frame.width;
        EXPECT_NEAR(vp.origin.y, c.viewport.origin.y, 1e-3) << c.frame.width;
        EXPECT_NEAR(vp.size.width, c.viewport.size.width, 1e-3) << c.frame.width;
        // The window's corners are the world's corners (inside the letterbox).
        eng::Vec2 topLeft = director().convertToPoints({vp.origin.x, c.frame.height - vp.getMaxY()});
        EXPECT_NEAR(topLeft.x, 0, 1e-3);
        EXPECT_NEAR(topLeft.y, c.visible.height, 1e-3);
        // Window points count y from the top and the viewport from the bottom, hence the
        // subtraction. In the 1024 x 768 case, y = 768 - 42.67 = 725.33 must map to world y 0.
        eng::Vec2 bottomRight = director().convertToPoints({vp.getMaxX(), c.frame.height - vp.origin.y});
        EXPECT_NEAR(bottomRight.x, c.visible.width, 1e-2);
        EXPECT_NEAR(bottomRight.y, 0, 1e-3);
    }
    director().setFrameSize({1136, 640});
    director().setDesignResolutionSize(1136, 640, P::FixedHeight);
}

TEST_F(DirectorTest, LayersAndScenesCoverTheScreenPlacedByCornerScaledAboutCentre) {
    director().setFrameSize({1136, 640});
    director().setDesignResolutionSize(1136, 640, eng::ResolutionPolicy::FixedHeight);
    auto* layer = eng::Layer::create();
    EXPECT_EQ(layer->getContentSize(), (eng::Size{1136, 640}));
    layer->setPosition(10, 20);
    EXPECT_EQ(layer->getBoundingBox(), (eng::Rect{10, 20, 1136, 640}));
    layer->setScale(0.5f);
    // Scaling leaves the layer's centre in place, so (568, 320) only moves by the position (10,
    // 20), to (578, 340). Scaled about the corner it would land at (294, 180).
    eng::Vec2 centre = layer->convertToWorldSpace({568, 320});
    EXPECT_NEAR(centre.x, 578, 1e-3);
    EXPECT_NEAR(centre.y, 340, 1e-3);
}

}  // namespace

namespace {

/// Notes each time it is drawn, with the x of its world origin.
class DrawProbe : public eng::Node {
  public:
    bool init() override { return Node::init(); }
    void draw(eng::Renderer&, const glm::mat4& transform, std::uint32_t) override {
        // Column 3 of the matrix holds the translation, so this is the world x, cut to a whole
        // number.
        note("draw " + std::to_string(static_cast<int>(transform[3][0])));
    }
};

TEST_F(DirectorTest, DrawsTheRunningSceneOnlyWhenAWindowIsSet) {
    eng::GLView* view = surface();
    ASSERT_NE(view, nullptr) << "no GLES 2 context";
    auto* scene = eng::Scene::create();
    auto* probe = eng::create<DrawProbe>();
    probe->setPosition(30, 0);
    scene->addChild(probe);
    show(scene);
    EXPECT_TRUE(journal().empty());  // no window: drawing skipped

    // Deliberately not the size of the surface, so that reading 1136 x 640 afterwards proves it
    // came from the window.
    director().setFrameSize({960, 640});
    director().setOpenGLView(view);
    EXPECT_EQ(director().getFrameSize(), (eng::Size{1136, 640})) << "read from the window";
    EXPECT_EQ(director().getRenderer(), &view->getRenderer());
    frames(1);
    EXPECT_EQ(journal(), (Strings{"draw 30"}));
    probe->setVisible(false);
    frames(1);
    // Still just the earlier note: a hidden node isn't drawn.
    EXPECT_EQ(journal().size(), 1u);
    director().setOpenGLView(nullptr);
    EXPECT_EQ(director().getRenderer(), nullptr);
    director().setFrameSize({1136, 640});
}

TEST_F(DirectorTest, PausedNodeKeepsItsTimersAndActionsUntilResumed) {
    Node* node = busyNode();
    frames(1);
    node->pause();
    journal().clear();
    frames(2);
    EXPECT_TRUE(journal().empty());
    // Pausing a node suspends its action without removing it, so resuming needs no new
    // registration.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->resume();
    frames(1);
    EXPECT_EQ(journal(), (Strings{"action", "timer"}));
}

}  // namespace

namespace {

TEST_F(DirectorTest, SlideDrawsTheOldSceneThenTheNewOneThenWhatWasAddedToIt) {
    eng::GLView* view = surface();
    ASSERT_NE(view, nullptr) << "no GLES 2 context";
    auto* old = eng::Scene::create();
    auto* oldProbe = eng::create<DrawProbe>();
    old->addChild(oldProbe);
    show(old);
    auto* incoming = eng::Scene::create();
    incoming->addChild(eng::create<DrawProbe>());
    director().replaceScene(eng::TransitionSlideInR::create(0.4f, incoming));
    // The slide begins with no window set, so nothing is drawn until the view is attached below.
    frames(1);
    auto* overlay = eng::create<DrawProbe>();
    overlay->setPosition(7, 0);
    // During a slide the running scene is the transition, not the incoming scene. The overlay is
    // therefore drawn at its own x of 7 instead of travelling with the new scene.
    director().getRunningScene()->addChild(overlay);
    director().setOpenGLView(view);
    journal().clear();
    frames(1);
    director().setOpenGLView(nullptr);
    ASSERT_EQ(journal().size(), 3u);
    EXPECT_EQ(journal()[0], "draw 0");
    // Skips the five characters of "draw " to read the x. After two frames of a 0.4 second slide
    // most of the 1136 units are still to go.
    EXPECT_GT(std::stoi(journal()[1].substr(5)), 500);  // still mostly off to the right
    EXPECT_EQ(journal()[2], "draw 7");
}

}  // namespace

/*
 * Checks when nodes enter, exit, get cleaned up and die, and what becomes of their timers, actions
 * and listeners at those points. Probe nodes write their life-cycle calls to the shared journal, a
 * Ref holds a node, and a WeakRef shows whether it is still alive without holding it. Running a
 * frame also releases objects that were created but are held by nobody. Several tests remove a
 * node from inside its own callback, where it must survive the call, and look for its death after
 * the next frames.
 */
#include "Support.h"

#include "engine/actions/Action.h"

#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scheduler.h"

namespace {

using eng::Node;
using eng::Ref;
using scenetest::journal;
using scenetest::note;
using scenetest::Probe;
using Strings = std::vector<std::string>;

class Lifetime : public scenetest::SceneTest {};

TEST_F(Lifetime, AddToRunningParentEntersInsideTheAddOtherwiseWaits) {
    auto* scene = scenetest::ProbeScene::create("scene");
    auto* early = Probe::create("early");
    // The scene is not shown yet, so adding only links the two. The child enters together with the
    // scene.
    scene->addChild(early);
    EXPECT_FALSE(early->isRunning());
    show(scene);
    EXPECT_TRUE(early->isRunning());
    journal().clear();

    auto* late = Probe::create("late");
    late->addChild(Probe::create("grandchild"));
    // The grandchild is already attached, so this one call takes the whole subtree in: first enter
    // for both, then entered for both, with the child noted ahead of its parent.
    scene->addChild(late);
    // The scene's transition finished before, so the late child also hears that.
    EXPECT_EQ(journal(), (Strings{"grandchild.enter", "late.enter", "grandchild.entered", "late.entered"}));
}

// A child added from inside its parent's enter, before or after the base call, enters exactly once.
class AddsInEnter : public Probe {
  public:
    // True leaves entering the new child to the base call, false leaves it to addChild on a node
    // that has already entered. If both did it, the child would enter twice.
    bool before = false;
    void onEnter() override {
        if (before)
            addChild(Probe::create("added"));
        Probe::onEnter();
        if (!before)
            addChild(Probe::create("added"));
    }
};

TEST_F(Lifetime, ChildAddedDuringParentsEnterEntersOnce) {
    for (bool before : {true, false}) {
        // Starts each round afresh. Otherwise the second round would also count the first one's
        // "added.enter".
        reset();
        auto* parent = eng::create<AddsInEnter>();
        parent->setName("parent");
        parent->before = before;
        auto* scene = eng::Scene::create();
        scene->addChild(parent);
        show(scene);
        EXPECT_EQ(std::count(journal().begin(), journal().end(), "added.enter"), 1) << "before=" << before;
        EXPECT_TRUE(parent->getChildByName("added")->isRunning());
    }
}

TEST_F(Lifetime, RemovalSendsLeavingThenExitThroughSubtreeThenCleanup) {
    auto* scene = eng::Scene::create();
    // Held, because the checks after the removal still look at the node.
    Ref<Probe> parent = Probe::create("parent");
    parent->addChild(Probe::create("child"));
    scene->addChild(parent);
    show(scene);
    journal().clear();

    parent->removeFromParentAndCleanup(true);
    // Three full passes over the subtree, each with the parent first, the reverse of entering. No
    // node is cleaned up before all have exited.
    EXPECT_EQ(journal(), (Strings{"parent.leaving", "child.leaving", "parent.exit", "child.exit",
                                  "parent.cleanup", "child.cleanup"}));
    EXPECT_FALSE(parent->isRunning());
    // Clean-up does not take the subtree apart, so the child is still found under its removed
    // parent.
    EXPECT_FALSE(parent->getChildren()[0]->isRunning());
    EXPECT_EQ(parent->getParent(), nullptr);
}

TEST_F(Lifetime, RemovingAParentlessOrForeignNodeDoesNothing) {
    auto* loose = Probe::create("loose");
    loose->removeFromParent();
    auto* parent = Node::create();
    auto* other = Node::create();
    auto* child = Probe::create("child");
    other->addChild(child);
    // Not this node's child, so the real parent must keep it.
    parent->removeChild(child);
    EXPECT_EQ(child->getParent(), other);
    EXPECT_TRUE(journal().empty());
}

TEST_F(Lifetime, NewNodesLiveToTheEndOfTheFrameUnlessHeld) {
    eng::WeakRef<Node> loose = Node::create();
    Ref<Node> held = Node::create();
    eng::WeakRef<Node> child = Node::create();
    // From here the parent holds the child, which is why it survives the frame that ends `loose`.
    held->addChild(child.get());
    frames(1);
    EXPECT_EQ(loose.get(), nullptr);
    EXPECT_NE(child.get(), nullptr);
    // The frame has already dropped the pool's hold, so this is the last one. Parent and child die
    // at once, without another frame.
    held.reset();
    EXPECT_EQ(child.get(), nullptr);
}

TEST_F(Lifetime, DyingParentClearsChildrensParentLink) {
    Ref<Node> child = Node::create();
    {
        Ref<Node> parent = Node::create();
        parent->addChild(child);
        // Lets the pool release the parent, so that the Ref in this block is its last owner and it
        // really dies at the closing brace.
        frames(1);
    }
    EXPECT_EQ(child->getParent(), nullptr);
}

// A node removing itself, or its parent, from its own timer: it outlives the call, and nothing runs after.
TEST_F(Lifetime, NodeRemovesItselfOrAncestorFromItsTimer) {
    auto* scene = eng::Scene::create();
    show(scene);
    eng::WeakRef<Node> parent = Node::create();
    eng::WeakRef<Node> child = Node::create();
    scene->addChild(parent.get());
    parent->addChild(child.get());
    int calls = 0;
    child->schedule(
        [&, self = child.get()](float) {
            ++calls;
            // Takes the parent out of the scene, not the child out of the parent, so the child's
            // own parent link still works two lines below.
            self->getParent()->removeFromParent();
            EXPECT_FALSE(self->isRunning());
            EXPECT_EQ(self->getParent()->getParent(), nullptr);  // still alive, inside the call
        },
        0, "remove");
    // The extra frames give a timer that outlived the removal the chance to fire again, which
    // would push `calls` above 1.
    frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(parent.get(), nullptr);
    EXPECT_EQ(child.get(), nullptr);
}

/// Removes the node it runs on (with clean-up, which stops this very action) on its first tick.
class RemoveTarget : public eng::Action {
  public:
    bool init() { return true; }
    void step(float) override {
        ++ticks;
        getTarget()->removeFromParent();
        // The target must stay reachable until the step returns, even though the removal has just
        // stopped this action.
        EXPECT_NE(getTarget(), nullptr);
    }
    // Never finishes by itself, so a tick count of 1 after three frames can only come from the
    // removal.
    [[nodiscard]] bool isDone() const override { return false; }
    int ticks = 0;
};

TEST_F(Lifetime, NodeRemovesItselfFromItsAction) {
    auto* scene = eng::Scene::create();
    show(scene);
    eng::WeakRef<Node> node = Node::create();
    scene->addChild(node.get());
    // Held by the test, so the tick count can be read after the node and its hold on the action
    // are gone.
    Ref<RemoveTarget> action = eng::create<RemoveTarget>();
    node->runAction(action);
    frames(3);
    EXPECT_EQ(action->ticks, 1);
    EXPECT_EQ(node.get(), nullptr);
}

TEST_F(Lifetime, NodeRemovesItselfFromItsTouchHandler) {
    auto* scene = eng::Scene::create();
    show(scene);
    eng::WeakRef<Node> button = Node::create();
    scene->addChild(button.get());
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](eng::Touch*, eng::Event*) {
        button->removeFromParent();
        EXPECT_NE(button.get(), nullptr);
        // Claims the touch although the node has just left, so the release that follows has to
        // cope with a claimant outside the tree.
        return true;
    };
    director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, button.get());
    director().getEventDispatcher()->dispatchTouchBegan({1, 1});
    director().getEventDispatcher()->dispatchTouchEnded({1, 1});
    frames(1);
    EXPECT_EQ(button.get(), nullptr);
}

TEST_F(Lifetime, SchedulesGivenBeforeEnterStartWhenItEntersAndHiddenNodesRunThem) {
    Ref<Node> node = Node::create();
    node->setVisible(false);
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, "tick");
    // Outside a running scene the schedule is kept but does not tick.
    frames(3);
    EXPECT_EQ(ticks, 0);
    auto* scene = eng::Scene::create();
    scene->addChild(node);
    show(scene);  // the scene enters after that frame's update
    EXPECT_EQ(ticks, 0);
    frames(1);
    EXPECT_EQ(ticks, 1);
}

TEST_F(Lifetime, RemovalWithCleanupStopsSchedulesWithoutKeepsThemAsleep) {
    auto* scene = eng::Scene::create();
    show(scene);
    Ref<Node> kept = Node::create();
    Ref<Node> cleaned = Node::create();
    int keptTicks = 0, cleanedTicks = 0;
    // The handler copies the pointer to its node's counter, so each timer keeps counting into its
    // own variable after the loop has moved on.
    for (auto& [node, ticks] : {std::pair{kept.get(), &keptTicks}, std::pair{cleaned.get(), &cleanedTicks}}) {
        scene->addChild(node);
        node->schedule([ticks](float) { ++*ticks; }, "tick");
    }
    frames(1);
    // Without clean-up the timer only sleeps: one tick before, none in the two frames outside, and
    // a second after the node is added again.
    kept->removeFromParentAndCleanup(false);
    cleaned->removeFromParentAndCleanup(true);
    frames(2);
    EXPECT_EQ(keptTicks, 1);
    EXPECT_EQ(cleanedTicks, 1);
    scene->addChild(kept);
    scene->addChild(cleaned);
    frames(1);
    EXPECT_EQ(keptTicks, 2);
    EXPECT_EQ(cleanedTicks, 1);
    // Entering again does not bring back a schedule that clean-up removed. The node would have to
    // schedule it anew.
    EXPECT_FALSE(cleaned->isScheduled("tick"));
}

TEST_F(Lifetime, HeldNodeKeepsListenersAsleepUntilItEntersAgain) {
    auto* scene = eng::Scene::create();
    show(scene);
    Ref<Node> held = Node::create();
    scene->addChild(held);
    int began = 0;
    auto* listener = eng::EventListenerTouchOneByOne::create();
    // The comma expression counts the call and returns true, so the touch is claimed.
    listener->onTouchBegan = [&](eng::Touch*, eng::Event*) { return ++began, true; };
    auto* dispatcher = director().getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(listener, held);
    auto tap = [&] {
        dispatcher->dispatchTouchBegan({5, 5});
        dispatcher->dispatchTouchEnded({5, 5});
    };
    tap();
    // Clean-up ends timers but not listeners. The listener stays registered and silent until its
    // node is back, so the three taps count 1, 1 and 2.
    held->removeFromParentAndCleanup(true);
    tap();
    EXPECT_EQ(began, 1);
    EXPECT_TRUE(listener->isRegistered());
    scene->addChild(held);
    tap();
    EXPECT_EQ(began, 2);
}

TEST_F(Lifetime, DestroyedNodeTakesItsListenersAndTimersAlong) {
    auto* scene = eng::Scene::create();
    show(scene);
    eng::WeakRef<Node> node = Node::create();
    scene->addChild(node.get());
    // Held by the test, so it can still be asked whether it is registered after the node is gone.
    Ref<eng::EventListenerKeyboard> listener = eng::EventListenerKeyboard::create();
    int keys = 0, ticks = 0;
    listener->onKeyReleased = [&](eng::KeyCode, eng::Event*) { ++keys; };
    director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node.get());
    node->schedule([&](float) { ++ticks; }, "tick");
    // Removed before any frame has run, so the timer never gets a tick. The following frames then
    // let the node die.
    node->removeFromParent();
    frames(2);
    ASSERT_EQ(node.get(), nullptr);
    director().getEventDispatcher()->dispatchKey(eng::KeyCode::Back, false);
    EXPECT_FALSE(listener->isRegistered());
    EXPECT_EQ(keys, 0);
    EXPECT_EQ(ticks, 0);
}

}  // namespace

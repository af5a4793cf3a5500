/*
 * Feeds touches, keys, text and named events straight into the event dispatcher and compares the
 * order of handler calls, kept in a shared journal, with an expected list. The fixture shows a
 * scene before the test body runs, so nodes attached to it enter at once and their listeners are
 * awake. Its touch listeners note "name.call" in the journal and, on an end or a cancel, also
 * append the touch's locations to a static list. Both pile up within a test, so an expected result
 * covers everything since the last clear.
 */
#include "Support.h"

#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Transition.h"

namespace {

using eng::EventDispatcher;
using eng::EventListenerTouchOneByOne;
using eng::Node;
using eng::Ref;
using eng::Touch;
using eng::Vec2;
using scenetest::journal;
using scenetest::note;
using Strings = std::vector<std::string>;

/// How a test listener answers `onTouchBegan`.
enum class Answer { Decline, Claim, Swallow };

class Events : public scenetest::SceneTest {
  protected:
    // The base set-up has to come first, as showing the scene relies on the director it prepares.
    void SetUp() override {
        SceneTest::SetUp();
        scene = eng::Scene::create();
        show(scene);
    }
    EventDispatcher& dispatcher() { return *director().getEventDispatcher(); }

    /// A listener named `name` on `node` (fixed `priority` when node is null) that notes every call.
    EventListenerTouchOneByOne* touchListener(const std::string& name, Node* node, Answer answer,
                                              int priority = 0) {
        auto* l = EventListenerTouchOneByOne::create();
        // Swallowing is a setting of the listener, while claiming is the return value of began.
        // Swallow therefore sets both: the flag here, and true below, since only Decline returns
        // false.
        l->setSwallowTouches(answer == Answer::Swallow);
        // The handlers copy `name` and `answer`, because they run long after this call has
        // returned and the referenced string may be gone by then.
        l->onTouchBegan = [name, answer](Touch*, eng::Event*) {
            note(name + ".began");
            return answer != Answer::Decline;
        };
        l->onTouchMoved = [name](Touch*, eng::Event*) { note(name + ".moved"); };
        l->onTouchEnded = [name](Touch* t, eng::Event*) {
            note(name + ".ended");
            ends.push_back({t->getStartLocation(), t->getPreviousLocation(), t->getLocation()});
        };
        // A cancel stores its locations in the same list as an end, so a test reads both in order
        // of arrival and tells them apart by the journal.
        l->onTouchCancelled = [name](Touch* t, eng::Event*) {
            note(name + ".cancelled");
            ends.push_back({t->getStartLocation(), t->getPreviousLocation(), t->getLocation()});
        };
        // With a node, the place in the drawing order decides the turn and `priority` is ignored.
        if (node)
            dispatcher().addEventListenerWithSceneGraphPriority(l, node);
        else
            dispatcher().addEventListenerWithFixedPriority(l, priority);
        return l;
    }
    Node* child(Node* parent, const std::string& name, int z = 0) {
        auto* node = Node::create();
        node->setName(name);
        parent->addChild(node, z);
        return node;
    }
    // Begins and ends a touch at one point without a move. Listeners that declined the begin note
    // nothing for the end.
    void tap(Vec2 at = {10, 10}) {
        dispatcher().dispatchTouchBegan(at);
        dispatcher().dispatchTouchEnded(at);
    }

    eng::Scene* scene = nullptr;
    struct Locations {
        Vec2 start, previous, current;
    };
    // Static, so that the handlers can reach it without capturing the fixture. It therefore
    // outlives a single test, and a test that reads it must clear it first.
    static inline std::vector<Locations> ends;
};

// Negative fixed priorities hear first in rising order, then the scene graph from the topmost node
// down, then positive ones: -5, -1, nodes, 5.
TEST_F(Events, TouchesGoInReverseOfDrawingBetweenFixedPriorities) {
    Node* a = child(scene, "a");
    Node* b = child(scene, "b");
    Node* behind = child(scene, "behind", -1);
    // A z-order counts only within one parent. At -5 this node is drawn beneath b yet still above
    // all of a's subtree, and overA at 3 stays below b.
    Node* underB = child(b, "underB", -5);
    Node* overA = child(a, "overA", 3);
    // Everyone declines, so the touch travels the whole way and the journal shows the full order.
    for (Node* n : {a, b, behind, underB, overA}) touchListener(n->getName(), n, Answer::Decline);
    // Registered out of order, so the expected sequence can come only from the priorities and not
    // from the order of adding.
    touchListener("last", nullptr, Answer::Decline, 5);
    touchListener("first", nullptr, Answer::Decline, -5);
    touchListener("second", nullptr, Answer::Decline, -1);
    tap();
    // Drawn: behind, a, overA, underB, b.
    EXPECT_EQ(journal(), (Strings{"first.began", "second.began", "b.began", "underB.began", "overA.began",
                                  "a.began", "behind.began", "last.began"}));
}

TEST_F(Events, ZOrderChangeReordersTouches) {
    Node* a = child(scene, "a");
    Node* b = child(scene, "b");
    touchListener("a", a, Answer::Decline);
    touchListener("b", b, Answer::Decline);
    // With equal z the later sibling b would hear first. The change comes after both listeners are
    // registered, so the dispatcher has to notice it and sort again.
    a->setLocalZOrder(1);
    tap();
    EXPECT_EQ(journal(), (Strings{"a.began", "b.began"}));
}

// Siblings added later lie on top, so the touch meets decliner, claimer and swallower in turn and
// stops there. The bottom listener would claim it but is not asked.
TEST_F(Events, DeclinePassesOnClaimWithoutSwallowPassesOnAndGetsItsEndSwallowStops) {
    Node* bottom = child(scene, "bottom");
    Node* swallower = child(scene, "swallower");
    Node* claimer = child(scene, "claimer");
    Node* decliner = child(scene, "decliner");
    touchListener("bottom", bottom, Answer::Claim);
    touchListener("swallower", swallower, Answer::Swallow);
    touchListener("claimer", claimer, Answer::Claim);
    touchListener("decliner", decliner, Answer::Decline);
    ends.clear();
    dispatcher().dispatchTouchBegan({1, 2});
    dispatcher().dispatchTouchMoved({3, 4});
    dispatcher().dispatchTouchEnded({5, 6});
    EXPECT_EQ(journal(), (Strings{"decliner.began", "claimer.began", "swallower.began", "claimer.moved",
                                  "swallower.moved", "claimer.ended", "swallower.ended"}));
    // One entry each for claimer and swallower, the two that claimed. The decliner gets neither
    // moves nor an end.
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0].start, (Vec2{1, 2}));
    // The start stays where the touch began, while previous is the point of the last move: began
    // at 1,2, moved to 3,4, released at 5,6.
    EXPECT_EQ(ends[0].previous, (Vec2{3, 4}));
    EXPECT_EQ(ends[0].current, (Vec2{5, 6}));
}

TEST_F(Events, ClaimedTouchAlwaysEndsCancelledByPumpOrNextTouchOrBlockedInput) {
    touchListener("c", child(scene, "c"), Answer::Claim);
    dispatcher().dispatchTouchBegan({1, 1});
    // The first of three ways to a cancel: an explicit call.
    dispatcher().dispatchTouchCancelled({2, 2});
    dispatcher().dispatchTouchBegan({1, 1});
    // The second way: a new begin first cancels the touch still claimed, then is delivered as a
    // fresh one, which gives "c.cancelled" followed by "c.began".
    dispatcher().dispatchTouchBegan({1, 1});  // the first never ended
    dispatcher().setInputEnabled(false);
    // The third way: this release falls into the blocked span, and the claimant has heard a cancel
    // instead of an end by the time input is back on.
    dispatcher().dispatchTouchEnded({1, 1});
    dispatcher().setInputEnabled(true);
    EXPECT_EQ(journal(),
              (Strings{"c.began", "c.cancelled", "c.began", "c.cancelled", "c.began", "c.cancelled"}));
}

TEST_F(Events, PlainListenersHearTouchesWhateverTheirVisibility) {
    Node* hidden = child(scene, "hidden");
    Node* inside = child(hidden, "inside");
    // Only the parent is hidden. The child keeps its own flag, so isVisibleInTree has to look at
    // the ancestors to answer false.
    hidden->setVisible(false);
    touchListener("inside", inside, Answer::Claim);
    tap();
    EXPECT_EQ(journal(), (Strings{"inside.began", "inside.ended"}));
    EXPECT_FALSE(inside->isVisibleInTree());
    EXPECT_TRUE(hidden->getParent()->isVisibleInTree());
}

// The Refs keep both nodes alive, so the silence comes from not having entered and not from a dead
// node. The second case shows that having a parent is not enough when that parent is outside the
// running scene.
TEST_F(Events, ListenerOfANodeThatNeverEnteredHearsNothing) {
    Ref<Node> loose = Node::create();
    Ref<Node> offTree = Node::create();
    offTree->addChild(Node::create());
    touchListener("loose", loose, Answer::Claim);
    touchListener("offTree", offTree->getChildren()[0], Answer::Claim);
    tap();
    EXPECT_TRUE(journal().empty());
}

TEST_F(Events, ListenerAddedDuringDispatchMissesItRemovedDuringItIsSkipped) {
    Node* top = child(scene, "top");
    Node* middle = child(scene, "middle");
    Node* bottom = child(scene, "bottom");
    (void)middle;
    touchListener("bottom", bottom, Answer::Decline);
    auto* doomed = touchListener("middle", middle, Answer::Decline);
    // Built by hand instead of through touchListener, as its began handler changes the listeners
    // in the middle of a dispatch.
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, eng::Event*) {
        note("top.began");
        dispatcher().removeEventListener(doomed);
        // At z -1 the new node lies behind the rest, so its turn would still be to come in this
        // dispatch. That it is not heard shows that additions wait for the next one.
        touchListener("added", child(scene, "added", -1), Answer::Decline);
        return false;
    };
    // "top" is drawn after the others, so it hears first.
    top->setLocalZOrder(1);
    dispatcher().addEventListenerWithSceneGraphPriority(l, top);
    dispatcher().dispatchTouchBegan({1, 1});
    EXPECT_EQ(journal(), (Strings{"top.began", "bottom.began"}));
    journal().clear();
    dispatcher().dispatchTouchBegan({1, 1});
    // This second dispatch adds yet another "added" listener, which misses it in the same way, so
    // the name appears once.
    EXPECT_EQ(journal(), (Strings{"top.began", "bottom.began", "added.began"}));
}

TEST_F(Events, RemovingAllListenersOfANodeAtOnce) {
    Node* n = child(scene, "n");
    Node* kid = child(n, "kid");
    touchListener("n1", n, Answer::Decline);
    touchListener("n2", n, Answer::Decline);
    touchListener("kid", kid, Answer::Decline);
    // Without the second argument only the node's own listeners go, here n1 and n2, and the
    // child's listener stays.
    dispatcher().removeEventListenersForTarget(n);
    tap();
    EXPECT_EQ(journal(), (Strings{"kid.began"}));
    // With true the removal also covers descendants, which silences "kid".
    dispatcher().removeEventListenersForTarget(n, true);
    tap();
    // The single entry is left from the first tap, as the journal was not cleared. The second tap
    // added nothing.
    EXPECT_EQ(journal().size(), 1u);
}

TEST_F(Events, KeysGoToEveryListenerTopmostFirstHiddenOrNot) {
    Node* low = child(scene, "low");
    Node* high = child(scene, "high", 2);
    // Hidden but on top: it must still hear keys, and before the visible node.
    high->setVisible(false);
    for (Node* n : {low, high}) {
        auto* l = eng::EventListenerKeyboard::create();
        l->onKeyPressed = [name = n->getName()](eng::KeyCode, eng::Event*) { note(name + ".pressed"); };
        l->onKeyReleased = [name = n->getName()](eng::KeyCode key, eng::Event*) {
            note(name + (key == eng::KeyCode::Back ? ".back" : ".other"));
        };
        dispatcher().addEventListenerWithSceneGraphPriority(l, n);
    }
    dispatcher().dispatchKey(eng::KeyCode::Back, true);
    dispatcher().dispatchKey(eng::KeyCode::Back, false);
    // Back and Backspace are separate keys, so this release has to arrive as ".other".
    dispatcher().dispatchKey(eng::KeyCode::Backspace, false);
    EXPECT_EQ(journal(),
              (Strings{"high.pressed", "low.pressed", "high.back", "low.back", "high.other", "low.other"}));
}

// A stand-alone text receiver. Committed text collects in `text`, while deletions and compositions
// go to the journal, so the two kinds can be checked apart.
class Box : public eng::TextInputReceiver {
  public:
    std::string text;
    void insertText(const std::string& utf8) override { text += utf8; }
    void deleteBackward() override { note("delete"); }
    void setComposition(const std::string& utf8, int) override { note("composing " + utf8); }
};

TEST_F(Events, FocusedTextBoxTakesTextAndBackspaceWhichGoNoFurther) {
    auto* l = eng::EventListenerKeyboard::create();
    l->onKeyReleased = [](eng::KeyCode key, eng::Event*) {
        note(key == eng::KeyCode::Back ? "back" : "backspace");
    };
    dispatcher().addEventListenerWithSceneGraphPriority(l, scene);
    std::vector<bool> focus;
    dispatcher().setTextInputFocusObserver([&](bool on) { focus.push_back(on); });
    Box box;
    // Nobody has the focus yet, so this text is dropped and must not turn up in the box later.
    dispatcher().dispatchTextInput("lost");
    dispatcher().setTextInputFocus(&box);
    dispatcher().dispatchTextInput("ab");
    // Text still being composed goes to setComposition and does not change `text`. Only the
    // committed character that follows is appended.
    dispatcher().dispatchTextEditing("ni", 2);
    dispatcher().dispatchTextInput("你");
    // With the focus set, this press and release give the box one "delete" and the key listener
    // nothing. Back still reaches the listener.
    dispatcher().dispatchKey(eng::KeyCode::Backspace, true);
    dispatcher().dispatchKey(eng::KeyCode::Backspace, false);
    dispatcher().dispatchKey(eng::KeyCode::Back, false);
    // Giving up the focus while `box` is still in scope keeps the dispatcher from pointing at a
    // dead local. From here Backspace goes to the listener again.
    dispatcher().setTextInputFocus(nullptr);
    dispatcher().dispatchKey(eng::KeyCode::Backspace, false);
    EXPECT_EQ(box.text, "ab你");
    EXPECT_EQ(journal(), (Strings{"composing ni", "delete", "back", "backspace"}));
    EXPECT_EQ(focus, (std::vector<bool>{true, false}));
}

TEST_F(Events, CustomEventsByNameWithUserData) {
    int payload = 42;
    int seen = 0;
    // Adding instead of assigning exposes a double delivery: two calls would give 84.
    dispatcher().addCustomEventListener(
        "ping", [&](eng::EventCustom* e) { seen += *static_cast<int*>(e->getUserData()); });
    auto* other = dispatcher().addCustomEventListener("pong", [&](eng::EventCustom*) { seen = -1; });
    // Created without a callback, because the handler needs the listener's own pointer, which
    // exists only after creation.
    auto* self = eng::EventListenerCustom::create(eng::kEventRendererRecreated, nullptr);
    self->onEvent = [&, self](eng::EventCustom* e) {
        note(e->getEventName());
        // Removes itself while it is being called, so the second dispatch of this event notes
        // nothing.
        dispatcher().removeEventListener(self);
    };
    dispatcher().addEventListenerWithFixedPriority(self, -1);
    dispatcher().dispatchCustomEvent("ping", &payload);
    dispatcher().dispatchCustomEvent(eng::kEventRendererRecreated);
    dispatcher().dispatchCustomEvent(eng::kEventRendererRecreated);
    dispatcher().removeEventListener(other);
    dispatcher().dispatchCustomEvent("pong");
    EXPECT_EQ(seen, 42);
    EXPECT_EQ(journal(), (Strings{eng::kEventRendererRecreated}));
}

TEST_F(Events, ClaimantWhoseNodeLeftHearsNoMovesAndACancelAtTheRelease) {
    Ref<Node> leaving = child(scene, "leaving");
    touchListener("leaving", leaving, Answer::Claim);
    touchListener("staying", child(scene, "staying", -1), Answer::Claim);
    dispatcher().dispatchTouchBegan({1, 1});
    leaving->removeFromParent();
    dispatcher().dispatchTouchMoved({2, 2});
    // Back in the tree before the release, so it gets a normal end although it missed the move.
    scene->addChild(leaving);
    dispatcher().dispatchTouchEnded({3, 3});
    EXPECT_EQ(journal(),
              (Strings{"leaving.began", "staying.began", "staying.moved", "leaving.ended", "staying.ended"}));
    journal().clear();
    dispatcher().dispatchTouchBegan({1, 1});
    // This time the node stays away, and the release reaches its listener as a cancel.
    leaving->removeFromParent();
    dispatcher().dispatchTouchMoved({2, 2});
    ends.clear();
    dispatcher().dispatchTouchEnded({3, 3});
    EXPECT_EQ(journal(), (Strings{"leaving.began", "staying.began", "staying.moved", "leaving.cancelled",
                                  "staying.ended"}));
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0].start, (Vec2{1, 1}));
    // The touch went on tracking moves while this listener was not told of them: previous is 2,2
    // although it heard only the begin at 1,1.
    EXPECT_EQ(ends[0].previous, (Vec2{2, 2}));
    EXPECT_EQ(ends[0].current, (Vec2{3, 3}));
}

TEST_F(Events, ClaimantWhoseNodeDiedOrListenerWentHearsNothingMore) {
    Ref<Node> doomed = child(scene, "doomed");
    auto* removed = touchListener("removed", child(scene, "kept"), Answer::Claim);
    touchListener("doomed", doomed, Answer::Claim);
    dispatcher().dispatchTouchBegan({1, 1});
    doomed->removeFromParent();
    doomed.reset();
    // The node dies only when the parent, the local Ref and the pool have all let go. Without the
    // drain it could still be alive at the release and would get a cancel.
    eng::ReleasePool::current().drain();
    dispatcher().removeEventListener(removed);
    dispatcher().dispatchTouchEnded({3, 3});
    EXPECT_EQ(journal(), (Strings{"removed.began", "doomed.began"}));
}

TEST_F(Events, DisabledListenerHearsNothing) {
    auto* l = touchListener("off", child(scene, "off"), Answer::Claim);
    l->setEnabled(false);
    tap();
    // Disabling keeps the registration, so switching it on again is enough. Both journal entries
    // come from the second tap.
    l->setEnabled(true);
    tap();
    EXPECT_EQ(journal(), (Strings{"off.began", "off.ended"}));
}

}  // namespace

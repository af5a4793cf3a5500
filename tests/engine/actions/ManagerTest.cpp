/*
 * Checks how the action manager copes with nodes and actions that are added, stopped, removed or
 * destroyed, also in the middle of a tick. Lifetime is watched through WeakRef, which does not
 * keep its object alive and turns false once it is gone. Fresh objects are also held by the
 * release pool, so a test that expects something to die drains the pool first. Most checks compare
 * the log written by the actions, whose order shows what ran and when. A default tick adds 0.25 s,
 * and an action's first tick adds none.
 */
#include "Support.h"

namespace {

using namespace eng;
using actiontest::ActionTest;
using Strings = std::vector<std::string>;

class ManagerTest : public ActionTest {
  protected:
    /// A running node held by its parent alone.
    Node* addLoose() {
        Node* node = add();
        // A new node is also held by the release pool. Draining leaves the parent's reference as
        // the only one, so removing the node from its parent would destroy it at once unless the
        // running tick held it.
        ReleasePool::current().drain();
        EXPECT_EQ(node->referenceCount(), 1);
        return node;
    }
};

TEST_F(ManagerTest, AnActionMayRemoveItsOwnNodeWhichOutlivesTheCall) {
    Node* node = addLoose();
    WeakRef<Node> weak = node;
    // The callback goes on using the raw node pointer after removing the node, which is valid only
    // because the tick keeps its target alive. The sequence also carries on to the next instant
    // part within that tick.
    node->runAction(Sequence::create(CallFunc::create([&] {
                                         node->removeFromParentAndCleanup(true);
                                         // Still alive for the rest of the call.
                                         node->setPosition({1, 2});
                                         log_.push_back(node->getParent() ? "attached" : "detached");
                                     }),
                                     logs("same tick"), MoveBy::create(1, {100, 0})));
    tick();
    EXPECT_EQ(log_, (Strings{"detached", "same tick"}));
    EXPECT_FALSE(weak) << "the node should die once the tick lets go of it";
    // Enough ticks for the one-second move to have finished, had it survived the removal.
    tick(8);
    EXPECT_EQ(log_.size(), 2u);
}

TEST_F(ManagerTest, AnActionMayRemoveAnAncestorOfItsNode) {
    Node* parent = addLoose();
    Node* child = Node::create();
    parent->addChild(child);
    // From here on only the root holds the parent and only the parent holds the child.
    ReleasePool::current().drain();
    WeakRef<Node> weakParent = parent;
    WeakRef<Node> weakChild = child;
    child->runAction(Sequence::create(CallFunc::create([&] { parent->removeFromParentAndCleanup(true); }),
                                      CallFunc::create([&] {
                                          // The tick keeps its own target alive, not the target's
                                          // ancestors: the parent dies inside the first callback,
                                          // while the child lives on with its parent link cleared.
                                          log_.push_back(weakParent ? "parent alive" : "parent gone");
                                          log_.push_back(child->getParent() ? "linked" : "unlinked");
                                      })));
    tick();
    EXPECT_EQ(log_, (Strings{"parent gone", "unlinked"}));
    EXPECT_FALSE(weakChild);
}

TEST_F(ManagerTest, RemoveSelfTakesTheNodeOutAndStopsWhatFollows) {
    Node* node = addLoose();
    WeakRef<Node> weak = node;
    node->runAction(Sequence::create(DelayTime::create(0.5f), RemoveSelf::create(), logs("after removal")));
    node->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.25f), logs("forever"))));
    // Two ticks reach 0.25 s, where the endless action logs for the first time; the third reaches
    // 0.5 s, where the delay before the removal ends.
    tick(2);
    EXPECT_EQ(root_->getChildrenCount(), 1u);
    tick();
    EXPECT_EQ(root_->getChildrenCount(), 0u);
    EXPECT_FALSE(weak);
    // The part after the removal still ran in that tick; the endless one, ticked after it, was stopped by
    // the clean-up before its second round.
    EXPECT_EQ(log_, (Strings{"forever", "after removal"}));
    tick(4);
    EXPECT_EQ(log_.size(), 2u);
}

TEST_F(ManagerTest, RemovalWithoutCleanUpKeepsActionsAsleepUntilTheNodeEntersAgain) {
    // The Ref keeps the node alive while it has no parent.
    Ref<Node> node = add();
    node->runAction(MoveBy::create(1, {100, 0}));
    tick(3);
    node->removeFromParentAndCleanup(false);
    tick(4);
    EXPECT_EQ(node->getPosition(), Vec2(50, 0));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    root_->addChild(node);
    // The sleeping move goes on from 0.5 s. It gets no second start tick, so two ticks of 0.25 s
    // finish it.
    tick(2);
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));

    node->runAction(MoveBy::create(1, {100, 0}));
    tick(2);
    node->removeFromParentAndCleanup(true);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    root_->addChild(node);
    tick(4);
    // One counted tick moved the node from 100 to 125. The clean-up then dropped the move, so
    // entering the tree again does not resume it.
    EXPECT_EQ(node->getPosition(), Vec2(125, 0));
}

TEST_F(ManagerTest, TagsFindAndStopTheFirstOrAllActionsWithTheTag) {
    constexpr int kPulse = 3;
    constexpr int kOther = 4;
    Node* node = add();
    Action* first = node->runAction(RepeatForever::create(ScaleBy::create(1, 1)));
    first->setTag(kPulse);
    Action* second = node->runAction(RepeatForever::create(ScaleBy::create(1, 1)));
    second->setTag(kPulse);
    node->runAction(DelayTime::create(5))->setTag(kOther);
    EXPECT_EQ(node->getActionByTag(kPulse), first);
    EXPECT_EQ(node->getActionByTag(99), nullptr);

    // Stopping by tag takes out only the first match, so the second action now answers to the tag.
    node->stopActionByTag(kPulse);
    EXPECT_EQ(node->getActionByTag(kPulse), second);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    // A second match again, so that removing all by tag has more than one action to find. Only the
    // delay with the other tag is left afterwards.
    node->runAction(RepeatForever::create(ScaleBy::create(1, 1)))->setTag(kPulse);
    manager().removeAllActionsByTag(kPulse, node);
    EXPECT_EQ(node->getActionByTag(kPulse), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopActionByTag(99);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ManagerTest, ActionsChangedDuringATickTakeEffectInOrder) {
    Node* node = add();
    Node* other = add();
    constexpr int kVictim = 5;
    node->runAction(Sequence::create(CallFunc::create([&] {
        // The victim has not had its turn in this tick yet, so stopping it here must keep it from
        // logging at all.
        node->stopActionByTag(kVictim);
        // Started now: ticked later in this tick, with no time counted.
        other->runAction(Sequence::create(logs("other starts"), MoveBy::create(1, {100, 0})));
        node->runAction(logs("added during the tick"));
    })));
    node->runAction(logs("victim"))->setTag(kVictim);
    node->runAction(logs("bystander"));
    tick();
    // The node's own new action comes after its others; the other node comes after it.
    EXPECT_EQ(log_, (Strings{"bystander", "added during the tick", "other starts"}));
    EXPECT_EQ(other->getPosition(), Vec2(0, 0));
    // The first tick that counts time for the other node: 0.25 s of a 100-unit move in 1 s is 25.
    tick();
    EXPECT_EQ(other->getPosition(), Vec2(25, 0));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ManagerTest, AnActionStoppingItselfEndsThere) {
    Node* node = add();
    // Four ticks reach 0.75 s, well past the delay, so "never" would be logged if the sequence
    // were still running.
    node->runAction(Sequence::create(logs("one"), CallFunc::create([&] { node->stopAllActions(); }),
                                     DelayTime::create(0.25f), logs("never")));
    tick(4);
    EXPECT_EQ(log_, Strings{"one"});
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ManagerTest, NullAndRunningActionsAreNotAddedTwice) {
    Node* node = add();
    Node* other = add();
    Action* move = MoveBy::create(1, {100, 0});
    // Only the first call counts: while the action runs, adding it again is ignored, on its own
    // node or another one. Otherwise the node would end beyond 100 or the other node would move
    // too.
    node->runAction(move);
    node->runAction(move);
    other->runAction(move);
    node->runAction(nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    runOut(node);
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));
    // Done, it may run again.
    other->runAction(move);
    runOut(other);
    EXPECT_EQ(other->getPosition(), Vec2(100, 0));
}

TEST_F(ManagerTest, ANodeNobodyHoldsDiesWithItsActions) {
    // Nothing but the release pool holds this node, and it never gets a parent.
    WeakRef<Node> card = Node::create();
    WeakRef<Action> cardMove = card->runAction(MoveBy::create(1, {10, 0}));
    Node* dropped = add();
    WeakRef<Node> weakDropped = dropped;
    WeakRef<Action> droppedMove = dropped->runAction(MoveBy::create(1, {10, 0}));
    tick(2);
    // Without the clean-up the move stays registered, so it has to go when its node is destroyed
    // and not because of the removal.
    dropped->removeFromParentAndCleanup(false);
    // Drops the last references. Both nodes die although each still has an unfinished action, so a
    // pending action does not keep its node alive.
    ReleasePool::current().drain();
    EXPECT_FALSE(card);
    EXPECT_FALSE(cardMove);
    EXPECT_FALSE(weakDropped);
    EXPECT_FALSE(droppedMove);
    // A node made later, perhaps at the same address, starts afresh.
    Node* fresh = add();
    EXPECT_EQ(fresh->getNumberOfRunningActions(), 0u);
    fresh->runAction(MoveBy::create(0.5f, {10, 0}));
    tick(3);
    EXPECT_EQ(fresh->getPosition(), Vec2(10, 0));
}

TEST_F(ManagerTest, NodesThatNeverJoinATreeKeepTheirActionsAsleep) {
    Ref<Node> card = Node::create();
    card->runAction(MoveBy::create(1, {10, 0}));
    // A node outside the running tree starts out paused, so eight ticks, more than the length of
    // the move, change nothing.
    EXPECT_TRUE(manager().isTargetPaused(card));
    tick(8);
    EXPECT_EQ(card->getPosition(), Vec2(0, 0));
    EXPECT_EQ(card->getNumberOfRunningActions(), 1u);
    card->stopAllActions();
    EXPECT_EQ(card->getNumberOfRunningActions(), 0u);
}

TEST_F(ManagerTest, TargetedActionsChangeAnotherNodeAndHoldItWhileTheyRun) {
    Node* runner = add();
    Ref<Node> other = Node::create();
    other->setOpacity(0);
    WeakRef<Node> weak = other.get();
    // -1 means the callback never ran, -2 that the node was already gone when it did.
    int endOpacity = -1;
    runner->runAction(
        Sequence::create(TargetedAction::create(other, FadeIn::create(0.5f)),
                         CallFunc::create([&] { endOpacity = weak ? weak->getOpacity() : -2; })));
    // With this reference and the pool's gone, the targeted action is all that keeps the node
    // alive.
    other = nullptr;
    ReleasePool::current().drain();
    ASSERT_TRUE(weak);
    tick(2);
    // Half of the 0.5 s fade from 0 to 255 is 127.5, rounded to 128. The runner itself must stay
    // opaque.
    EXPECT_EQ(weak->getOpacity(), 128);
    EXPECT_EQ(runner->getOpacity(), 255);
    runOut(runner);
    EXPECT_EQ(endOpacity, 255);
    EXPECT_FALSE(weak) << "the finished action lets go of its node";
}

}  // namespace

/*
 * Runs actions on nodes in exact quarter-second ticks and checks positions, the log and the number
 * of actions left. The first tick an action sees counts as time 0, so an action of d seconds needs
 * d / 0.25 ticks plus one. That extra tick is part of nearly every tick count below. Entries in
 * the log show when the instant parts ran, while the positions show how much time the interval
 * parts received.
 */
#include "Support.h"

#include "engine/scene/Scheduler.h"

namespace {

using namespace eng;
using actiontest::ActionTest;
using Strings = std::vector<std::string>;

class TimingTest : public ActionTest {};

TEST_F(TimingTest, NothingRunsInsideRunActionAndTheFirstTickCountsNoTime) {
    Node* node = add();
    node->setVisible(false);  // hidden nodes run their actions too
    node->runAction(Sequence::create(logs("called"), MoveBy::create(1, {100, 0})));
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));

    tick();
    EXPECT_EQ(log_, Strings{"called"});
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    tick(3);
    EXPECT_EQ(node->getPosition(), Vec2(75, 0));
    tick();
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(TimingTest, ZeroAndNegativeDurationsCompleteOnTheFirstTick) {
    struct Case {
        const char* name;
        FiniteTimeAction* action;
    };
    // The node starts at (0, 0), so moving by (5, 6) and moving to (5, 6) end at the same place
    // and one expectation serves every row.
    const Case cases[] = {
        {"move by 0", MoveBy::create(0, {5, 6})},
        {"move to -1", MoveTo::create(-1, {5, 6})},
        {"jump to 0", JumpTo::create(0, {5, 6}, 40, 2)},
        {"sequence of zero parts", Sequence::create(DelayTime::create(0), MoveBy::create(-2, {5, 6}))},
        {"spawn of zero parts", Spawn::create(MoveTo::create(0, {5, 6}), DelayTime::create(-1))},
        {"eased", EaseBackOut::create(MoveTo::create(0, {5, 6}))},
    };
    for (const Case& c : cases) {
        Node* node = add();
        node->runAction(c.action);
        tick();
        EXPECT_EQ(node->getPosition(), Vec2(5, 6)) << c.name;
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << c.name;
    }
}

TEST_F(TimingTest, SequenceCarriesLeftOverTimeIntoTheNextPart) {
    Node* node = add();
    // 0.3 s of waiting ends between two ticks; the 0.2 s past it already move the node.
    node->runAction(Sequence::create(DelayTime::create(0.3f), logs("waited"), MoveBy::create(1, {100, 0})));
    // The first tick counts 0 s and the next two 0.5 s. The wait takes 0.3 s, so 0.2 s of the
    // one-second move have passed: 20 of 100.
    tick(3);
    EXPECT_EQ(log_, Strings{"waited"});
    EXPECT_NEAR(node->getPositionX(), 20, 1e-3);
    // 0.8 s of the move are left, which is 3.2 ticks and so takes 4.
    EXPECT_EQ(runOut(node), 4);
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));
}

TEST_F(TimingTest, InstantPartsAllRunInOneTickInOrderAndNullPartsAreSkipped) {
    Node* node = add();
    std::vector<FiniteTimeAction*> parts{logs("a"), nullptr, logs("b"), Place::create({3, 4}), logs("c")};
    node->runAction(Sequence::create(Sequence::createWithVector(parts), logs("d"), nullptr));
    tick();
    // The extra parentheses keep the preprocessor from splitting the macro argument at the commas
    // inside the braces; a list with one entry does not need them.
    EXPECT_EQ(log_, (Strings{"a", "b", "c", "d"}));
    EXPECT_EQ(node->getPosition(), Vec2(3, 4));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(TimingTest, SpawnRunsItsPartsSideBySideForTheLongestOne) {
    Node* node = add();
    // The move lasts 1 s and the inner sequence 0.5 s, so the spawn lasts 1 s and "end" has to
    // wait for the move, not for "half".
    node->runAction(Sequence::create(
        Spawn::create(MoveBy::create(1, {100, 0}), Sequence::create(DelayTime::create(0.5f), logs("half")),
                      logs("start")),
        logs("end")));
    tick(1);
    EXPECT_EQ(log_, Strings{"start"});
    tick(2);
    EXPECT_EQ(log_, (Strings{"start", "half"}));
    EXPECT_EQ(node->getPosition(), Vec2(50, 0));
    tick(2);
    EXPECT_EQ(log_, (Strings{"start", "half", "end"}));
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));
}

TEST_F(TimingTest, RepeatRestartsItsActionAndZeroTimesDoesNothing) {
    Node* node = add();
    node->runAction(Repeat::create(Sequence::create(MoveBy::create(0.5f, {10, 0}), logs("round")), 3));
    // Three rounds of 0.5 s take 6 ticks, plus the first one that counts no time.
    EXPECT_EQ(runOut(node), 7);
    EXPECT_EQ(log_, (Strings{"round", "round", "round"}));
    EXPECT_EQ(node->getPosition(), Vec2(30, 0));

    log_.clear();
    node->runAction(Sequence::create(Repeat::create(logs("never"), 0), Repeat::create(logs("thrice"), 3)));
    tick();
    EXPECT_EQ(log_, (Strings{"thrice", "thrice", "thrice"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(TimingTest, RepeatForeverCarriesTimeOverRoundsRunsBesideOthersAndStopsByTag) {
    constexpr int kBlinkTag = 7;
    Node* node = add();
    int rounds = 0;
    Action* forever = RepeatForever::create(
        Sequence::create(DelayTime::create(0.3f), CallFunc::create([&rounds] { ++rounds; })));
    forever->setTag(kBlinkTag);
    node->runAction(forever);
    node->runAction(MoveBy::create(10, {100, 0}));
    // Rounds end at 0.3, 0.6, ... s; the 11 ticks of 0.25 s after the first reach 2.75 s.
    tick(12);
    // 2.75 s hold nine whole rounds of 0.3 s. If each round began afresh on a tick, it would take
    // two ticks, 0.5 s, and only five would fit.
    EXPECT_EQ(rounds, 9);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    EXPECT_EQ(node->getActionByTag(kBlinkTag), forever);

    node->stopActionByTag(kBlinkTag);
    tick(4);
    EXPECT_EQ(rounds, 9);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    // Of the 16 ticks so far 15 counted time: 3.75 s of 10 s, or 37.5 of 100. Stopping the tagged
    // action left this one untouched.
    EXPECT_EQ(node->getPosition(), Vec2(37.5f, 0));
}

TEST_F(TimingTest, SpeedScalesTimeAndReverseTimePlaysBackwards) {
    Node* fast = add();
    fast->runAction(Speed::create(MoveBy::create(1, {100, 0}), 2));
    // At double speed the move needs 0.5 s: two ticks after the first.
    EXPECT_EQ(runOut(fast), 3);
    EXPECT_EQ(fast->getPosition(), Vec2(100, 0));

    Node* back = add({10, 10});
    // Played backwards, the action shows its end value, scale 3, at time 0 and finishes at the
    // scale the node started with.
    back->runAction(ReverseTime::create(ScaleTo::create(1, 3)));
    tick(1);
    EXPECT_EQ(back->getScale(), 3);
    runOut(back);
    EXPECT_EQ(back->getScale(), 1);
}

TEST_F(TimingTest, ActionsGivenBeforeEnteringStartWhenTheNodeEnters) {
    // No parent holds the node yet, so the `Ref` keeps it alive through the ticks before it
    // enters.
    Ref<Node> node = Node::create();
    node->runAction(Sequence::create(logs("started"), MoveBy::create(1, {100, 0})));
    tick(8);
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    // A write before entering is where the move starts from.
    node->setPosition({5, 0});
    root_->addChild(node);
    tick();
    EXPECT_EQ(log_, Strings{"started"});
    EXPECT_EQ(node->getPosition(), Vec2(5, 0));
    runOut(node);
    EXPECT_EQ(node->getPosition(), Vec2(105, 0));
}

TEST_F(TimingTest, PausedTargetsKeepTheirProgress) {
    Node* node = add();
    node->runAction(MoveBy::create(1, {100, 0}));
    tick(3);
    node->pause();
    tick(10);
    EXPECT_EQ(node->getPosition(), Vec2(50, 0));
    node->resume();
    // The three ticks before the pause gave 0.5 s. Two more finish the move, so resuming does not
    // cost another tick without time.
    tick(2);
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));
}

TEST_F(TimingTest, TheDirectorsTimeScaleAppliesToActions) {
    Director& director = *Director::getInstance();
    Ref<Node> node = Node::create();
    // The node is entered by hand, without a parent, and the scheduler is updated directly so that
    // its time scale is applied to the step.
    node->onEnter();
    director.getScheduler()->setTimeScale(2);
    node->runAction(MoveBy::create(1, {100, 0}));
    director.getScheduler()->update(0.25f);  // the first tick
    director.getScheduler()->update(0.25f);
    EXPECT_EQ(node->getPosition(), Vec2(50, 0));
    director.getScheduler()->setTimeScale(0.5f);
    director.getScheduler()->update(0.25f);
    // 0.25 s at scale 2 gave 0.5 s, or 50; 0.25 s at scale 0.5 adds 0.125 s, or 12.5. A new scale
    // affects only the time that follows it.
    EXPECT_EQ(node->getPosition(), Vec2(62.5f, 0));
    // Undoes the manual `onEnter`, since no parent will do it for this node.
    node->onExit();
    node->cleanup();
}

}  // namespace

/*
 * Plays the movements of the "hero" rig and checks the frame index, the bone poses and the exact
 * order of the events raised. Movements run at ten frames a second, so 0.1 s is one frame at speed
 * 1. The first group of tests feeds time straight into the animation, which allows steps far
 * longer than a movement. The second group lets the director run frames, so that time scale,
 * pausing, entering and leaving the scene take part.
 */
#include <gtest/gtest.h>

#include "Support.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Scheduler.h"

namespace armaturetest {
namespace {

using namespace eng;
using Entries = std::vector<std::string>;

class Animation : public ArmatureTest {
  protected:
    // The rig file must be registered before the armature is created from its name, and the log is
    // attached before any test plays a movement.
    void SetUp() override {
        ArmatureTest::SetUp();
        ASSERT_TRUE(ArmatureDataManager::getInstance().addArmatureFileInfo(writeHero()));
        hero = Armature::create("hero");
        log.attach(hero);
    }
    ArmatureAnimation& animation() { return *hero->getAnimation(); }
    /// Steps of `dt` seconds, straight through the animation.
    void steps(int count, float dt) {
        for (int i = 0; i < count; ++i) animation().update(dt);
    }

    // A plain pointer that keeps nothing alive: a test that takes the armature out of the scene
    // holds its own `Ref` or watches it through a `WeakRef`.
    Armature* hero = nullptr;
    EventLog log;
};

// The frame events of one pass of "attack" as the log writes them: event name, frame and bone. The
// last one lies on frame 6, the end of the movement, at 0.6 s.
const Entries kAttack = {"frame hit1@2 on arm", "frame hit2@4 on arm", "frame end@6 on shadow"};

// Drops the movement events, whose place among the frame events depends on the step length, so
// that the frame events can be compared for every step.
Entries framesOnly(const Entries& entries) {
    Entries out;
    for (const auto& e : entries)
        if (e.starts_with("frame "))
            out.push_back(e);
    return out;
}

TEST_F(Animation, FrameEventsFireOnceEachInOrderBeforeTheMovementEventsHoweverLongTheStep) {
    animation().play("attack");
    animation().update(10);
    EXPECT_EQ(log.entries, (Entries{kAttack[0], kAttack[1], kAttack[2], "start attack", "complete attack"}));
    animation().update(10);
    EXPECT_EQ(log.entries.size(), 5u) << "nothing more once complete";
    EXPECT_TRUE(animation().isComplete());
    EXPECT_FALSE(animation().isPlaying());
    EXPECT_EQ(animation().getCurrentFrameIndex(), 6) << "a movement that ends holds its last frame";

    for (float dt : {0.05f, 0.1f, 0.15f, 0.35f, 0.6f}) {
        log.entries.clear();
        animation().play("attack");
        // Even the shortest step adds up to 1 s, well past the 0.6 s of the attack.
        steps(20, dt);
        EXPECT_EQ(framesOnly(log.entries), kAttack) << "step " << dt;
        // A first step under 0.2 s ends before frame 2, so only the start is raised. A longer one,
        // such as 0.35 s, passes "hit1" within the same update, and frame events come before
        // movement events.
        EXPECT_EQ(log.entries.front(), dt < 0.2f ? "start attack" : kAttack[0]) << "step " << dt;
        EXPECT_EQ(log.entries.back(), "complete attack") << "step " << dt;
    }
}

TEST_F(Animation, LoopingMovementsRaiseLoopCompleteEveryPassAndNeverComplete) {
    animation().play("walk");  // 4 frames, "step" at frame 0
    animation().update(1);     // 10 frames: two whole passes and half of a third
    // Frames 0, 4 and 8 each begin a pass and fire "step"; the passes end at 4 and 8, which gives
    // two loop events.
    EXPECT_EQ(log.entries, (Entries{"frame step@0 on body", "frame step@0 on body", "frame step@0 on body",
                                    "start walk", "loop walk", "loop walk"}));
    log.entries.clear();
    steps(4, 0.05f);  // to frame 12: the third pass ends
    // Frame 12 both ends the third pass and begins the fourth, hence one "step" and one loop
    // event.
    EXPECT_EQ(log.entries, (Entries{"frame step@0 on body", "loop walk"}));
    EXPECT_TRUE(animation().isPlaying());
    EXPECT_FALSE(animation().isComplete());

    log.entries.clear();
    animation().play("attack", -1, 1);  // a one-off movement made to loop
    // 7 frames pass the end at frame 6 once, so each frame event fires once and the loop event
    // takes the place of the complete event.
    animation().update(0.7f);
    EXPECT_EQ(log.entries, (Entries{kAttack[0], kAttack[1], kAttack[2], "start attack", "loop attack"}));
    log.entries.clear();
    animation().play("walk", -1, 0);  // and a looping one made to play once
    animation().update(1);
    EXPECT_EQ(log.entries, (Entries{"frame step@0 on body", "start walk", "complete walk"}));
}

TEST_F(Animation, PlayingAgainRestartsAndTheNewPoseShowsAtOnce) {
    animation().play("idle");
    animation().update(0.25f);
    EXPECT_NEAR(hero->getBone("body")->getPosition().y, 16, 1e-4f) << "frame 2.5 of 15 -> 17 over 5";
    animation().play("idle");
    EXPECT_EQ(animation().getCurrentFrameIndex(), 0);
    EXPECT_NEAR(hero->getBone("body")->getPosition().y, 15, 1e-4f);

    animation().play("attack");
    // 2.5 frames go past "hit1" at 2 but not "hit2" at 4, so each run of the attack logs one hit
    // and one start.
    animation().update(0.25f);
    animation().play("attack");
    animation().update(0.25f);
    // The second idle never started: the attack played before it was raised, which dropped it.
    EXPECT_EQ(log.entries, (Entries{"start idle", kAttack[0], "start attack", kAttack[0], "start attack"}));
    EXPECT_TRUE(animation().isPlaying());
}

TEST_F(Animation, BlendsFromThePreviousPoseOverItsBlendFrames) {
    animation().play("fade");  // 2 blend frames towards body y 25, tinted green
    EXPECT_NEAR(hero->getBone("body")->getPosition().y, 15, 1e-4f) << "the blend starts from the old pose";
    animation().update(0.1f);
    EXPECT_NEAR(hero->getBone("body")->getPosition().y, 20, 1e-3f);
    // Either outcome is accepted: the test does not fix whether the start is raised during the
    // blend.
    EXPECT_TRUE(log.entries.empty() || log.entries == Entries{"start fade"});
    animation().update(0.1f);
    EXPECT_NEAR(hero->getBone("body")->getPosition().y, 25, 1e-3f);
    EXPECT_EQ(hero->getBone("body")->getPose().color, (Color3B{0, 255, 0}));
    animation().update(0.2f);
    EXPECT_NEAR(hero->getBone("body")->getPose().opacity, 128, 1) << "then the movement plays";

    // Puts the body back at y 15, so that the 25 read next must come from "fade" itself and not
    // from the pose left over.
    animation().play("idle");
    animation().play("fade", 0);
    EXPECT_NEAR(hero->getBone("body")->getPosition().y, 25, 1e-4f) << "durationTo 0: no blend";
}

TEST_F(Animation, ANewMovementStartedInsideAnEventDropsTheOldOnesPendingEvents) {
    // Replaces the frame callback for this test, so entries carry just the name. Movement events
    // still reach the log.
    hero->getAnimation()->setFrameEventCallFunc([this](Bone*, const std::string& name, int, int) {
        log.entries.push_back("frame " + name);
        if (name == "hit1")
            animation().play("walk");
    });
    animation().play("attack");
    animation().update(10);
    // The 10 s step would also have passed "hit2", "end" and the completion. The switch drops
    // them, and the rest of the step is not spent on "walk", whose first events come with the next
    // update.
    EXPECT_EQ(log.entries, (Entries{"frame hit1"}));
    EXPECT_EQ(animation().getCurrentMovementID(), "walk");
    animation().update(0.1f);
    EXPECT_EQ(log.entries, (Entries{"frame hit1", "frame step", "start walk"}));
}

TEST_F(Animation, SpeedScaleSurvivesAChangeOfMovement) {
    animation().setSpeedScale(2);
    animation().play("idle");
    // 0.1 s at double speed is two frames; the 0.15 s below are three.
    animation().update(0.1f);
    EXPECT_EQ(animation().getCurrentFrameIndex(), 2);
    animation().play("attack");
    animation().update(0.15f);
    EXPECT_EQ(animation().getCurrentFrameIndex(), 3);
    EXPECT_EQ(animation().getSpeedScale(), 2);
    animation().playWithIndex(0);
    EXPECT_EQ(animation().getCurrentMovementID(), "idle");
    EXPECT_EQ(animation().getMovementCount(), 4);
}

class DirectorTicked : public Animation {
  protected:
    /// Real seconds per frame: at ten animation frames a second, 0.06 s leaves margin on both sides.
    static constexpr float kStep = 0.06f;
};

TEST_F(DirectorTicked, ArmaturesInARunningTreeAnimateUnderTheTimeScaleVisibleOrNot) {
    scene->addChild(hero);
    animation().play("idle");
    // 0.18 s are 1.8 frames, and the index is rounded down to 1.
    frames(3, kStep);
    EXPECT_EQ(animation().getCurrentFrameIndex(), 1);
    Director::getInstance()->getScheduler()->setTimeScale(2);
    hero->setVisible(false);
    frames(3, kStep);
    EXPECT_EQ(animation().getCurrentFrameIndex(), 5) << "1.8 + 3.6 frames";
    Director::getInstance()->pause();
    frames(3, kStep);
    EXPECT_EQ(animation().getCurrentFrameIndex(), 5) << "a paused director stops armatures";
    Director::getInstance()->resume();
}

TEST_F(DirectorTicked, ARemovedArmatureRestsAndResumesWhenAddedAgain) {
    // Removing the armature gives up the scene's hold on it; this reference keeps it alive until
    // it is added again.
    Ref<Armature> held(hero);
    scene->addChild(hero);
    animation().play("idle");
    frames(3, kStep);
    ASSERT_EQ(animation().getCurrentFrameIndex(), 1);
    hero->removeFromParent();  // with clean-up
    frames(10, kStep);
    EXPECT_EQ(animation().getCurrentFrameIndex(), 1);
    Node* other = Node::create();
    scene->addChild(other);
    other->addChild(hero);
    frames(3, kStep);
    // 1.8 frames from before the removal plus 1.8 now make 3.6. Had the fraction been lost, 1 +
    // 1.8 would show index 2.
    EXPECT_EQ(animation().getCurrentFrameIndex(), 3);
    hero->pause();
    frames(3, kStep);
    EXPECT_EQ(animation().getCurrentFrameIndex(), 3) << "pausing the node pauses its movement too";
    hero->resume();
    frames(3, kStep);
    EXPECT_EQ(animation().getCurrentFrameIndex(), 5);
}

TEST_F(DirectorTicked, PausingTheMovementLeavesActionsRunning) {
    scene->addChild(hero);
    animation().play("idle");
    hero->runAction(MoveBy::create(1, {10, 0}));
    frames(2, kStep);
    animation().pause();
    int frame = animation().getCurrentFrameIndex();
    float x = hero->getPositionX();
    frames(5, kStep);
    EXPECT_EQ(animation().getCurrentFrameIndex(), frame);
    EXPECT_FALSE(animation().isPlaying());
    // Five frames are 0.3 s, about 3 units at 10 units a second; asking for more than 2 leaves
    // margin.
    EXPECT_GT(hero->getPositionX(), x + 2) << "the action went on";
    animation().resume();
    frames(5, kStep);
    EXPECT_GT(animation().getCurrentFrameIndex(), frame);
}

TEST_F(DirectorTicked, AnEventHandlerMayRemoveTheArmatureAndStartAnother) {
    WeakRef<Armature> watch(hero);
    scene->addChild(hero);
    int calls = 0;
    // The handler works through the bone it is given and takes the armature out of the scene while
    // that armature is still in the middle of its update.
    hero->getAnimation()->setFrameEventCallFunc([&](Bone* bone, const std::string& name, int, int) {
        ++calls;
        Armature* armature = bone->getArmature();
        armature->getAnimation()->play("walk");
        armature->removeFromParent();
        EXPECT_EQ(bone->getName(), "arm") << "the armature outlives the handler";
    });
    animation().play("attack");
    // One frame now lasts 1.2 s, twice the length of the attack, so the later events are already
    // due when the handler runs.
    Director::getInstance()->getScheduler()->setTimeScale(20);
    frames(3, kStep);
    // Neither the remaining attack events nor the "step" of "walk" arrive, as the armature has
    // left the scene.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(watch) << "nothing held it once it left the scene";
}

}  // namespace
}  // namespace armaturetest

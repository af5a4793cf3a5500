/*
 * Steps a scheduler by hand with fixed time steps and checks when its timers and per-frame updates
 * fire, in what order, and how they react to being changed from inside a callback. No director is
 * involved: each test owns its scheduler, and time passes only through `update`. Addresses of
 * local ints serve as owners, and together with a key they identify a timer. Callbacks capture
 * local counters and logs by reference, so those must outlive the calls to `update`.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Scheduler.h"

namespace {

using eng::Scheduler;

constexpr float kFrame = 1.0f / 60;

void run(Scheduler& scheduler, int frames, float dt = kFrame) {
    for (int i = 0; i < frames; ++i) scheduler.update(dt);
}

TEST(Scheduler, TimerFirstFiresAfterOneIntervalThenEveryInterval) {
    Scheduler scheduler;
    int owner = 0;
    std::vector<int> firedAt;
    int frame = 0;
    // The loop below counts with this same captured `frame`, so the callback records the number of
    // the frame it fires in.
    scheduler.schedule([&](float) { firedAt.push_back(frame); }, &owner, 1.0f, false, "second");
    for (frame = 1; frame <= 180; ++frame) scheduler.update(kFrame);
    // Sixty float steps of 1/60 make a second: the timer does not slip a frame each second.
    EXPECT_EQ(firedAt, (std::vector<int>{60, 120, 180}));
}

TEST(Scheduler, TimerFiresAtMostOnceAFrameAndReportsTimeSinceLastFire) {
    Scheduler scheduler;
    int owner = 0;
    std::vector<float> steps;
    scheduler.schedule([&](float dt) { steps.push_back(dt); }, &owner, 0.1f, false, "fast");
    scheduler.update(0.35f);
    EXPECT_EQ(steps.size(), 1u);
    EXPECT_FLOAT_EQ(steps[0], 0.35f);
    // The missed periods are dropped, the phase kept: 0.05 left, so the next fire is after another 0.05.
    scheduler.update(0.04f);
    EXPECT_EQ(steps.size(), 1u);
    // The phase was 0.05 and grew to 0.09, still short of 0.1; this step takes it to 0.11 and
    // fires.
    scheduler.update(0.02f);
    EXPECT_EQ(steps.size(), 2u);
}

TEST(Scheduler, IntervalZeroFiresEveryFrameRepeatAndDelayCountFires) {
    Scheduler scheduler;
    int owner = 0;
    int everyFrame = 0, repeated = 0, once = 0;
    scheduler.schedule([&](float) { ++everyFrame; }, &owner, 0, false, "frame");
    // The repeat count is the number of fires after the first: 2 means three, at 1.0, 1.5 and 2.0
    // seconds.
    scheduler.schedule([&](float) { ++repeated; }, &owner, 0.5f, 2, 1.0f, false, "thrice");
    // Repeat 0 means a single fire after the delay; 0.25 s is 15 frames.
    scheduler.schedule([&](float) { ++once; }, &owner, 0, 0, 0.25f, false, "once");
    run(scheduler, 15);  // 0.25 s
    EXPECT_EQ(once, 1);
    run(scheduler, 45);  // 1 s: first of the three after the delay
    EXPECT_EQ(repeated, 1);
    run(scheduler, 120);
    EXPECT_EQ(repeated, 3);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(everyFrame, 180);
    // A timer that has used up its repeats removes itself, with no call to unschedule it.
    EXPECT_FALSE(scheduler.isScheduled("thrice", &owner));
    EXPECT_FALSE(scheduler.isScheduled("once", &owner));
}

TEST(Scheduler, SchedulingTwiceKeepsOneTimerWithTheNewInterval) {
    Scheduler scheduler;
    int owner = 0;
    int first = 0, second = 0;
    scheduler.schedule([&](float) { ++first; }, &owner, 1.0f, false, "key");
    // Same owner and key, so this replaces the callback as well as the interval: in one second the
    // new one fires at 0.5 and 1.0, the old one not at all.
    scheduler.schedule([&](float) { ++second; }, &owner, 0.5f, false, "key");
    run(scheduler, 60);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);
}

TEST(Scheduler, UnschedulingFromInsideTheCallbackIsHarmless) {
    Scheduler scheduler;
    int owner = 0;
    int calls = 0, after = 0;
    // Captured by copy, so the payload belongs to the callback itself. If unscheduling destroyed
    // the running callback, the check after it would read freed memory.
    struct Big {
        std::string payload = std::string(100, 'x');
    } big;
    scheduler.schedule(
        [&, big](float) {
            ++calls;
            scheduler.unschedule("self", &owner);
            EXPECT_EQ(big.payload.size(), 100u);  // the callback's captures are still alive
        },
        &owner, 0, false, "self");
    // Follows the timer that removes itself; three calls in three frames show that the removal
    // does not make the loop skip its neighbour.
    scheduler.schedule([&](float) { ++after; }, &owner, 0, false, "after");
    run(scheduler, 3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(after, 3);
}

TEST(Scheduler, RescheduleOrUnscheduleAllFromInsideCallback) {
    Scheduler scheduler;
    int owner = 0;
    std::vector<std::string> log;
    scheduler.schedule(
        [&](float) {
            log.push_back("old");
            scheduler.schedule([&](float) { log.push_back("new"); }, &owner, 0, false, "k");
        },
        &owner, 0, false, "k");
    run(scheduler, 3);
    // The replacement made in the first frame waits for the second, so three frames give one "old"
    // and two "new".
    EXPECT_EQ(log, (std::vector<std::string>{"old", "new", "new"}));
    scheduler.schedule([&](float) { scheduler.unscheduleAllForTarget(&owner); }, &owner, 0, false, "all");
    run(scheduler, 2);
    // The timer "k" was scheduled before "all" and therefore still runs first in that frame. The
    // second frame adds nothing, leaving 3 + 1 entries.
    EXPECT_EQ(log.size(), 4u);  // "new" ran once more in the frame that removed everything
}

TEST(Scheduler, UpdatesRunByPriorityThenInOrderScheduledBeforeTimers) {
    Scheduler scheduler;
    std::vector<std::string> log;
    int a = 0, b = 0, c = 0, system = 0;
    scheduler.schedule([&](float) { log.push_back("timer"); }, &a, 0, false, "t");
    scheduler.scheduleUpdate([&](float) { log.push_back("b"); }, &b, 0, false);
    scheduler.scheduleUpdate([&](float) { log.push_back("a"); }, &a, 0, false);
    scheduler.scheduleUpdate([&](float) { log.push_back("c"); }, &c, 0, false);
    // Scheduled last yet runs first, because its priority comes before 0. The timer was scheduled
    // first and still runs after the updates.
    scheduler.scheduleUpdate([&](float) { log.push_back("actions"); }, &system, Scheduler::kPriorityActions,
                             false);
    scheduler.update(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"actions", "b", "a", "c", "timer"}));
}

TEST(Scheduler, UpdateAddedDuringAFrameStartsOnTheNext) {
    Scheduler scheduler;
    int a = 0, b = 0;
    int late = 0;
    bool added = false;
    scheduler.scheduleUpdate(
        [&](float) {
            // `exchange` returns the old flag, so the second update is added on the first call
            // only.
            if (!std::exchange(added, true))
                scheduler.scheduleUpdate([&](float) { ++late; }, &b, 0, false);
        },
        &a, 0, false);
    scheduler.update(kFrame);
    EXPECT_EQ(late, 0);
    // Removing the owner that added the update leaves the added one in place.
    scheduler.unscheduleUpdate(&a);
    scheduler.update(kFrame);
    EXPECT_EQ(late, 1);
}

TEST(Scheduler, TimeScaleScalesEveryStepAndReadsBackExactly) {
    Scheduler scheduler;
    for (float scale : {1.3f, 1.4f, 1.5f, 0.1f, 1.0f}) {
        scheduler.setTimeScale(scale);
        // Compared exactly, so the scale must come back as the same float that was set, without
        // rounding.
        EXPECT_EQ(scheduler.getTimeScale(), scale);
    }
    scheduler.setTimeScale(1.5f);
    int owner = 0;
    float updateDt = 0;
    int fires = 0;
    scheduler.scheduleUpdate([&](float dt) { updateDt = dt; }, &owner, 0, false);
    scheduler.schedule([&](float) { ++fires; }, &owner, 1.0f, false, "t");
    run(scheduler, 40);  // 40/60 s real = 1 s scaled
    EXPECT_FLOAT_EQ(updateDt, 1.5f * kFrame);
    EXPECT_EQ(fires, 1);
}

TEST(Scheduler, PausedOwnerKeepsItsPlaceAndTime) {
    Scheduler scheduler;
    int a = 0, b = 0;
    std::vector<std::string> log;
    // Starts paused but takes its place in the order already, so after resuming it runs ahead of
    // `b`.
    scheduler.scheduleUpdate([&](float) { log.push_back("a"); }, &a, 0, true);
    scheduler.scheduleUpdate([&](float) { log.push_back("b"); }, &b, 0, false);
    scheduler.update(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"b"}));
    scheduler.resumeTarget(&a);
    log.clear();
    scheduler.update(kFrame);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

}  // namespace

#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/scene/Node.h"

namespace eng {

/// Runs the engine's time-driven work once a frame, on the engine's thread: per-frame updates by priority
/// (lower first; the action manager and the armature animator run first, then everything scheduled at
/// priority 0 in the order it was scheduled), then interval timers in the order they were scheduled.
/// Everything is keyed by an owner pointer that the scheduler only compares (a node, or any object that
/// belongs to no node), and by a key for timers. The director owns the one scheduler; it lives as long as
/// the director.
///
/// The time scale multiplies every step; it outlives scenes and reads back exactly as set. A timer first
/// fires one interval after it was scheduled, and at most once a frame. Scheduling a key again changes its
/// interval; unscheduling a callback from inside itself is harmless.
class Scheduler {
  public:
    /// The action manager's update.
    static constexpr int kPriorityActions = INT_MIN;
    /// The armature animator's update, right after actions.
    static constexpr int kPriorityArmatures = INT_MIN + 1;
    /// Nodes' `scheduleUpdate`.
    static constexpr int kPriorityDefault = 0;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void setTimeScale(float scale) { timeScale_ = scale; }
    [[nodiscard]] float getTimeScale() const { return timeScale_; }

    /// Runs one frame of `dt` real seconds (scaled here).
    void update(float dt);

    /// Calls `callback` every frame. One update per owner: scheduling again replaces it.
    void scheduleUpdate(ScheduleCallback callback, const void* owner, int priority, bool paused);
    void unscheduleUpdate(const void* owner);

    /// A timer: first after `delay` (or one interval when `delay` is 0), then every `interval`, `repeat + 1`
    /// times in all (`kRepeatForever`: until unscheduled). An interval of 0 fires every frame.
    void schedule(ScheduleCallback callback, const void* owner, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    /// A timer that fires every `interval` until unscheduled.
    void schedule(ScheduleCallback callback, const void* owner, float interval, bool paused,
                  const std::string& key);
    void unschedule(const std::string& key, const void* owner);
    /// Removes the owner's timers and its per-frame update, and forgets that it was paused.
    void unscheduleAllForTarget(const void* owner);
    /// Removes everything; used when the director ends.
    void unscheduleAll();
    [[nodiscard]] bool isScheduled(const std::string& key, const void* owner) const;

    /// A paused owner's updates and timers keep their place and time but do not run.
    void pauseTarget(const void* owner);
    void resumeTarget(const void* owner);
    [[nodiscard]] bool isTargetPaused(const void* owner) const;

  private:
    struct Update;
    struct Timer;
    [[nodiscard]] Timer* findTimer(const std::string& key, const void* owner) const;
    void runUpdates(float dt);
    void runTimers(float dt);
    void purgeDead();

    float timeScale_ = 1.0f;
    std::vector<std::shared_ptr<Update>> updates_;  // sorted by priority, then order of scheduling
    // Each owner's live update, so that removing one (as every node's clean-up does) needs no search.
    std::unordered_map<const void*, Update*> liveUpdates_;
    std::vector<std::shared_ptr<Timer>> timers_;  // in order of scheduling
    std::unordered_set<const void*> paused_;
    std::uint64_t nextOrder_ = 0;
    int depth_ = 0;  // > 0 while running callbacks: removal only marks
    bool hasDead_ = false;
};

}  // namespace eng

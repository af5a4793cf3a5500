/*
 * Calls scheduled callbacks once a frame: first the per-frame updates in priority order, then the
 * timers that have come due. Callbacks may schedule, unschedule or pause anything while they run,
 * so both passes walk a copied list, and removal only sets a dead flag until the outermost update
 * call has ended. The two lists own the entries, while the owner map holds plain pointers into
 * them and drops each one when its entry is marked dead. Pausing is a set of owners looked up just
 * before each call.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>
#include <cmath>

namespace eng {

struct Scheduler::Update {
    ScheduleCallback callback;
    const void* owner = nullptr;
    int priority = 0;
    std::uint64_t order = 0;
    bool dead = false;
};

// One timer, identified among the live ones by owner and key. It counts scaled time in elapsed and
// keeps its place across frames in which its owner is paused, because advance is not called then.
struct Scheduler::Timer {
    ScheduleCallback callback;
    ScheduleCallback replacement;  // set when re-scheduled from inside its own call
    const void* owner = nullptr;
    std::string key;
    float interval = 0;
    unsigned repeat = kRepeatForever;
    float delay = 0;
    bool waitingForDelay = false;
    // Double, so that a second counted in sixtieths of a float step still reaches one second.
    double elapsed = 0;
    unsigned fired = 0;
    bool firing = false;
    bool dead = false;

    /// Advances by `dt`; returns true when it fires this frame (at most once).
    bool advance(float dt, float& sinceLast) {
        // With interval 1, elapsed 0.9 and a step of 0.35, the sum 1.25 reaches the due time: the
        // callback is given 1.25, and 0.25 carries over into the next period. After a 1.7 second
        // total at interval 0.5, 1.2 is left and fmod cuts it to 0.2, so the missed periods give
        // no calls of their own.
        elapsed += dt;
        double due = waitingForDelay ? delay : interval;
        if (elapsed < due)
            return false;
        sinceLast = static_cast<float>(elapsed);
        elapsed -= due;
        // Missed periods are dropped rather than fired in a burst; the phase is kept.
        if (interval > 0 && elapsed >= interval)
            elapsed = std::fmod(elapsed, static_cast<double>(interval));
        if (interval <= 0)
            elapsed = 0;
        waitingForDelay = false;
        return true;
    }
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::update(float dt) {
    dt *= timeScale_;
    // A depth rather than a flag, so that an update call nested in a callback does not purge while
    // the outer pass is still running.
    ++depth_;
    runUpdates(dt);
    runTimers(dt);
    --depth_;
    if (depth_ == 0)
        purgeDead();
}

void Scheduler::runUpdates(float dt) {
    // Updates scheduled during this pass start on the next frame.
    auto snapshot = updates_;
    for (const auto& update : snapshot) {
        // Checked per entry and not when the copy is made, so a callback can still stop or pause
        // one that comes later in the same frame.
        if (update->dead || paused_.contains(update->owner))
            continue;
        auto callback = update->callback;  // may be replaced or removed while it runs
        callback(dt);
    }
}

void Scheduler::runTimers(float dt) {
    // The copy is taken after the updates have run, so a timer scheduled by an update already
    // counts this frame's step; one scheduled by another timer starts with the next frame.
    auto snapshot = timers_;
    for (const auto& timer : snapshot) {
        if (timer->dead || paused_.contains(timer->owner))
            continue;
        float sinceLast = 0;
        if (!timer->advance(dt, sinceLast))
            continue;
        ++timer->fired;
        // The first call is not a repeat: with repeat 2, the third call makes fired 3, which
        // exceeds 2 and is the last.
        bool last = timer->repeat != kRepeatForever && timer->fired > timer->repeat;
        if (last) {
            // Marked before the call, so that scheduling the same key from inside the last call
            // finds no live timer and makes a new one.
            timer->dead = true;
            hasDead_ = true;
        }
        timer->firing = true;
        timer->callback(sinceLast);
        timer->firing = false;
        // Swapped in only now, because assigning to the callback during its own call would destroy
        // the function being run.
        if (timer->replacement)
            timer->callback = std::move(timer->replacement);
    }
}

void Scheduler::purgeDead() {
    if (!hasDead_)
        return;
    hasDead_ = false;
    std::erase_if(updates_, [](const auto& u) { return u->dead; });
    std::erase_if(timers_, [](const auto& t) { return t->dead; });
}

void Scheduler::scheduleUpdate(ScheduleCallback callback, const void* owner, int priority, bool paused) {
    unscheduleUpdate(owner);
    auto update = std::make_shared<Update>();
    update->callback = std::move(callback);
    update->owner = owner;
    update->priority = priority;
    update->order = nextOrder_++;
    // Stored before the insertion below, which moves the shared pointer away and leaves it null.
    liveUpdates_[owner] = update.get();
    // Goes behind entries of equal priority, which keeps them in scheduling order: a new 0 among
    // -5, 0, 0, 3 lands just before the 3.
    auto at = std::upper_bound(updates_.begin(), updates_.end(), priority,
                               [](int p, const auto& u) { return p < u->priority; });
    updates_.insert(at, std::move(update));
    if (paused)
        paused_.insert(owner);
}

void Scheduler::unscheduleUpdate(const void* owner) {
    if (auto live = liveUpdates_.find(owner); live != liveUpdates_.end()) {
        live->second->dead = true;
        hasDead_ = true;
        liveUpdates_.erase(live);
    }
    if (depth_ == 0)
        purgeDead();
}

// Skips dead timers, so a key that was unscheduled during a pass can be scheduled again at once.
// The list keeps ownership of the result.
Scheduler::Timer* Scheduler::findTimer(const std::string& key, const void* owner) const {
    for (const auto& timer : timers_)
        if (!timer->dead && timer->owner == owner && timer->key == key)
            return timer.get();
    return nullptr;
}

void Scheduler::schedule(ScheduleCallback callback, const void* owner, float interval, unsigned repeat,
                         float delay, bool paused, const std::string& key) {
    // Pauses the whole owner, with its other timers and its update. Passing false does not lift an
    // existing pause.
    if (paused)
        paused_.insert(owner);
    if (Timer* existing = findTimer(key, owner)) {
        // An existing timer keeps its repeat count, delay and elapsed time; only its interval and
        // callback change.
        existing->interval = std::max(0.0f, interval);
        if (existing->firing)
            existing->replacement = std::move(callback);
        else
            existing->callback = std::move(callback);
        return;
    }
    auto timer = std::make_shared<Timer>();
    timer->callback = std::move(callback);
    timer->owner = owner;
    timer->key = key;
    timer->interval = std::max(0.0f, interval);
    timer->repeat = repeat;
    timer->delay = std::max(0.0f, delay);
    timer->waitingForDelay = delay > 0;
    timers_.push_back(std::move(timer));
}

void Scheduler::schedule(ScheduleCallback callback, const void* owner, float interval, bool paused,
                         const std::string& key) {
    schedule(std::move(callback), owner, interval, kRepeatForever, 0, paused, key);
}

void Scheduler::unschedule(const std::string& key, const void* owner) {
    if (Timer* timer = findTimer(key, owner)) {
        timer->dead = true;
        hasDead_ = true;
    }
    if (depth_ == 0)
        purgeDead();
}

void Scheduler::unscheduleAllForTarget(const void* owner) {
    for (auto& timer : timers_) {
        if (timer->owner == owner && !timer->dead) {
            timer->dead = true;
            hasDead_ = true;
        }
    }
    // Comes after the marking above, since outside a pass this call also purges the timers marked
    // there.
    unscheduleUpdate(owner);
    paused_.erase(owner);
}

void Scheduler::unscheduleAll() {
    for (auto& timer : timers_) timer->dead = true;
    for (auto& update : updates_) update->dead = true;
    liveUpdates_.clear();
    hasDead_ = true;
    paused_.clear();
    if (depth_ == 0)
        purgeDead();
}

bool Scheduler::isScheduled(const std::string& key, const void* owner) const {
    return findTimer(key, owner) != nullptr;
}

void Scheduler::pauseTarget(const void* owner) {
    paused_.insert(owner);
}
void Scheduler::resumeTarget(const void* owner) {
    paused_.erase(owner);
}
bool Scheduler::isTargetPaused(const void* owner) const {
    return paused_.contains(owner);
}

}  // namespace eng

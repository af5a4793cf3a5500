#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace eng {

/// Functions waiting to run on the engine's thread. Any thread may queue one at any time, also before the
/// application has launched; the director drains the queue at the start of each frame, in the order the
/// functions were queued. One process-wide queue, alive until the process ends.
class MainThreadQueue {
  public:
    using Task = std::function<void()>;

    static MainThreadQueue& instance();

    /// Thread-safe. The function runs on the engine's thread at the next drain.
    void post(Task task);

    /// Engine thread only. Runs every function queued before the call; those queued while it runs wait for
    /// the next drain, so a function that queues itself again runs once a frame. Returns how many ran.
    std::size_t drain();

    /// Thread-safe. Functions queued and not yet run.
    [[nodiscard]] std::size_t pending() const;

  private:
    MainThreadQueue() = default;
    mutable std::mutex mutex_;
    std::vector<Task> tasks_;
};

/// Shorthand for `MainThreadQueue::instance().post(task)`.
void runOnEngineThread(MainThreadQueue::Task task);

}  // namespace eng

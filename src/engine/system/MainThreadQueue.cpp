/*
 * Passes functions from any thread to the engine's through one locked list, which drain empties in
 * a single swap.
 */
#include "engine/system/MainThreadQueue.h"

#include <utility>

namespace eng {

MainThreadQueue& MainThreadQueue::instance() {
    // Never destroyed: worker threads may still post while the process exits.
    static auto* queue = new MainThreadQueue();
    return *queue;
}

void MainThreadQueue::post(Task task) {
    // Calling an empty function would throw in drain.
    if (!task)
        return;
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
}

std::size_t MainThreadQueue::drain() {
    std::vector<Task> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(tasks_);
    }
    // Runs without the lock, so a task may post again without deadlock.
    for (auto& task : batch) task();
    return batch.size();
}

std::size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

void runOnEngineThread(MainThreadQueue::Task task) {
    MainThreadQueue::instance().post(std::move(task));
}

}  // namespace eng

// The main-thread queue: a locked list swapped out whole on each drain.
#include "platform/services/MainThreadQueue.h"

#include <utility>

namespace engine {

void MainThreadQueue::Post(std::function<void()> work) {
    if (!work) return;
    {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(work));
    }
    posted_.notify_all();
}

size_t MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(items_);
    }
    // Run outside the lock: callbacks post more work and may take their time.
    for (std::function<void()>& work : batch) work();
    return batch.size();
}

bool MainThreadQueue::WaitForWork(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return posted_.wait_for(lock, timeout, [this] { return !items_.empty(); });
}

size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return items_.size();
}

}  // namespace engine

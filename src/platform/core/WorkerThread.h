// A job run off the main thread: a std::thread on the desktop. The web build has no threads (they would need a
// cross-origin isolated page), so there the job runs to its end inside the constructor and is never joinable;
// callers that wait for a worker with joinable()/join() therefore work unchanged on both.
#pragma once

#include <thread>
#include <type_traits>
#include <utility>

namespace engine {

class WorkerThread {
public:
    WorkerThread() = default;
    // Not for another WorkerThread: that is the move constructor's.
    template <typename Job, typename = std::enable_if_t<!std::is_same_v<std::decay_t<Job>, WorkerThread>>>
    explicit WorkerThread(Job&& job) {
#ifdef __EMSCRIPTEN__
        std::forward<Job>(job)();
#else
        thread_ = std::thread(std::forward<Job>(job));
#endif
    }
    WorkerThread(WorkerThread&&) noexcept = default;
    WorkerThread& operator=(WorkerThread&&) noexcept = default;

    bool joinable() const { return thread_.joinable(); }
    void join() { thread_.join(); }

private:
    std::thread thread_;
};

}  // namespace engine

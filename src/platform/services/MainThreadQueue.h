// Hands work from any thread (SDK callbacks, picker workers) to the main thread, which runs it once a frame.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Every service callback that may start on another thread goes through one of these, so game code only ever
// sees its callbacks on the main thread, at the point in the frame where the owner calls Drain().
class MainThreadQueue {
public:
    MainThreadQueue() = default;
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    // Safe from any thread. The work runs on the next Drain(), never inside Post.
    void Post(std::function<void()> work);

    // Runs, on the calling thread and in posting order, everything posted before this call. Work posted while
    // draining waits for the next Drain(), so a callback that re-posts itself cannot stall the frame.
    // Returns how many items ran.
    size_t Drain();

    // Items waiting for the next Drain().
    size_t Pending() const;

    // Blocks the calling thread until an item is waiting or `timeout` has passed; true when one is waiting.
    // For headless runs and tests that have nothing to do until a worker hands its result over.
    bool WaitForWork(std::chrono::milliseconds timeout) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable posted_;
    std::vector<std::function<void()>> items_;
};

}  // namespace engine

// The handle of an asynchronous scene load: progress, done flag and held activation. The file is read on a
// worker thread; the scene is built and activated on the main thread at the end of a frame.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class AsyncOperation {
public:
    // 0 to 1. Reading the files fills 0 to 0.9; it holds at 0.9 while activation is held back; 1 once the
    // scene is active (or the load failed).
    float progress() const { return progress_.load(); }
    bool isDone() const { return done_.load(); }
    // True by default: the scene takes over as soon as it is read. Set false to hold it at 0.9.
    bool allowSceneActivation() const { return allowActivation_.load(); }
    void SetAllowSceneActivation(bool allow) { allowActivation_.store(allow); }
    // After isDone: whether the load failed, and the errors ("file: JSON path: expected what").
    bool failed() const { return failed_.load(); }
    std::vector<std::string> errors() const {
        std::lock_guard lock(mutex_);
        return errors_;
    }
    // The scene name or path the load was asked for.
    const std::string& requested() const { return requested_; }

    explicit AsyncOperation(std::string requested) : requested_(std::move(requested)) {}

private:
    friend class SceneManager;
    void Finish(bool failed, std::vector<std::string> errors) {
        {
            std::lock_guard lock(mutex_);
            errors_ = std::move(errors);
        }
        failed_.store(failed);
        progress_.store(1.0f);
        done_.store(true);
    }

    std::string requested_;
    std::atomic<float> progress_{0.0f};
    std::atomic<bool> done_{false};
    std::atomic<bool> allowActivation_{true};
    std::atomic<bool> failed_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> errors_;
};

}  // namespace engine

// A file picker double for tests: answers every pick with a configured path, or cancels.
#pragma once

#include "platform/services/IFilePicker.h"
#include "platform/services/MainThreadQueue.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {

class TestFilePicker : public IFilePicker {
public:
    // `queue` must outlive the double; answers are posted to it as the real pickers do.
    explicit TestFilePicker(MainThreadQueue& queue) : queue_(queue) {}

    // The answer of later picks: a path, or std::nullopt to cancel (the default).
    void SetResult(std::optional<std::string> path) { result_ = std::move(path); }

    // Records the filter and posts the configured answer.
    void PickFile(const std::string& mimeFilter, Done done) override;

    // Every filter asked for, in order.
    const std::vector<std::string>& Requests() const { return requests_; }

private:
    MainThreadQueue& queue_;
    std::optional<std::string> result_;
    std::vector<std::string> requests_;
};

}  // namespace engine

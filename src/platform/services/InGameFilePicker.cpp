// In-game file picker: one browsing session at a time, answered through the main-thread queue.
#include "platform/services/InGameFilePicker.h"

#include <utility>

namespace engine {

// Holds at most one open browser session and turns its outcome into a single posted answer.
// PickFile cancels the open session before starting another; Choose, Cancel and the destructor all
// end in Answer, which remembers the folder for the next pick.
InGameFilePicker::InGameFilePicker(MainThreadQueue& queue, std::filesystem::path startFolder)
    : queue_(queue), folder_(std::move(startFolder)) {}

InGameFilePicker::~InGameFilePicker() { Cancel(); }

void InGameFilePicker::PickFile(const std::string& mimeFilter, Done done) {
    Cancel();
    browser_.emplace(folder_, mimeFilter);
    done_ = std::move(done);
}

bool InGameFilePicker::Choose(const std::string& name) {
    if (!browser_) return false;
    std::optional<std::string> path = browser_->Choose(name);
    if (!path) return false;
    Answer(std::move(path));
    return true;
}

void InGameFilePicker::Cancel() {
    if (browser_) Answer(std::nullopt);
}

void InGameFilePicker::Answer(std::optional<std::string> path) {
    folder_ = browser_->CurrentFolder();
    browser_.reset();
    queue_.Post([done = std::move(done_), path = std::move(path)]() mutable {
        if (done) done(std::move(path));
    });
    // A moved-from std::function has an unspecified state, so it is cleared explicitly.
    done_ = nullptr;
}

}  // namespace engine

// Journal helpers of the event recorder.
#include "EventRecorder.h"

#include <algorithm>

namespace physicstest {

ENGINE_REGISTER_AS(EventRecorder, "EventRecorder")

int EventRecorder::Count(const std::string& line) const {
    // Only whole lines match, so "Enter A" does not count "Enter AB".
    return static_cast<int>(std::count(events.begin(), events.end(), line));
}

std::vector<std::string> EventRecorder::Folded() const {
    std::vector<std::string> folded;
    for (const std::string& line : events) {
        // The empty check must come first, since back() needs an element. Stay, Stay, Exit, Stay
        // folds to Stay, Exit, Stay.
        if (folded.empty() || folded.back() != line) folded.push_back(line);
    }
    return folded;
}

}  // namespace physicstest

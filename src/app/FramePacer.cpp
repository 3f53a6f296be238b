// Frame pacing of the window loop. Sleeping alone overshoots by the scheduler's slack, which adds up to a few
// frames a second at 120; the last half millisecond is therefore waited out by yielding.
#include "app/FramePacer.h"

#include <thread>

namespace village {

float FramePacer::shortestFrameSeconds() const {
    if (cap_ > 0) return 1.0f / static_cast<float>(cap_);
    return floorWithoutCap_ ? kVsyncMissingFloorSeconds : 0.0f;
}

float FramePacer::WaitForNextFrame() {
    const auto shortest =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(shortestFrameSeconds()));
    // Frames are spaced from the previous frame's planned start, so a cap holds on average without drifting;
    // after a long stall the schedule starts again from now rather than rushing to catch up.
    Clock::time_point next = last_ + shortest;
    auto now = Clock::now();
    if (now < next) {
        const auto slack = std::chrono::microseconds(500);
        if (next - now > slack) std::this_thread::sleep_until(next - slack);
        while ((now = Clock::now()) < next) std::this_thread::yield();
    } else {
        next = now;
    }
    const float seconds = std::chrono::duration<float>(now - last_).count();
    last_ = next;
    return seconds;
}

}  // namespace village

// Paces the window's frames: with a frame-rate cap each frame starts no sooner than 1/cap seconds after the
// one before; without one only where vsync is missing a floor of 1/144 s keeps the loop from spinning.
#pragma once

#include <chrono>

namespace village {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // Shortest frame where vsync is asked for but missing (some drivers, Xvfb): 144 frames a second.
    static constexpr float kVsyncMissingFloorSeconds = 1.0f / 144.0f;

    // Frames per second at most; 0 for no cap.
    void SetCap(int framesPerSecond) { cap_ = framesPerSecond > 0 ? framesPerSecond : 0; }
    // Whether the floor for a missing vsync applies when there is no cap.
    void SetFloorWithoutCap(bool floor) { floorWithoutCap_ = floor; }
    void Start() { last_ = Clock::now(); }

    // Waits until the next frame may start and returns the real seconds since the previous one started.
    float WaitForNextFrame();
    // Shortest frame now, seconds (0: none).
    float shortestFrameSeconds() const;

private:
    int cap_ = 0;
    bool floorWithoutCap_ = true;
    Clock::time_point last_ = Clock::now();
};

}  // namespace village

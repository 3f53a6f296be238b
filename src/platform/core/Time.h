// The clocks of one engine: game time (scaled), real time, frame and physics-step counters.
#pragma once

#include <cstdint>

namespace engine {

struct Time {
    // Game seconds since start at the current frame (scaled by timeScale).
    double time = 0;
    // Game seconds of this frame; inside a physics step it reads fixedDeltaTime.
    float deltaTime = 0;
    // Real seconds of this frame, unaffected by the time scale.
    float unscaledDeltaTime = 0;
    // Real seconds since the engine started.
    double realtimeSinceStartup = 0;
    // Duration of one physics step, seconds.
    float fixedDeltaTime = 0.02f;
    // Game seconds at the latest physics step.
    double fixedTime = 0;
    // 1 is normal speed, 0 holds game time and physics (pause).
    float timeScale = 1;
    // Longest game time one frame may advance, seconds: the cap on physics steps per frame.
    float maximumDeltaTime = 1.0f / 3.0f;
    uint64_t frameCount = 0;
    uint64_t physicsStepCount = 0;
    bool inFixedTimeStep = false;
};

}  // namespace engine

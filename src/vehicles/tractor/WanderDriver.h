// The tractor's own AI driver: it writes the tractor's driver input so that the tractor weaves along in wide
// curves, with a fresh random steering and throttle target every few seconds and a guard against rolling back.
#pragma once

#include "driving/DriverInput.h"
#include "platform/math/Random.h"

namespace game {

class WanderDriver {
public:
    struct Settings {
        float steerChangeInterval = 2.0f;  // seconds between new targets
        float maxSteer = 1.0f;             // steering targets lie in [-maxSteer, +maxSteer]
        float maxThrottle = 1.0f;          // throttle targets lie in [0.5, maxThrottle]
    };

    // Takes over the controls at once from fresh targets rather than ramping up from what they held.
    void Begin(DriverInput& input, const Settings& settings, engine::Random& random);
    // One physics step: eases steering and throttle toward the targets, releases brake and reverse (the
    // independent brakes keep their values) and holds at least half throttle while the tractor rolls back.
    // `worldVelocityZ`: the body's velocity along world z (not its own forward axis), m/s.
    void Drive(DriverInput& input, const Settings& settings, float worldVelocityZ, float dt, engine::Random& random);
    // The player took the controls: the backward-roll guard lets go.
    void ReleaseReverseLock() { reverseLock_ = false; }

    float targetSteer() const { return targetSteer_; }
    float targetThrottle() const { return targetThrottle_; }
    // Seconds until the next targets.
    float timer() const { return timer_; }
    bool reverseLock() const { return reverseLock_; }

private:
    void DrawTargets(const Settings& settings, engine::Random& random);

    float timer_ = 0.0f;
    float targetSteer_ = 0.0f;
    float targetThrottle_ = 1.0f;
    bool reverseLock_ = false;
};

}  // namespace game

// The tractor's wander driver.
#include "vehicles/tractor/WanderDriver.h"

#include "platform/math/MathUtil.h"

#include <algorithm>

namespace game {

namespace math = engine::math;

namespace {

// Approach rate of steering and throttle toward their targets, 1/s.
constexpr float kEaseRate = 2.0f;
// The backward-roll guard comes on below this world-z speed and goes off above the second (m/s); the gap keeps
// it from flickering.
constexpr float kRollBackOn = -0.1f;
constexpr float kRollBackOff = 0.2f;
// Throttle held at least while the guard is on.
constexpr float kRollBackThrottle = 0.5f;

}  // namespace

void WanderDriver::DrawTargets(const Settings& settings, engine::Random& random) {
    targetSteer_ = random.Range(-settings.maxSteer, settings.maxSteer);
    targetThrottle_ = random.Range(0.5f, settings.maxThrottle);
}

void WanderDriver::Begin(DriverInput& input, const Settings& settings, engine::Random& random) {
    DrawTargets(settings, random);
    input.steer = targetSteer_;
    input.throttle = targetThrottle_;
    timer_ = settings.steerChangeInterval;
    input.brake = false;
    input.reverse = false;
    input.leftBrake = false;
    input.rightBrake = false;
}

void WanderDriver::Drive(DriverInput& input, const Settings& settings, float worldVelocityZ, float dt,
                         engine::Random& random) {
    timer_ -= dt;
    if (timer_ <= 0.0f) {
        DrawTargets(settings, random);
        timer_ = settings.steerChangeInterval;
    }
    input.steer = math::Smoothing(input.steer, targetSteer_, kEaseRate, dt);
    input.throttle = math::Smoothing(input.throttle, targetThrottle_, kEaseRate, dt);
    input.brake = false;
    input.reverse = false;
    if (!reverseLock_ && worldVelocityZ < kRollBackOn) reverseLock_ = true;
    if (!reverseLock_) return;
    if (worldVelocityZ > kRollBackOff) {
        reverseLock_ = false;
    } else {
        input.reverse = false;
        input.throttle = std::max(input.throttle, kRollBackThrottle);
    }
}

}  // namespace game

// Watching an AI vehicle's progress and the back-off-and-turn manoeuvre.
#include "vehicles/ai/StuckRecovery.h"

#include "platform/math/MathUtil.h"
#include "platform/math/Rotations.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr float kFeelerLength = 10.0f;                   // metres
constexpr float kFeelerAngle = 40.0f;                    // degrees either side of the nose
constexpr float kFeelerHeight = 0.8f;                    // above the body's origin, metres (the feeler ahead)
constexpr float kFeelerHeights[] = {0.5f, 0.8f, 1.05f};  // the side feelers, metres above the body's origin
constexpr float kTurnThrottle = 0.7f;
constexpr float kSlowSpeed = 0.3f;       // m/s: slower than this the manoeuvre is not getting anywhere...
constexpr float kBlockedAfter = 0.8f;    // ...for this long, s
constexpr float kBeachedSeconds = 2.0f;  // hung up this long...
constexpr float kShoveSpeed = 2.5f;      // ...and it is pushed back off at this speed, m/s,
constexpr float kShoveLift = 1.5f;       // and this much up, m/s
constexpr float kSamePlace = 8.0f;       // stuck again this near the last place, metres...
constexpr float kSoonAfter = 15.0f;      // ...this soon after: it turns twice as far this time, s

}  // namespace

void StuckRecovery::Reset() {
    phase_ = Phase::Driving;
    hasAnchor_ = false;
    stillFor_ = 0.0f;
    phaseTime_ = 0.0f;
}

float StuckRecovery::throttle() const {
    switch (phase_) {
        case Phase::BackingOff:
            return -1.0f;
        case Phase::TurningAway:
            return kTurnThrottle;
        case Phase::Driving:
            break;
    }
    return 0.0f;
}

// Reversing with the wheels turned against the open side swings the nose toward it; driving on, they turn to it.
float StuckRecovery::steer() const {
    switch (phase_) {
        case Phase::BackingOff:
            return -side_;
        case Phase::TurningAway:
            return side_;
        case Phase::Driving:
            break;
    }
    return 0.0f;
}

bool StuckRecovery::Step(engine::Rigidbody& body, engine::PhysicsWorld* physics, bool throttleApplied, float dt) {
    sinceLast_ += dt;
    const engine::Vector3 position = body.position();
    const float speed = glm::length(body.velocity());
    slowFor_ = speed < kSlowSpeed ? slowFor_ + dt : 0.0f;
    FreeIfBeached(body, speed, dt);
    if (phase_ == Phase::BackingOff) {
        phaseTime_ += dt;
        // Done when far enough back, after the longest reversing, or when something behind stops it too.
        const bool blockedBehind = phaseTime_ > kBlockedAfter && slowFor_ > kBlockedAfter;
        if (phaseTime_ >= backOffSeconds || glm::distance(position, stuckAt_) >= backOffDistance || blockedBehind) {
            phase_ = Phase::TurningAway;
            phaseTime_ = 0.0f;
            slowFor_ = 0.0f;
        }
        return true;
    }
    if (phase_ == Phase::TurningAway) {
        phaseTime_ += dt;
        // Still against it while turning: that side is closed too; back off again and turn the other way.
        if (phaseTime_ > kBlockedAfter && slowFor_ > kBlockedAfter) {
            side_ = -side_;
            phase_ = Phase::BackingOff;
            phaseTime_ = 0.0f;
            slowFor_ = 0.0f;
            stuckAt_ = position;
            return true;
        }
        const float turned = std::abs(engine::math::DeltaAngle(startYaw_, Yaw(body)));
        if (phaseTime_ < turnSeconds && turned < turnGoal_) return true;
        phase_ = Phase::Driving;
        hasAnchor_ = false;
    }
    if (throttleApplied && BodyAhead(body, physics)) {
        Begin(body, physics);
        return true;
    }
    if (!throttleApplied || !hasAnchor_ || glm::distance(position, anchor_) > progressDistance) {
        anchor_ = position;
        hasAnchor_ = true;
        stillFor_ = 0.0f;
        return false;
    }
    stillFor_ += dt;
    if (stillFor_ < stuckSeconds) return false;
    Begin(body, physics);
    return true;
}

void StuckRecovery::Begin(const engine::Rigidbody& body, engine::PhysicsWorld* physics) {
    const engine::Vector3 position = body.position();
    const bool again = sinceLast_ < kSoonAfter && glm::distance(position, stuckAt_) < kSamePlace;
    side_ = OpenSide(body, physics);
    turnGoal_ = again ? 2.0f * turnAngle : turnAngle;
    stuckAt_ = position;
    startYaw_ = Yaw(body);
    sinceLast_ = 0.0f;
    phase_ = Phase::BackingOff;
    phaseTime_ = 0.0f;
    stillFor_ = 0.0f;
    ++recoveries_;
}

void StuckRecovery::FreeIfBeached(engine::Rigidbody& body, float speed, float dt) {
    const auto& wheels = body.wheels();
    // Half its wheels or more in the air while it stands: its nose or belly is up on something.
    const auto grounded = std::count_if(wheels.begin(), wheels.end(),
                                        [](const engine::WheelCollider* wheel) { return wheel->isGrounded(); });
    const bool beached = !wheels.empty() && speed < kSlowSpeed && static_cast<size_t>(grounded) * 2 <= wheels.size();
    beachedFor_ = beached ? beachedFor_ + dt : 0.0f;
    if (beachedFor_ < kBeachedSeconds) return;
    beachedFor_ = 0.0f;
    const engine::Vector3 forward = engine::math::Rotate(body.rotation(), engine::kVector3Forward);
    body.SetVelocity(-forward * kShoveSpeed + engine::Vector3(0.0f, kShoveLift, 0.0f));
}

bool StuckRecovery::BodyAhead(const engine::Rigidbody& body, engine::PhysicsWorld* physics) const {
    if (feelAhead <= 0.0f || !physics) return false;
    const engine::Vector3 forward = engine::math::Rotate(body.rotation(), engine::kVector3Forward);
    const engine::Vector3 origin =
        body.position() + engine::math::Rotate(body.rotation(), engine::Vector3(0.0f, kFeelerHeight, 0.0f));
    engine::RaycastHit hit;
    return physics->Raycast(body, origin, forward, hit, feelAhead) && hit.rigidbody && !hit.rigidbody->isKinematic;
}

float StuckRecovery::Yaw(const engine::Rigidbody& body) {
    const engine::Vector3 forward = engine::math::Rotate(body.rotation(), engine::kVector3Forward);
    return std::atan2(forward.x, forward.z) * 57.2957795f;
}

// The side whose feeler (a level ray from the nose's height, 40° off the heading) runs farther before it meets
// anything other than the vehicle itself; right when both are open alike.
float StuckRecovery::OpenSide(const engine::Rigidbody& body, engine::PhysicsWorld* physics) const {
    if (!physics) return 1.0f;
    const engine::Quaternion rotation = body.rotation();
    engine::Vector3 forward = engine::math::Rotate(rotation, engine::kVector3Forward);
    forward.y = 0.0f;
    if (glm::length(forward) < 1e-3f) return 1.0f;
    forward = glm::normalize(forward);
    // Several heights, so that the rails of a fence are met wherever a single ray would pass between them.
    auto reach = [&](float yaw) {
        const engine::Vector3 direction = engine::math::Rotate(engine::math::Euler(0.0f, yaw, 0.0f), forward);
        float nearest = kFeelerLength;
        for (const float height : kFeelerHeights) {
            engine::RaycastHit hit;
            const engine::Vector3 origin = body.position() + engine::Vector3(0.0f, height, 0.0f);
            if (physics->Raycast(body, origin, direction, hit, kFeelerLength))
                nearest = std::min(nearest, hit.distance);
        }
        return nearest;
    };
    return reach(-kFeelerAngle) > reach(kFeelerAngle) ? -1.0f : 1.0f;
}

}  // namespace game

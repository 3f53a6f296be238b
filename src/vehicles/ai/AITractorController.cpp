// The self-driving tractor's physics step: drive, halt or hold, then the anti-roll bars and the wheel visuals.
#include "vehicles/ai/AITractorController.h"

#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Engine.h"
#include "platform/math/MathUtil.h"
#include "vehicles/common/AntiRollBar.h"
#include "vehicles/common/WheelVisuals.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace game {

namespace {

constexpr float kFeelAhead = 5.0f;  // metres from the body's origin, some 3.5 m past the bonnet

constexpr float kPushBelowSpeed = 0.2f;  // m/s: a standing tractor gets a push to start rolling
constexpr float kMovingSpeed = 0.3f;     // m/s: faster than this a switched-off tractor rolls freely
constexpr float kHaltBrake = 200.0f;     // N·m: the light brake near the player
constexpr float kParkBrake = 3000.0f;    // N·m: the brake of a switched-off tractor at rest
constexpr float kRestEaseRate = 2.0f;    // 1/s: how fast a parked tractor's leftover motion is eased away

}  // namespace

void AITractorController::Start() {
    rb.Reset(gameObject().GetComponent<engine::Rigidbody>());
    if (rb) {
        rb->interpolation = engine::RigidbodyInterpolation::Interpolate;
        rb->collisionDetectionMode = engine::CollisionDetectionMode::ContinuousDynamic;
        rb->SetCenterOfMass(rb->centerOfMass() + centerOfMassOffset);
    }
    ApplyWheelFrictionStiffness(2.0f, 2.0f);
    aiEnabled = false;
    // The weave turns away from a trailer or a vehicle in its way rather than pushing it across the field.
    recovery.feelAhead = kFeelAhead;
}

void AITractorController::FixedUpdate() {
    // A tractor without its body cannot be driven; the scene must give it one (a missing wheel is passed over).
    if (!rb) return;
    if (!aiEnabled) {
        recovery.Reset();
        StopTractor(false);
    } else if (IsPlayerNear()) {
        recovery.Reset();
        StopTractor(true);
    } else {
        SimulateRealisticMovement();
        FreeIfStuck();
    }
    ApplyAntiRoll();
    UpdateWheelsVisuals();
}

bool AITractorController::IsPlayerNear() const {
    if (playerInside || !player) return false;
    return glm::distance(transform().position(), player->position()) < stopDistanceFromPlayer;
}

// The steer swings with game time (a period of 4π s, the same for every self-driving tractor at a moment);
// torque falls linearly from 2.5 × acceleration at standstill to acceleration at the speed limit.
void AITractorController::SimulateRealisticMovement() {
    const float time = static_cast<float>(engine().time().fixedTime);
    const float steer = std::sin(0.5f * time) * turnSpeed;
    const engine::Vector3 velocity = rb->velocity();
    const float speed = glm::length(velocity);
    const float torque = acceleration + 1.5f * acceleration * engine::math::Clamp01(1.0f - speed / maxSpeed);

    for (size_t i = 0; i < wheelColliders.size(); ++i) {
        engine::WheelCollider* wheel = wheelColliders[i].get();
        if (!wheel) continue;
        if (i < 2) wheel->steerAngle = steer;
        wheel->motorTorque = torque;
        wheel->brakeTorque = 0.0f;
    }
    if (speed > maxSpeed) rb->SetVelocity(velocity / speed * maxSpeed);
    if (speed < kPushBelowSpeed && rb->drag < 1.0f) rb->AddForce(transform().forward() * (torque * 0.5f));
}

// A tractor pinned against a wall or a fence backs off and turns away, then weaves on (its steer swing and torque
// rule are left as they are; only the manoeuvre's steps are overwritten).
void AITractorController::FreeIfStuck() {
    const float dt = engine().time().fixedDeltaTime;
    if (!recovery.Step(*rb, Facility<engine::PhysicsWorld>(), true, dt)) return;
    const float speed = glm::length(rb->velocity());
    const float torque = acceleration + 1.5f * acceleration * engine::math::Clamp01(1.0f - speed / maxSpeed);
    for (size_t i = 0; i < wheelColliders.size(); ++i) {
        engine::WheelCollider* wheel = wheelColliders[i].get();
        if (!wheel) continue;
        if (i < 2) wheel->steerAngle = recovery.steer() * turnSpeed;
        wheel->motorTorque = recovery.throttle() * torque;
    }
}

// Near the player the tractor coasts to a stop on a light brake. Switched off it rolls freely while it moves
// (so it can be pushed or towed) and is braked and eased to rest once it nearly stands.
void AITractorController::StopTractor(bool aiActive) {
    const bool moving = glm::length(rb->velocity()) > kMovingSpeed;
    const float brake = aiActive ? kHaltBrake : (moving ? 0.0f : kParkBrake);
    for (const auto& wheel : wheelColliders) {
        if (!wheel) continue;
        wheel->motorTorque = 0.0f;
        wheel->brakeTorque = brake;
    }
    if (!aiActive && !moving) {
        const float dt = engine().time().fixedDeltaTime;
        rb->SetVelocity(rb->velocity() * (1.0f - engine::math::Clamp01(kRestEaseRate * dt)));
        rb->SetAngularVelocity(engine::kVector3Zero);
    }
}

void AITractorController::ApplyAntiRoll() {
    if (wheelColliders.size() < 4) return;
    for (size_t left = 0; left < 4; left += 2) {
        const engine::WheelCollider* l = wheelColliders[left].get();
        const engine::WheelCollider* r = wheelColliders[left + 1].get();
        if (l && r) AntiRollBar::Apply(*rb, *l, *r, antiRollForce);
    }
}

void AITractorController::ApplyWheelFrictionStiffness(float forward, float sideways) {
    for (const auto& wheel : wheelColliders) {
        if (!wheel) continue;
        wheel->forwardFriction.stiffness = forward;
        wheel->sidewaysFriction.stiffness = sideways;
    }
}

void AITractorController::UpdateWheelsVisuals() {
    for (size_t i = 0; i < wheelColliders.size() && i < wheelMeshes.size(); ++i) {
        WheelVisuals::UpdateWheelPose(wheelColliders[i].get(), wheelMeshes[i].get());
    }
}

void AITractorController::Reflect(engine::TypeBuilder<AITractorController>& type) {
    using A = AITractorController;
    type.Field("aiEnabled", &A::aiEnabled)
        .Field("playerInside", &A::playerInside)
        .Field("wheelColliders", &A::wheelColliders)
        .Field("wheelMeshes", &A::wheelMeshes)
        .Field("maxSpeed", &A::maxSpeed)
        .Field("acceleration", &A::acceleration)
        .Field("turnSpeed", &A::turnSpeed)
        .Field("stopDistanceFromPlayer", &A::stopDistanceFromPlayer)
        .Field("antiRollForce", &A::antiRollForce)
        .Field("centerOfMassOffset", &A::centerOfMassOffset)
        .Field("player", &A::player)
        .Method("SetAIState", &A::SetAIState)
        .Method("SetPlayerState", &A::SetPlayerState)
        .Method("SetPlayerReference", &A::SetPlayerReference);
}

ENGINE_REGISTER_AS(AITractorController, "AITractorController")

}  // namespace game

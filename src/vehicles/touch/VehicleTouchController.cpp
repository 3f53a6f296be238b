// Forces of the button-driven vehicle: every held button acts on its own, in a fixed order, with the step
// duration multiplied into each continuous force.
#include "vehicles/touch/VehicleTouchController.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/math/MathUtil.h"
#include "platform/math/Rotations.h"

#include <glm/geometric.hpp>

namespace game {

using engine::ForceMode;
using engine::Vector3;
namespace math = engine::math;

void VehicleTouchController::FixedUpdate() {
    if (!rb) {
        if (!missingBodyReported_) {
            engine::log::Warning("⚠ {}: VehicleTouchController has no rigid body to move", gameObject().Path());
            missingBodyReported_ = true;
        }
        return;
    }
    const float dt = engine().time().fixedDeltaTime;
    const engine::Quaternion rotation = rb->rotation();
    const Vector3 forward = math::Rotate(rotation, engine::kVector3Forward);
    const Vector3 right = math::Rotate(rotation, engine::kVector3Right);
    const Vector3 up = math::Rotate(rotation, engine::kVector3Up);

    if (isAccelerating_) rb->AddForce(forward * (moveForce * dt), ForceMode::Force);
    if (isReversing_) rb->AddForce(-forward * (moveForce * dt), ForceMode::Force);
    // A linear blend toward standstill; the spin is left alone.
    if (isBraking_) rb->SetVelocity(rb->velocity() * (1.0f - math::Clamp01(dt * brakeStrength)));
    // A positive torque about up turns to the right (clockwise seen from above).
    if (isTurningLeft_) rb->AddTorque(up * (-turnForce * dt), ForceMode::Force);
    if (isTurningRight_) rb->AddTorque(up * (turnForce * dt), ForceMode::Force);
    if (isBrakeLeft_) rb->AddForce(glm::normalize(-forward - right) * (sideBrakeForce * dt), ForceMode::Force);
    if (isBrakeRight_) rb->AddForce(glm::normalize(right - forward) * (sideBrakeForce * dt), ForceMode::Force);
}

void VehicleTouchController::Reflect(engine::TypeBuilder<VehicleTouchController>& type) {
    using T = VehicleTouchController;
    type.Field("rb", &T::rb)
        .Field("moveForce", &T::moveForce)
        .Field("turnForce", &T::turnForce)
        .Field("brakeStrength", &T::brakeStrength)
        .Field("sideBrakeForce", &T::sideBrakeForce)
        .Method("SetAccelerate", &T::SetAccelerate)
        .Method("SetReverse", &T::SetReverse)
        .Method("SetBrake", &T::SetBrake)
        .Method("SetTurnLeft", &T::SetTurnLeft)
        .Method("SetTurnRight", &T::SetTurnRight)
        .Method("SetBrakeLeft", &T::SetBrakeLeft)
        .Method("SetBrakeRight", &T::SetBrakeRight);
}

ENGINE_REGISTER_AS(VehicleTouchController, "VehicleTouchController")

}  // namespace game

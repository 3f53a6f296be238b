// The truck's drive: inputs, steering, the axle split, brakes with hand brakes that add to their side, and the
// wheel and steering-wheel visuals, in that order every physics step.
#include "vehicles/truck/DynamicTruckController.h"

#include "driving/MobileInput.h"
#include "driving/SpeedUnits.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/math/MathUtil.h"
#include "platform/math/Rotations.h"
#include "vehicles/common/TyreFriction.h"
#include "vehicles/common/WheelVisuals.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace game {

namespace math = engine::math;

namespace {

// A short, stiff suspension for a loaded chassis: spring, damper and rest point, and the travel.
constexpr engine::JointSpring kTruckSpring{60000.0f, 7000.0f, 0.45f};
constexpr float kTruckTravel = 0.04f;  // m
constexpr TyreFriction::Shape kForwardTyre{0.3f, 0.7f, 3.0f};
constexpr TyreFriction::Shape kSidewaysTyre{0.25f, 0.6f, 3.5f};

}  // namespace

// ============================================================================================================
// Contract
// ============================================================================================================

void DynamicTruckController::Move(float accelerationInput) {
    isAIControlled_ = true;
    accelInput_ = math::Clamp(accelerationInput, -1.0f, 1.0f);
    // Any negative demand means reverse at the full reverse torque, not a share of it.
    reversing_ = accelerationInput < 0.0f;
}

void DynamicTruckController::Steer(float steerInput) {
    isAIControlled_ = true;
    steerInput_ = math::Clamp(steerInput, -1.0f, 1.0f);
}

void DynamicTruckController::Brake(bool isBraking) {
    isAIControlled_ = true;
    braking_ = isBraking;
}

void DynamicTruckController::StopEngine() {
    accelInput_ = 0.0f;
    braking_ = true;
}

float DynamicTruckController::GetSpeed() const {
    if (!rb_) return 0.0f;
    return glm::length(rb_->velocity()) * kKmhPerMetrePerSecond;
}

bool DynamicTruckController::IsAirborne() const {
    return std::none_of(wheelColliders.begin(), wheelColliders.end(),
                        [](const engine::Ref<engine::WheelCollider>& wheel) { return wheel && wheel->isGrounded(); });
}

void DynamicTruckController::ToggleDriveMode() {
    is4WD_ = !is4WD_;
    engine::log::Info("DynamicTruckController Drive Mode toggled to {}", is4WD_ ? "4WD" : "RWD");
}

// ============================================================================================================
// Lifecycle
// ============================================================================================================

void DynamicTruckController::Start() {
    rb_.Reset(gameObject().GetComponent<engine::Rigidbody>());
    if (rb_) rb_->SetCenterOfMass(rb_->centerOfMass() + centerOfMassOffset);
    if (wheelColliders.size() != wheelMeshes.size()) {
        engine::log::Warning("Wheel colliders and meshes count mismatch!");
    }
    for (const auto& wheel : wheelColliders) {
        if (wheel) SetupSuspension(*wheel);
    }
    if (steeringWheel) initialSteeringRotation_ = steeringWheel->localRotation();
}

void DynamicTruckController::OnDisable() {
    for (const auto& wheel : wheelColliders) {
        if (wheel) wheel->motorTorque = 0.0f;
    }
}

float DynamicTruckController::Dt() const { return engine().time().fixedDeltaTime; }

void DynamicTruckController::SetupSuspension(engine::WheelCollider& wheel) const {
    wheel.suspensionSpring = kTruckSpring;
    wheel.suspensionDistance = kTruckTravel;
    wheel.forceAppPointDistance = 0.0f;
    TyreFriction::Apply(wheel, kForwardTyre, kSidewaysTyre);
}

void DynamicTruckController::FixedUpdate() {
    // Every listed wheel is required; an unassigned entry would leave the truck half driven.
    const bool wheelsAssigned =
        std::all_of(wheelColliders.begin(), wheelColliders.end(),
                    [](const engine::Ref<engine::WheelCollider>& wheel) { return bool(wheel); });
    if (!rb_ || !wheelsAssigned) {
        if (!missingPartsReported_) {
            engine::log::Warning("⚠ {}: DynamicTruckController needs a Rigidbody and every listed WheelCollider",
                                 gameObject().Path());
            missingPartsReported_ = true;
        }
        return;
    }
    ReadInputs();
    HandleSteering(Dt());
    ApplyDrive();
    ApplyBrakes();
    UpdateWheelVisuals();
    UpdateSteeringWheel();
}

// ============================================================================================================
// Drive
// ============================================================================================================

// While AI-controlled nothing is read: the last values of Move, Steer, Brake and StopEngine stay.
void DynamicTruckController::ReadInputs() {
    if (isAIControlled_) return;
    steerInput_ = math::Clamp(MobileInput::Steering.Get(), -1.0f, 1.0f);
    accelInput_ = math::Clamp(MobileInput::Acceleration.Get(), 0.0f, 1.0f);
    reversing_ = MobileInput::Reversing.Get();
    braking_ = MobileInput::Braking.Get();
}

void DynamicTruckController::HandleSteering(float dt) {
    currentSteerAngle_ = math::Smoothing(currentSteerAngle_, steerInput_ * maxSteerAngle, steeringSmoothness, dt);
    for (size_t i = 0; i < std::min<size_t>(2, wheelColliders.size()); ++i) {
        wheelColliders[i]->steerAngle = currentSteerAngle_;
    }
}

// The front axle is never driven; in four-wheel drive every wheel from entry 2 on gets half the torque, in
// rear-wheel drive entries 2 and 3 get nothing and every entry from 4 on the whole torque.
void DynamicTruckController::ApplyDrive() {
    float torque = 0.0f;
    if (reversing_) {
        torque = -reverseTorqueScale * maxTorque;  // whatever the throttle
    } else if (accelInput_ > 0.0f) {
        torque = accelInput_ * maxTorque;
    }
    for (size_t i = 0; i < wheelColliders.size(); ++i) {
        float share = 0.0f;
        if (i >= 2) share = is4WD_ ? torque * 0.5f : (i >= 4 ? torque : 0.0f);
        wheelColliders[i]->motorTorque = share;
    }
}

// The front axle never brakes. A hand brake adds to the main brake on its side (the sum, not the larger), and
// the hand brakes are read from the touch input even under AI.
void DynamicTruckController::ApplyBrakes() {
    const float main = braking_ ? brakeTorque : 0.0f;
    const float left = MobileInput::LeftBrake.Get() ? main + brakeTorque : main;
    const float right = MobileInput::RightBrake.Get() ? main + brakeTorque : main;
    for (size_t i = 0; i < wheelColliders.size(); ++i) {
        wheelColliders[i]->brakeTorque = i < 2 ? 0.0f : (i % 2 == 0 ? left : right);
    }
}

// ============================================================================================================
// Visuals
// ============================================================================================================

void DynamicTruckController::UpdateWheelVisuals() {
    const size_t count = std::min(wheelColliders.size(), wheelMeshes.size());
    for (size_t i = 0; i < count; ++i) WheelVisuals::UpdateWheelPose(wheelColliders[i].get(), wheelMeshes[i].get());
}

// Follows the smoothed steer angle, so it needs no smoothing of its own.
void DynamicTruckController::UpdateSteeringWheel() {
    if (!steeringWheel) return;
    const float turn = currentSteerAngle_ / maxSteerAngle * steeringWheelMaxRotation;
    steeringWheel->SetLocalRotation(initialSteeringRotation_ *
                                    math::AngleAxis(turn, glm::normalize(steeringWheelAxis)));
}

// ============================================================================================================
// Reflection
// ============================================================================================================

void DynamicTruckController::Reflect(engine::TypeBuilder<DynamicTruckController>& type) {
    using T = DynamicTruckController;
    type.Field("wheelColliders", &T::wheelColliders)
        .Field("wheelMeshes", &T::wheelMeshes)
        .Field("maxTorque", &T::maxTorque)
        .Field("reverseTorqueScale", &T::reverseTorqueScale)
        .Field("brakeTorque", &T::brakeTorque)
        .Field("maxSteerAngle", &T::maxSteerAngle)
        .Field("steeringSmoothness", &T::steeringSmoothness)
        .Field("steeringWheel", &T::steeringWheel)
        .Field("steeringWheelMaxRotation", &T::steeringWheelMaxRotation)
        .Field("steeringWheelAxis", &T::steeringWheelAxis)
        .Field("centerOfMassOffset", &T::centerOfMassOffset)
        .Field("is4WD", &T::is4WD_)
        .Method("Move", &T::Move)
        .Method("Steer", &T::Steer)
        .Method("Brake", &T::Brake)
        .Method("StartEngine", &T::StartEngine)
        .Method("StopEngine", &T::StopEngine)
        .Method("SetAIControl", &T::SetAIControl)
        .Method("ToggleDriveMode", &T::ToggleDriveMode);
}

ENGINE_REGISTER_AS(DynamicTruckController, "DynamicTruckController")

}  // namespace game

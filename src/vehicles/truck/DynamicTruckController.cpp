// The truck's drive: inputs, steering, the axle split, brakes with hand brakes that add to their side, and the
// wheel and steering-wheel visuals, in that order every physics step.
#include "vehicles/truck/DynamicTruckController.h"

#include "driving/DisplayText.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/math/MathUtil.h"
#include "platform/math/Rotations.h"
#include "vehicles/common/GaugeNeedle.h"
#include "vehicles/common/TyreFriction.h"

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
    VehicleDrive::Move(accelerationInput);
    driverInput().reverse = accelerationInput < 0.0f;
}

void DynamicTruckController::StopEngine() {
    accelInput_ = 0.0f;
    braking_ = true;
    DriverInput& input = driverInput();
    input.throttle = 0.0f;
    input.brake = true;
}

engine::WheelCollider* DynamicTruckController::WheelAt(int index) const {
    return wheelColliders[static_cast<size_t>(index)].get();
}

// The visuals cover the shorter of the two lists.
engine::Transform* DynamicTruckController::WheelMeshAt(int index) const {
    const auto i = static_cast<size_t>(index);
    return i < wheelMeshes.size() ? wheelMeshes[i].get() : nullptr;
}

void DynamicTruckController::ToggleDriveMode() {
    is4WD_ = !is4WD_;
    engine::log::Info("DynamicTruckController Drive Mode toggled to {}", is4WD_ ? "4WD" : "RWD");
}

// ============================================================================================================
// Lifecycle
// ============================================================================================================

void DynamicTruckController::Start() {
    VehicleDrive::Start();
    if (rb_) rb_->SetCenterOfMass(rb_->centerOfMass() + centerOfMassOffset);
    if (wheelColliders.size() != wheelMeshes.size()) {
        engine::log::Warning("Wheel colliders and meshes count mismatch!");
    }
    for (const auto& wheel : wheelColliders) {
        if (wheel) SetupSuspension(*wheel);
    }
    if (steeringWheel) initialSteeringRotation_ = steeringWheel->localRotation();
}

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
    if (!PartsPresent(rb_ && wheelsAssigned,
                      "DynamicTruckController needs a Rigidbody and every listed WheelCollider")) {
        return;
    }
    ReadInputs();
    HandleSteering(Dt());
    ApplyDrive();
    ApplyBrakes();
    UpdateWheelVisuals();
    UpdateSteeringWheel();
}

// The read-out follows the body as the last physics step left it, so it is written once per frame, after the
// steps, rather than before a step's simulation changes the speed again.
void DynamicTruckController::Update() {
    if (rb_) UpdateSpeedometer();
}

// ============================================================================================================
// Drive
// ============================================================================================================

// Under AI the driver input holds what Move, Steer, Brake and StopEngine last wrote; the player's pedal gives 0
// to 1, an AI's throttle -1 to 1.
void DynamicTruckController::ReadInputs() {
    const DriverInput& input = driverInput();
    steerInput_ = math::Clamp(input.steer, -1.0f, 1.0f);
    accelInput_ = math::Clamp(input.throttle, -1.0f, 1.0f);
    reversing_ = input.reverse;
    braking_ = input.brake;
}

// Entries 0 and 1 steer; all other wheels never do.
void DynamicTruckController::HandleSteering(float dt) {
    SteerFrontWheels(currentSteerAngle_, steerInput_, maxSteerAngle, steeringSmoothness, dt);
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
// the hand brakes are read from the driver input even under AI (the player sitting in the truck keeps them).
void DynamicTruckController::ApplyBrakes() {
    const float main = braking_ ? brakeTorque : 0.0f;
    const float left = driverInput().leftBrake ? main + brakeTorque : main;
    const float right = driverInput().rightBrake ? main + brakeTorque : main;
    for (size_t i = 0; i < wheelColliders.size(); ++i) {
        wheelColliders[i]->brakeTorque = i < 2 ? 0.0f : (i % 2 == 0 ? left : right);
    }
}

// ============================================================================================================
// Visuals
// ============================================================================================================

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

// The driving controls' speedometer is shared by every vehicle; a truck under AI is not the one the player
// watches, so only a player-driven truck writes it.
void DynamicTruckController::UpdateSpeedometer() {
    if (isAIControlled_) return;
    const float speed = GetSpeed();
    const float fraction = speedometerMaxSpeed > 0.0f ? math::Clamp01(speed / speedometerMaxSpeed) : 0.0f;
    GaugeNeedle::Point(speedNeedle.get(), speedNeedleMinAngle, speedNeedleMaxAngle, fraction);
    if (speedText) speedText->text = DisplayText::Rounded(speed, " km/h");
}

void DynamicTruckController::Reflect(engine::TypeBuilder<DynamicTruckController>& type) {
    using T = DynamicTruckController;
    ReflectDriverCalls(type);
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
        .Field("speedNeedle", &T::speedNeedle)
        .Field("speedText", &T::speedText)
        .Field("speedNeedleMinAngle", &T::speedNeedleMinAngle)
        .Field("speedNeedleMaxAngle", &T::speedNeedleMaxAngle)
        .Field("speedometerMaxSpeed", &T::speedometerMaxSpeed)
        .Field("is4WD", &T::is4WD_)
        .Method("StartEngine", &T::StartEngine)
        .Method("StopEngine", &T::StopEngine)
        .Method("ToggleDriveMode", &T::ToggleDriveMode);
}

ENGINE_REGISTER_AS(DynamicTruckController, "DynamicTruckController")

}  // namespace game

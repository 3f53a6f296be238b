// The drive controllers' shared part: the driver input, the contract's AI calls, speed and ground contact.
#include "vehicles/common/VehicleDrive.h"

#include "driving/SpeedUnits.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/math/MathUtil.h"
#include "vehicles/common/WheelVisuals.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace game {

namespace math = engine::math;

// Sets the AI flag directly, as Steer and Brake do, so OnDriverChanged is not called.
// TakesPlayerInput is false from here until control is handed back.
void VehicleDrive::Move(float accelerationInput) {
    isAIControlled_ = true;
    driverInput_.throttle = math::Clamp(accelerationInput, -1.0f, 1.0f);
}

void VehicleDrive::Steer(float steerInput) {
    isAIControlled_ = true;
    driverInput_.steer = math::Clamp(steerInput, -1.0f, 1.0f);
}

void VehicleDrive::Brake(bool isBraking) {
    isAIControlled_ = true;
    driverInput_.brake = isBraking;
}

// A magnitude has no sign, so reversing reads as a positive speed.
float VehicleDrive::GetSpeed() const {
    if (!rb_) return 0.0f;
    return glm::length(rb_->velocity()) * kKmhPerMetrePerSecond;
}

bool VehicleDrive::IsGrounded() const {
    for (int i = 0; i < WheelCount(); ++i) {
        const engine::WheelCollider* wheel = WheelAt(i);
        if (wheel && wheel->isGrounded()) return true;
    }
    return false;
}

void VehicleDrive::SetAIControl(bool isAI) {
    if (isAI == isAIControlled_) return;
    isAIControlled_ = isAI;
    // Only handing back clears the input. When the AI takes over, the last values stay until it
    // writes its own.
    if (!isAI) driverInput_ = DriverInput{};
    OnDriverChanged();
}

// The body is looked up here, so GetSpeed returns 0 before this has run.
void VehicleDrive::Start() { rb_.Reset(gameObject().GetComponent<engine::Rigidbody>()); }

void VehicleDrive::ZeroMotorTorque() {
    for (int i = 0; i < WheelCount(); ++i) {
        if (engine::WheelCollider* wheel = WheelAt(i)) wheel->motorTorque = 0.0f;
    }
}

// Works once per switch: clearing the mark keeps later steps from wiping their torque. It must run
// before the step writes its new motor torques, or those would be zeroed.
void VehicleDrive::ZeroTorqueAfterDriveModeSwitch() {
    if (!driveModeJustToggled_) return;
    ZeroMotorTorque();
    driveModeJustToggled_ = false;
}

// The caller keeps currentAngle between steps, as each step eases on from the last. From 0 with
// full steer, lock 30, rate 5 and dt 0.02, the angle goes to 3, then 5.7.
void VehicleDrive::SteerFrontWheels(float& currentAngle, float steerInput, float lockAngle, float rate, float dt) {
    currentAngle = math::Smoothing(currentAngle, steerInput * lockAngle, rate, dt);
    SetFrontSteerAngle(currentAngle);
}

void VehicleDrive::SetFrontSteerAngle(float angle) {
    // The smaller count keeps the index within a vehicle that has fewer than two wheels.
    for (int i = 0; i < std::min(2, WheelCount()); ++i) {
        if (engine::WheelCollider* wheel = WheelAt(i)) wheel->steerAngle = angle;
    }
}

void VehicleDrive::ApplyFourWheelBrakes(float main, bool leftHeld, bool rightHeld, float torque) {
    // With main 500, torque 2000 and only the left brake held, the rear left wheel gets 2000 and
    // the others 500. With main 3000 all four get 3000.
    const float brakes[4] = {main, main, std::max(main, leftHeld ? torque : 0.0f),
                             std::max(main, rightHeld ? torque : 0.0f)};
    // Wheels past the fourth keep the brake torque they had.
    for (int i = 0; i < std::min(4, WheelCount()); ++i) {
        if (engine::WheelCollider* wheel = WheelAt(i)) wheel->brakeTorque = brakes[i];
    }
}

// At 50 percent, throttle -0.5, 2 percent per second and dt 0.02, 0.02 is burnt and 49.98 is left.
float VehicleDrive::BurnFuel(float percent, float throttle, float percentPerSecond, float dt) {
    return math::Clamp(percent - std::abs(throttle) * percentPerSecond * dt, 0.0f, 100.0f);
}

void VehicleDrive::UpdateWheelVisuals() {
    for (int i = 0; i < WheelCount(); ++i) WheelVisuals::UpdateWheelPose(WheelAt(i), WheelMeshAt(i));
}

// This is the fixed step, not the frame time, so it suits code run from the physics step.
float VehicleDrive::Dt() const { return engine().time().fixedDeltaTime; }

bool VehicleDrive::PartsPresent(bool present, std::string_view needs) {
    if (present) return true;
    // One flag serves the whole controller: after the first warning, a call with a different text
    // stays silent too, but still returns false.
    if (!missingPartsReported_) {
        engine::log::Warning("⚠ {}: {}", gameObject().Path(), needs);
        missingPartsReported_ = true;
    }
    return false;
}

}  // namespace game

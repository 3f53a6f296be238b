// Gamepad sticks and triggers into the global driving input.
#include "player/PadDrivingInput.h"

#include "driving/MobileInput.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "player/UniversalVehicleEnterExit.h"
#include "player/VehicleManager.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace game {

using engine::GamepadAxis;

namespace {

// The value of `axis` on the pad that pushes it furthest; 0 without a pad.
float Strongest(const engine::Input& input, GamepadAxis axis) {
    float best = 0.0f;
    for (const engine::Gamepad& pad : input.gamepads()) {
        if (std::abs(pad.Axis(axis)) > std::abs(best)) best = pad.Axis(axis);
    }
    return best;
}

}  // namespace

void PadDrivingInput::Update() {
    const engine::Input* input = engine().GetSubsystem<engine::Input>();
    if (!input) return;
    Steer(engine::ApplyDeadZone(Strongest(*input, GamepadAxis::LeftX), stickDeadZone));
    Throttle(engine::ApplyDeadZone(Strongest(*input, GamepadAxis::RightTrigger), triggerDeadZone));
    BrakeOrReverse(engine::ApplyDeadZone(Strongest(*input, GamepadAxis::LeftTrigger), triggerDeadZone));
}

void PadDrivingInput::Steer(float stick) {
    if (stick != 0.0f) {
        MobileInput::SetSteering(stick * steeringSensitivity);
        steering_ = true;
    } else if (steering_) {
        MobileInput::SetSteering(0.0f);
        steering_ = false;
    }
}

void PadDrivingInput::Throttle(float trigger) {
    if (trigger > 0.0f) {
        MobileInput::Acceleration.Set(trigger);
        throttling_ = true;
    } else if (throttling_) {
        MobileInput::Acceleration.Set(0.0f);
        throttling_ = false;
    }
}

// The brake is on or off (the vehicles brake with a fixed torque), so the trigger past its dead zone is the
// pedal pressed. Held on from rolling forward it brakes to a stop and then reverses, as desktop driving games do.
void PadDrivingInput::BrakeOrReverse(float trigger) {
    if (trigger <= 0.0f) {
        if (leftTrigger_ == LeftTrigger::Braking) MobileInput::Braking.Set(false);
        if (leftTrigger_ == LeftTrigger::Reversing) MobileInput::Reversing.Set(false);
        leftTrigger_ = LeftTrigger::Released;
        return;
    }
    const float speed = ForwardSpeed();
    if (leftTrigger_ == LeftTrigger::Released) {
        leftTrigger_ = speed > brakeAboveSpeed ? LeftTrigger::Braking : LeftTrigger::Reversing;
    } else if (leftTrigger_ == LeftTrigger::Braking && speed <= brakeAboveSpeed * 0.5f) {
        MobileInput::Braking.Set(false);
        leftTrigger_ = LeftTrigger::Reversing;
    }
    if (leftTrigger_ == LeftTrigger::Braking) MobileInput::Braking.Set(true);
    if (leftTrigger_ == LeftTrigger::Reversing) MobileInput::Reversing.Set(true);
}

// Speed along the driven vehicle's heading, m/s (negative rolling back); 0 on foot or without a body.
float PadDrivingInput::ForwardSpeed() const {
    const VehicleManager* roster = VehicleManager::Instance(engine()).get();
    const UniversalVehicleEnterExit* vehicle = roster ? roster->currentVehicle.get() : nullptr;
    if (!vehicle) return 0.0f;
    const engine::Rigidbody* body = vehicle->gameObject().GetComponent<engine::Rigidbody>();
    if (!body) body = vehicle->gameObject().GetComponentInChildren<engine::Rigidbody>();
    return body ? glm::dot(body->velocity(), vehicle->transform().forward()) : 0.0f;
}

// Leaving the vehicle hides the driving controls: what the pad holds is let go, as a lifted finger would.
void PadDrivingInput::OnDisable() {
    Steer(0.0f);
    Throttle(0.0f);
    BrakeOrReverse(0.0f);
}

void PadDrivingInput::Reflect(engine::TypeBuilder<PadDrivingInput>& type) {
    using P = PadDrivingInput;
    type.ExecutionOrder(50)
        .Field("stickDeadZone", &P::stickDeadZone)
        .Field("triggerDeadZone", &P::triggerDeadZone)
        .Field("steeringSensitivity", &P::steeringSensitivity)
        .Field("brakeAboveSpeed", &P::brakeAboveSpeed);
}

ENGINE_REGISTER_AS(PadDrivingInput, "PadDrivingInput")

}  // namespace game

// The global driving input: six values that the on-screen buttons and the steering wheel write and every
// player-driven controller samples in its physics step. One state for the whole game, not tied to a vehicle.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/ProcessState.h"

namespace game {

class MobileInput final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(MobileInput, engine::Behaviour)

    // ---- the six global values (plain Get/Set); they start at 0 / false and only the handlers change them ----
    // Steering demand: negative left, positive right; -1, 0, +1 from the buttons, [-1, 1] from the wheel.
    static engine::ProcessValue<float> Steering;
    // Throttle demand, 0 or 1.
    static engine::ProcessValue<float> Acceleration;
    // Main (service) brake held.
    static engine::ProcessValue<bool> Braking;
    // Reverse button held.
    static engine::ProcessValue<bool> Reversing;
    // Left independent brake held.
    static engine::ProcessValue<bool> LeftBrake;
    // Right independent brake held.
    static engine::ProcessValue<bool> RightBrake;

    // Steering = value clamped to [-1, 1]; the steering wheel writes only through this.
    static void SetSteering(float value);

    // ---- handlers bound to the press (…Down) and release (…Up, …Released) of the on-screen buttons ----
    void OnSteerLeftDown();
    void OnSteerRightDown();
    // One release handler serves both steering buttons.
    void OnSteerReleased();
    void OnAccelerateDown();
    void OnAccelerateUp();
    void OnReverseDown();
    void OnReverseUp();
    void OnBrakeDown();
    void OnBrakeUp();
    void OnLeftBrakeDown();
    void OnLeftBrakeUp();
    void OnRightBrakeDown();
    void OnRightBrakeUp();
    // Lift input +1, -1 and 0 to the engine's lift router (ILiftRouter in its registry); no effect without one.
    void OnLiftUpDown();
    void OnLiftDownDown();
    void OnLiftReleased();
    // Asks the engine's vehicle roster (IVehicleSwitch in its registry) to switch to the next vehicle; no effect
    // without one.
    void OnSwitchVehicle();

    static void Reflect(engine::TypeBuilder<MobileInput>& type);

private:
    void SendLift(float value);
};

}  // namespace game

// The player's hands on the driving controls: what the on-screen buttons, the steering wheel, the keys (which
// press the same buttons) and the gamepad ask for, one state for the whole game. PlayerDriving puts it on the
// controls of the vehicle the player drives, in every physics step; no vehicle reads it directly.
#pragma once

#include "driving/DriverInput.h"
#include "platform/core/Component.h"
#include "platform/core/ProcessState.h"

namespace game {

class MobileInput final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(MobileInput, engine::Behaviour)

    // ---- the player's driving wish; it starts released and only the controls change it ----
    // Steering -1, 0, +1 from the buttons and [-1, 1] from the wheel and the stick; throttle 0 or 1 from the
    // button, 0 to 1 from the trigger; brake, reverse and the two independent brakes held or not.
    static engine::ProcessValue<DriverInput> player;

    // Steering = value clamped to [-1, 1]; the steering wheel and the stick write only through this.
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

// The global driving input and the handlers of the driving canvas's hold buttons.
#include "driving/MobileInput.h"

#include "driving/ILiftRouter.h"
#include "driving/IVehicleSwitch.h"
#include "platform/core/Engine.h"
#include "platform/math/MathUtil.h"

namespace game {

// Turns button events into shared driving state: each press or release handler writes a fixed
// number or flag into one of these static values, so every MobileInput instance works on the same
// set. Lift and vehicle switching store nothing here; they are passed on at once to whichever
// object the engine's registry holds for that interface.
engine::ProcessValue<float> MobileInput::Steering{0.0f};
engine::ProcessValue<float> MobileInput::Acceleration{0.0f};
engine::ProcessValue<bool> MobileInput::Braking{false};
engine::ProcessValue<bool> MobileInput::Reversing{false};
engine::ProcessValue<bool> MobileInput::LeftBrake{false};
engine::ProcessValue<bool> MobileInput::RightBrake{false};

// The range holds whatever the caller passes: 1.4 is stored as 1, while a wheel turned 90 of 180
// degrees passes 0.5 and is stored unchanged.
void MobileInput::SetSteering(float value) { Steering.Set(engine::math::Clamp(value, -1.0f, 1.0f)); }

// No handler tracks which buttons are held, so the latest event decides: left followed by right
// leaves +1.
void MobileInput::OnSteerLeftDown() { Steering.Set(-1.0f); }
void MobileInput::OnSteerRightDown() { Steering.Set(1.0f); }
void MobileInput::OnSteerReleased() { Steering.Set(0.0f); }
void MobileInput::OnAccelerateDown() { Acceleration.Set(1.0f); }
void MobileInput::OnAccelerateUp() { Acceleration.Set(0.0f); }
// Reverse is a flag of its own and leaves Acceleration untouched, so both can be set at the same
// time.
void MobileInput::OnReverseDown() { Reversing.Set(true); }
void MobileInput::OnReverseUp() { Reversing.Set(false); }
void MobileInput::OnBrakeDown() { Braking.Set(true); }
void MobileInput::OnBrakeUp() { Braking.Set(false); }
void MobileInput::OnLeftBrakeDown() { LeftBrake.Set(true); }
void MobileInput::OnLeftBrakeUp() { LeftBrake.Set(false); }
void MobileInput::OnRightBrakeDown() { RightBrake.Set(true); }
void MobileInput::OnRightBrakeUp() { RightBrake.Set(false); }
void MobileInput::OnLiftUpDown() { SendLift(1.0f); }
void MobileInput::OnLiftDownDown() { SendLift(-1.0f); }
void MobileInput::OnLiftReleased() { SendLift(0.0f); }

void MobileInput::OnSwitchVehicle() {
    // Looked up on every press instead of being cached, so no pointer to the roster is kept
    // between presses.
    if (IVehicleSwitch* roster = engine().registry().Single<IVehicleSwitch>().get()) roster->SwitchToNextVehicle();
}

void MobileInput::SendLift(float value) {
    // Runs once per button event, not per frame: holding lift-up sends a single 1, and the next
    // call is the 0 on release.
    if (ILiftRouter* router = engine().registry().Single<ILiftRouter>().get()) router->SendLiftInput(value);
}

void MobileInput::Reflect(engine::TypeBuilder<MobileInput>& type) {
    // The strings are separate from the C++ identifiers, so renaming a method does not change its
    // registered name.
    type.Method("OnSteerLeftDown", &MobileInput::OnSteerLeftDown)
        .Method("OnSteerRightDown", &MobileInput::OnSteerRightDown)
        .Method("OnSteerReleased", &MobileInput::OnSteerReleased)
        .Method("OnAccelerateDown", &MobileInput::OnAccelerateDown)
        .Method("OnAccelerateUp", &MobileInput::OnAccelerateUp)
        .Method("OnReverseDown", &MobileInput::OnReverseDown)
        .Method("OnReverseUp", &MobileInput::OnReverseUp)
        .Method("OnBrakeDown", &MobileInput::OnBrakeDown)
        .Method("OnBrakeUp", &MobileInput::OnBrakeUp)
        .Method("OnLeftBrakeDown", &MobileInput::OnLeftBrakeDown)
        .Method("OnLeftBrakeUp", &MobileInput::OnLeftBrakeUp)
        .Method("OnRightBrakeDown", &MobileInput::OnRightBrakeDown)
        .Method("OnRightBrakeUp", &MobileInput::OnRightBrakeUp)
        .Method("OnLiftUpDown", &MobileInput::OnLiftUpDown)
        .Method("OnLiftDownDown", &MobileInput::OnLiftDownDown)
        .Method("OnLiftReleased", &MobileInput::OnLiftReleased)
        .Method("OnSwitchVehicle", &MobileInput::OnSwitchVehicle);
}

ENGINE_REGISTER_AS(MobileInput, "MobileInput")

}  // namespace game

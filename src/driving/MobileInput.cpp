// The player's driving wish and the handlers of the driving canvas's hold buttons.
#include "driving/MobileInput.h"

#include "driving/ILiftRouter.h"
#include "driving/IVehicleSwitch.h"
#include "platform/core/Engine.h"
#include "platform/math/MathUtil.h"

namespace game {

engine::ProcessValue<DriverInput> MobileInput::player{};

void MobileInput::SetSteering(float value) { player->steer = engine::math::Clamp(value, -1.0f, 1.0f); }

void MobileInput::OnSteerLeftDown() { player->steer = -1.0f; }
void MobileInput::OnSteerRightDown() { player->steer = 1.0f; }
void MobileInput::OnSteerReleased() { player->steer = 0.0f; }
void MobileInput::OnAccelerateDown() { player->throttle = 1.0f; }
void MobileInput::OnAccelerateUp() { player->throttle = 0.0f; }
void MobileInput::OnReverseDown() { player->reverse = true; }
void MobileInput::OnReverseUp() { player->reverse = false; }
void MobileInput::OnBrakeDown() { player->brake = true; }
void MobileInput::OnBrakeUp() { player->brake = false; }
void MobileInput::OnLeftBrakeDown() { player->leftBrake = true; }
void MobileInput::OnLeftBrakeUp() { player->leftBrake = false; }
void MobileInput::OnRightBrakeDown() { player->rightBrake = true; }
void MobileInput::OnRightBrakeUp() { player->rightBrake = false; }
void MobileInput::OnLiftUpDown() { SendLift(1.0f); }
void MobileInput::OnLiftDownDown() { SendLift(-1.0f); }
void MobileInput::OnLiftReleased() { SendLift(0.0f); }

void MobileInput::OnSwitchVehicle() {
    if (IVehicleSwitch* roster = engine().registry().Single<IVehicleSwitch>().get()) roster->SwitchToNextVehicle();
}

void MobileInput::SendLift(float value) {
    if (ILiftRouter* router = engine().registry().Single<ILiftRouter>().get()) router->SendLiftInput(value);
}

void MobileInput::Reflect(engine::TypeBuilder<MobileInput>& type) {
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

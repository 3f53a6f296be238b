// Putting the player's controls on the driven vehicle, once per physics step.
#include "player/PlayerDriving.h"

#include "driving/MobileInput.h"
#include "player/UniversalVehicleEnterExit.h"
#include "player/VehicleManager.h"

namespace game {

namespace {

// Before every drive controller (order 0), so each physics step drives with the controls as they are now.
constexpr int kExecutionOrder = -100;

}  // namespace

IVehicleController* PlayerDriving::DrivenVehicle() const {
    if (vehicle) return vehicle.get();
    const VehicleManager* roster = VehicleManager::Instance(engine()).get();
    const UniversalVehicleEnterExit* current = roster ? roster->currentVehicle.get() : nullptr;
    return current ? current->contract() : nullptr;
}

void PlayerDriving::FixedUpdate() {
    IVehicleController* driven = DrivenVehicle();
    if (IVehicleController* left = lastDriven_.get(); left && left != driven) Release(*left);
    lastDriven_.Reset(driven);
    if (!driven) return;
    DriverInput& input = driven->driverInput();
    const DriverInput& wish = *MobileInput::player;
    if (driven->TakesPlayerInput()) {
        input = wish;
        return;
    }
    input.leftBrake = wish.leftBrake;
    input.rightBrake = wish.rightBrake;
}

// The player's hands leave the controls: a vehicle still driven by the player's controls gets them all released,
// one an AI drives now only the hand brakes the player kept.
void PlayerDriving::Release(IVehicleController& left) {
    DriverInput& input = left.driverInput();
    if (left.TakesPlayerInput()) {
        input = DriverInput{};
        return;
    }
    input.leftBrake = false;
    input.rightBrake = false;
}

void PlayerDriving::Reflect(engine::TypeBuilder<PlayerDriving>& type) {
    type.ExecutionOrder(kExecutionOrder).Field("vehicle", &PlayerDriving::vehicle);
}

ENGINE_REGISTER_AS(PlayerDriving, "PlayerDriving")

}  // namespace game

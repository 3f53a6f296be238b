// Quieting the vehicles the player did not get into.
#include "player/OtherVehicles.h"

#include "platform/core/Engine.h"
#include "player/UniversalVehicleEnterExit.h"
#include "player/VehicleBodyShell.h"

namespace game {

namespace {

// Deactivates the whole object that carries the control, not just the component; an unset
// reference is skipped.
template <typename T>
void Hide(const engine::Ref<T>& control) {
    if (control) control->gameObject().SetActive(false);
}

}  // namespace

void OtherVehicles::Quiet(const UniversalVehicleEnterExit& entered) {
    for (UniversalVehicleEnterExit* vehicle : entered.engine().FindObjectsOfType<UniversalVehicleEnterExit>()) {
        if (vehicle == &entered || vehicle->IsPlayerInside()) continue;
        vehicle->SetControllerEnabled(false);
        // A canvas shared with the entered vehicle is hidden here too, so that vehicle's controls
        // have to be shown after this call.
        Hide(vehicle->vehicleCanvas);
        Hide(vehicle->exitButton);
        Hide(vehicle->closeDoorButton);
        VehicleBodyShell::HideToggle(*vehicle);
        // Vehicles without a contract have no AI flag to restore.
        if (IVehicleController* contract = vehicle->contract()) contract->SetAIControl(vehicle->aiEnabled());
    }
}

}  // namespace game

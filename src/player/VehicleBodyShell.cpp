// Showing and hiding an enterable vehicle's body shell.
#include "player/VehicleBodyShell.h"

#include "driving/ReplaceHandlers.h"
#include "player/UniversalVehicleEnterExit.h"

namespace game {

// Readies the body toggle and shell for driving; the toggle and the shell are each optional, and a
// missing one is skipped.
void VehicleBodyShell::ShowToggleForDriving(UniversalVehicleEnterExit& vehicle) {
    if (engine::Toggle* toggle = vehicle.showBodyToggle.get()) {
        ReplaceHandlers(toggle->onValueChanged, vehicle, &UniversalVehicleEnterExit::OnBodyToggleChanged);
        toggle->SetIsOn(true);
        toggle->gameObject().SetActive(true);
    }
    // Outside the toggle check, so a vehicle without a toggle still gets its shell back, whether
    // or not ticking the toggle raised its event.
    SetShellVisible(vehicle, true);
}

void VehicleBodyShell::HideToggle(const UniversalVehicleEnterExit& vehicle) {
    if (vehicle.showBodyToggle) vehicle.showBodyToggle->gameObject().SetActive(false);
}

void VehicleBodyShell::SetShellVisible(const UniversalVehicleEnterExit& vehicle, bool isVisible) {
    if (vehicle.tractorBody) vehicle.tractorBody->SetActive(isVisible);
}

}  // namespace game

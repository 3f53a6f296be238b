// The global "AI after exit" switch.
#include "player/VehicleAIButton.h"

#include "driving/ReplaceHandlers.h"
#include "platform/core/Engine.h"
#include "player/UniversalVehicleEnterExit.h"

namespace game {

// Wires a vehicle's button to that same vehicle, and spreads one AI flag, the inverse of the
// pressed vehicle's, over the vehicles the scene search finds.
void VehicleAIButton::Bind(UniversalVehicleEnterExit& vehicle) {
    if (vehicle.aiToggleButton) {
        ReplaceHandlers(vehicle.aiToggleButton->onClick, vehicle, &UniversalVehicleEnterExit::ToggleAIFromButton);
    }
}

void VehicleAIButton::Show(const UniversalVehicleEnterExit& vehicle, bool shown) {
    if (vehicle.aiToggleButton) vehicle.aiToggleButton->gameObject().SetActive(shown);
}

void VehicleAIButton::ToggleAll(UniversalVehicleEnterExit& pressed) {
    // Read once, before the loop: the search can return the pressed vehicle too, and flipping per
    // vehicle would leave mixed states instead of one shared value.
    const bool flag = !pressed.aiEnabled();
    pressed.SetAIEnabled(flag);
    for (UniversalVehicleEnterExit* vehicle : pressed.engine().FindObjectsOfType<UniversalVehicleEnterExit>()) {
        IVehicleController* contract = vehicle->contract();
        if (!contract) continue;
        vehicle->SetAIEnabled(flag);
        if (vehicle->IsPlayerInside()) {
            contract->SetAIControl(false);
        } else {
            vehicle->HandToAI(flag);
        }
    }
}

}  // namespace game

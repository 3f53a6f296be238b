// Empty light slots are skipped.
#include "effects/VehicleLightController.h"

namespace game {

// Flips one flag and writes it to each listed light, so lights that differed before agree
// afterwards; until the first toggle they keep the state they had in the scene.
void VehicleLightController::Reflect(engine::TypeBuilder<VehicleLightController>& type) {
    type.Field("frontLights", &VehicleLightController::frontLights)
        .Field("isHeadlightOn", &VehicleLightController::isHeadlightOn)
        .Method("ToggleHeadlights", &VehicleLightController::ToggleHeadlights);
}

ENGINE_REGISTER_AS(VehicleLightController, "VehicleLightController")

void VehicleLightController::ToggleHeadlights() {
    isHeadlightOn = !isHeadlightOn;
    for (const engine::Ref<engine::Light>& light : frontLights) {
        if (light) light->SetEnabled(isHeadlightOn);
    }
}

}  // namespace game

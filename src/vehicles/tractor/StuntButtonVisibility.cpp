// The stunt button's visibility.
#include "vehicles/tractor/StuntButtonVisibility.h"

#include "vehicles/tractor/AdvancedTractorController.h"

namespace game {

void StuntButtonVisibility::Update() {
    if (!stuntButton || !playerObject) return;
    IVehicleController* found = nullptr;
    // The player object first, then each parent in turn: the first controller found decides.
    for (engine::Transform* t = &playerObject->transform(); t && !found; t = t->parent()) {
        found = t->gameObject().GetComponent<IVehicleController>();
    }
    currentVehicle_.Reset(found);
    const bool onTractor = dynamic_cast<AdvancedTractorController*>(found) != nullptr;
    if (stuntButton->activeSelf() != onTractor) stuntButton->SetActive(onTractor);
}

void StuntButtonVisibility::Reflect(engine::TypeBuilder<StuntButtonVisibility>& type) {
    type.Field("stuntButton", &StuntButtonVisibility::stuntButton)
        .Field("playerObject", &StuntButtonVisibility::playerObject);
}

ENGINE_REGISTER_AS(StuntButtonVisibility, "StuntButtonVisibility")

}  // namespace game

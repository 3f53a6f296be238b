// The touch panel's active vehicle and the panel's visibility.
#include "vehicles/touch/TouchVehicleInputManager.h"

#include "platform/core/Engine.h"

namespace game {

// Returns the registry's own slot by reference, which is what lets Awake assign to it.
engine::Ref<TouchVehicleInputManager>& TouchVehicleInputManager::instance(engine::Engine& engine) {
    return engine.registry().Single<TouchVehicleInputManager>();
}

void TouchVehicleInputManager::Awake() { instance(engine()) = engine::Ref<TouchVehicleInputManager>(this); }

void TouchVehicleInputManager::SetActiveVehicle(VehicleTouchController* vehicle) {
    activeVehicle_.Reset(vehicle);
    // The panel is looked up anew on each call, so one from a scene loaded later is still found,
    // at the cost of a walk over the engine's objects.
    if (engine::GameObject* panel = FindTouchPanel()) panel->SetActive(vehicle != nullptr);
}

// Scene objects only (not templates), hidden ones included, first in creation order.
engine::GameObject* TouchVehicleInputManager::FindTouchPanel() const {
    for (engine::GameObject* object : engine().AllObjects()) {
        // The null test on scene() must come first, since isLoaded is read through that pointer.
        if (!object->scene() || !object->scene()->isLoaded || object->IsTemplate()) continue;
        if (object->name() == "TouchUI") return object;
    }
    return nullptr;
}

void TouchVehicleInputManager::Reflect(engine::TypeBuilder<TouchVehicleInputManager>& type) {
    // Only the setter is registered here; activeVehicle_ is not exposed as a field.
    type.Method("SetActiveVehicle", &TouchVehicleInputManager::SetActiveVehicle);
}

ENGINE_REGISTER_AS(TouchVehicleInputManager, "TouchVehicleInputManager")

}  // namespace game

// The holder of the active car.
#include "vehicles/car/DriveModeManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "vehicles/car/AdvancedVehicleController.h"

namespace game {

// Hands out the registry's own slot by reference, so Awake can test it and then write itself into
// it. The first holder to wake claims the slot, and from then on it keeps one car at a time for
// the toggle to act on.
engine::Ref<DriveModeManager>& DriveModeManager::Instance(engine::Engine& engine) {
    return engine.registry().Single<DriveModeManager>();
}

void DriveModeManager::Awake() {
    // An empty slot or one that already holds this object passes. The early return keeps a
    // duplicate from overwriting the live holder.
    if (Instance(engine()).get() && Instance(engine()).get() != this) {
        engine().Destroy(gameObject());
        return;
    }
    Instance(engine()) = engine::Ref<DriveModeManager>(this);
    engine::log::Info("✅ DriveModeManager initialized");
}

// The last caller wins: a newly set car replaces the one held before.
void DriveModeManager::SetActiveVehicle(AdvancedVehicleController* vehicle) { activeVehicle.Reset(vehicle); }

AdvancedVehicleController* DriveModeManager::GetActiveVehicle() const { return activeVehicle.get(); }

void DriveModeManager::ToggleDriveMode() {
    if (AdvancedVehicleController* car = activeVehicle.get()) car->ToggleDriveMode();
}

void DriveModeManager::Reflect(engine::TypeBuilder<DriveModeManager>& type) {
    type.Method("ToggleDriveMode", &DriveModeManager::ToggleDriveMode);
}

ENGINE_REGISTER_AS(DriveModeManager, "DriveModeManager")

}  // namespace game

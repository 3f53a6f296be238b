// The roster of enterable vehicles and the switch from one vehicle straight into the next.
#include "player/VehicleManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/PlayerInput.h"
#include "player/UniversalVehicleEnterExit.h"

#include <algorithm>

namespace game {

engine::Ref<VehicleManager>& VehicleManager::Instance(engine::Engine& engine) {
    return engine.registry().Single<VehicleManager>();
}

void VehicleManager::Awake() {
    if (Instance(engine()).get() && Instance(engine()).get() != this) {
        engine().Destroy(gameObject());
        return;
    }
    Instance(engine()) = engine::Ref<VehicleManager>(this);
    // The switch-vehicle button of the driving controls reaches the roster by what it does.
    engine().registry().Single<IVehicleSwitch>() = engine::Ref<IVehicleSwitch>(this);
}

void VehicleManager::Start() {
    RefreshVehicleList();
    auto* actions = gameObject().GetComponent<engine::PlayerInput>();
    if (!actions) return;
    if (engine::InputAction* action = actions->FindAction("SwitchVehicle")) {
        const engine::Ref<VehicleManager> self(this);
        action->performed.AddListener([self] {
            if (VehicleManager* roster = self.get()) roster->SwitchToNextVehicle();
        });
    }
}

void VehicleManager::RefreshVehicleList() {
    vehicles.clear();
    for (UniversalVehicleEnterExit* vehicle : engine().FindObjectsOfType<UniversalVehicleEnterExit>()) {
        if (vehicle->vehicleController) vehicles.emplace_back(vehicle);
    }
    engine::log::Info("🚜 VehicleManager: Found {0} vehicles.", vehicles.size());
}

bool VehicleManager::CanPlayerSwitchTo(const UniversalVehicleEnterExit* vehicle) const {
    return vehicle && vehicle->IsAlive() && vehicle->enabled() && vehicle->vehicleController &&
           !vehicle->IsPlayerInside();
}

int VehicleManager::GetCurrentVehicleIndex() const {
    const UniversalVehicleEnterExit* current = currentVehicle.get();
    if (!current) return -1;
    for (size_t i = 0; i < vehicles.size(); ++i) {
        if (vehicles[i].get() == current) return static_cast<int>(i);
    }
    return -1;
}

bool VehicleManager::IsHandingOver() const {
    if (switchRoutine.IsRunning()) return true;
    const std::vector<UniversalVehicleEnterExit*> all = engine().FindObjectsOfType<UniversalVehicleEnterExit>();
    return std::any_of(all.begin(), all.end(), [](const UniversalVehicleEnterExit* v) { return v->IsHandingOver(); });
}

// Walks the list cyclically from the vehicle after the current one and tries each vehicle once; the vehicle
// the player is in can never be chosen.
//
// A switch asked for during a hand-over (an exit, an entry, another switch) is ignored, as a get-in is then
// (UniversalVehicleEnterExit::TriggerEnterViaManager). Started during an exit it would find no current vehicle
// (the audio registry clears it as the exit begins), skip the exit and enter the next vehicle while the exit
// still ran; later switches then never took the player out of that one, which stayed occupied and went on
// taking the driving input. The player presses again once the hand-over has ended.
void VehicleManager::SwitchToNextVehicle() {
    if (IsHandingOver()) return;
    if (vehicles.empty()) {
        engine::log::Warning("⚠️ No vehicles found to switch.");
        return;
    }
    const int n = static_cast<int>(vehicles.size());
    const int start = GetCurrentVehicleIndex();
    int candidate = (start + 1) % n;
    int attempts = 1;
    while (!CanPlayerSwitchTo(vehicles[candidate].get()) && attempts < n) {
        candidate = (candidate + 1) % n;
        ++attempts;
    }
    currentIndex = candidate;
    if (CanPlayerSwitchTo(vehicles[candidate].get())) {
        switchRoutine = StartSequence(SwitchRoutine(candidate));
    } else {
        engine::log::Warning("❌ No switchable vehicle found.");
    }
}

engine::Sequence VehicleManager::SwitchRoutine(int index) {
    if (UniversalVehicleEnterExit* current = currentVehicle.get(); current && current->IsPlayerInside()) {
        // The exit has to finish first, because it brings back the on-foot camera and controls
        // that the next entry replaces.
        co_await current->BeginExit();
    }
    // The wait can outlast a list refresh, so the index is checked against the list as it is now.
    if (index < 0 || index >= static_cast<int>(vehicles.size())) co_return;
    UniversalVehicleEnterExit* next = vehicles[index].get();
    currentVehicle.Reset(next);
    if (!next) co_return;
    co_await next->BeginEnter();
}

void VehicleManager::ForceSetCurrentVehicle(UniversalVehicleEnterExit* vehicle) {
    if (!vehicle || !vehicle->IsAlive() || !vehicle->enabled() || !vehicle->vehicleController) {
        engine::log::Warning("❌ Cannot force set invalid vehicle.");
        return;
    }
    currentVehicle.Reset(vehicle);
    // Stays -1 for a vehicle the list does not hold. It still becomes the current one, and the
    // next switch then starts at entry 0.
    currentIndex = -1;
    for (size_t i = 0; i < vehicles.size(); ++i) {
        if (vehicles[i].get() == vehicle) currentIndex = static_cast<int>(i);
    }
}

void VehicleManager::Reflect(engine::TypeBuilder<VehicleManager>& type) {
    type.Field("currentVehicle", &VehicleManager::currentVehicle)
        .Method("RefreshVehicleList", &VehicleManager::RefreshVehicleList)
        .Method("SwitchToNextVehicle", &VehicleManager::SwitchToNextVehicle);
}

ENGINE_REGISTER_AS(VehicleManager, "VehicleManager")

}  // namespace game

// The lift router and its claim of the single instance.
#include "vehicles/tractor/PlayerVehicleManager.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace game {

// Hands out the registry slot itself by reference, so Awake can both test the current holder and
// write a new one through it.
engine::Ref<PlayerVehicleManager>& PlayerVehicleManager::Instance(engine::Engine& engine) {
    return engine.registry().Single<PlayerVehicleManager>();
}

void PlayerVehicleManager::Awake() {
    // The first instance to wake keeps the slot. A later one destroys its whole game object and
    // returns before it can overwrite either registry entry.
    if (Instance(engine()).get() && Instance(engine()).get() != this) {
        engine().Destroy(gameObject());
        return;
    }
    Instance(engine()) = engine::Ref<PlayerVehicleManager>(this);
    // Getting in and out and the lift buttons reach the router by what it does.
    engine().registry().Single<ILiftRouter>() = engine::Ref<ILiftRouter>(this);
}

void PlayerVehicleManager::SendLiftInput(float value) {
    // Input sent while no lift is set is dropped, not stored for the next one.
    if (currentLift) currentLift->SetLiftInput(value);
}

// The previous lift keeps its last input: left at +1, it goes on rising to its upper limit unless
// 0 is sent before the switch.
void PlayerVehicleManager::SetCurrentLift(LiftManager* lift) { currentLift.Reset(lift); }

void PlayerVehicleManager::SetCurrentLiftOf(engine::GameObject& vehicle) {
    SetCurrentLift(vehicle.GetComponent<LiftManager>());
}

// Send any final 0 before this call, since SendLiftInput no longer reaches the lift afterwards.
void PlayerVehicleManager::ClearCurrentLift() { currentLift.Reset(); }

void PlayerVehicleManager::Reflect(engine::TypeBuilder<PlayerVehicleManager>& type) {
    type.Field("currentLift", &PlayerVehicleManager::currentLift)
        .Method("SendLiftInput", &PlayerVehicleManager::SendLiftInput)
        .Method("SetCurrentLift", &PlayerVehicleManager::SetCurrentLift)
        .Method("ClearCurrentLift", &PlayerVehicleManager::ClearCurrentLift);
}

ENGINE_REGISTER_AS(PlayerVehicleManager, "PlayerVehicleManager")

}  // namespace game

// The lift router and its claim of the single instance.
#include "vehicles/tractor/PlayerVehicleManager.h"

#include "core/MobileInput.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace game {

// Carries the lift buttons' value to the lift of one chosen vehicle. Awake claims Instance and
// installs a callback in MobileInput::liftInputRoute; a press then runs through that callback to
// SendLiftInput and on to currentLift, which the setters and ClearCurrentLift change.
engine::ProcessValue<engine::Ref<PlayerVehicleManager>> PlayerVehicleManager::Instance{};

void PlayerVehicleManager::Awake() {
    // A second copy leaves before it touches Instance or the route, so the first router keeps
    // both.
    if (Instance->get() && Instance->get() != this) {
        engine().Destroy(gameObject());
        return;
    }
    Instance.Set(engine::Ref<PlayerVehicleManager>(this));
    // The lift buttons reach whichever router is the instance at the time of the press.
    MobileInput::liftInputRoute.Set([](float value) {
        if (PlayerVehicleManager* router = Instance->get()) router->SendLiftInput(value);
    });
}

void PlayerVehicleManager::SendLiftInput(float value) {
    // Without a lift the value is dropped, not stored for a lift that is set later.
    if (currentLift) currentLift->SetLiftInput(value);
}

void PlayerVehicleManager::SetCurrentLift(LiftManager* lift) { currentLift.Reset(lift); }

void PlayerVehicleManager::SetCurrentLiftOf(engine::GameObject& vehicle) {
    // A vehicle without a LiftManager leaves no current lift, rather than the previous one.
    SetCurrentLift(vehicle.GetComponent<LiftManager>());
}

void PlayerVehicleManager::ClearCurrentLift() { currentLift.Reset(); }

void PlayerVehicleManager::Reflect(engine::TypeBuilder<PlayerVehicleManager>& type) {
    type.Field("currentLift", &PlayerVehicleManager::currentLift)
        .Method("SendLiftInput", &PlayerVehicleManager::SendLiftInput)
        .Method("SetCurrentLift", &PlayerVehicleManager::SetCurrentLift)
        .Method("ClearCurrentLift", &PlayerVehicleManager::ClearCurrentLift);
}

ENGINE_REGISTER(PlayerVehicleManager)

}  // namespace game

// The lift router: a single instance that knows the hitch lift of the vehicle the player drives and forwards
// the lift buttons to it. Getting in sets the lift, getting out clears it.
#pragma once

#include "driving/ILiftRouter.h"
#include "platform/core/Component.h"
#include "vehicles/tractor/LiftManager.h"

namespace game {

class PlayerVehicleManager final : public engine::Behaviour, public ILiftRouter {
public:
    ENGINE_COMPONENT(PlayerVehicleManager, engine::Behaviour)

    // The single instance, kept in the engine's registry; missing while there is none. A second copy removes its
    // own object when created.
    static engine::Ref<PlayerVehicleManager>& Instance(engine::Engine& engine);

    // The lift of the vehicle the player drives, or none.
    engine::Ref<LiftManager> currentLift;

    // Hands the held lift input (+1, -1, 0) to the current lift; nothing without one.
    void SendLiftInput(float value) override;
    void SetCurrentLift(LiftManager* lift);
    void SetCurrentLiftOf(engine::GameObject& vehicle) override;
    void ClearCurrentLift() override;

    static void Reflect(engine::TypeBuilder<PlayerVehicleManager>& type);

protected:
    void Awake() override;
};

}  // namespace game

// Shows the stunt button only while its player object (or the nearest ancestor with a drive controller)
// carries a tractor controller.
#pragma once

#include "driving/IVehicleController.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace game {

class StuntButtonVisibility final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(StuntButtonVisibility, engine::Behaviour)

    engine::Ref<engine::GameObject> stuntButton;   // the button to show or hide
    engine::Ref<engine::GameObject> playerObject;  // the player, who may sit below a vehicle

    // The drive controller found at the last frame step, or nullptr.
    IVehicleController* currentVehicle() const { return currentVehicle_.get(); }

    static void Reflect(engine::TypeBuilder<StuntButtonVisibility>& type);

protected:
    void Update() override;

private:
    engine::Ref<IVehicleController> currentVehicle_;
};

}  // namespace game

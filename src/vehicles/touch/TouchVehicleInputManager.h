// Holder of the vehicle the touch panel currently drives: setting a vehicle shows the "TouchUI" panel,
// clearing it hides the panel.
#pragma once

#include "platform/core/Component.h"
#include "vehicles/touch/VehicleTouchController.h"

namespace game {

class TouchVehicleInputManager final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(TouchVehicleInputManager, engine::Behaviour)

    // The holder, kept in the engine's registry; a later one replaces an earlier one when created.
    static engine::Ref<TouchVehicleInputManager>& instance(engine::Engine& engine);

    // Stores the vehicle, then shows the scene object "TouchUI" (found even while hidden) for a vehicle and
    // hides it for none. Without such an object only the vehicle is stored.
    void SetActiveVehicle(VehicleTouchController* vehicle);
    VehicleTouchController* GetActiveVehicle() const { return activeVehicle_.get(); }

    static void Reflect(engine::TypeBuilder<TouchVehicleInputManager>& type);

protected:
    void Awake() override;

private:
    engine::GameObject* FindTouchPanel() const;

    engine::Ref<VehicleTouchController> activeVehicle_;
};

}  // namespace game

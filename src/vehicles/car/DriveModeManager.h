// The holder of the active car: every car registers itself at its first frame, and the holder's toggle (bound
// to a scene button) flips that car's drive mode. It sits beside the car because it holds only cars.
#pragma once

#include "platform/core/Component.h"

namespace game {

class AdvancedVehicleController;

class DriveModeManager final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(DriveModeManager, engine::Behaviour)

    // The live holder; a later copy destroys its own object at creation.
    // Kept in the engine's registry.
    static engine::Ref<DriveModeManager>& Instance(engine::Engine& engine);

    void SetActiveVehicle(AdvancedVehicleController* vehicle);
    AdvancedVehicleController* GetActiveVehicle() const;
    // Flips the held car's drive mode; nothing without one.
    void ToggleDriveMode();

    static void Reflect(engine::TypeBuilder<DriveModeManager>& type);

protected:
    void Awake() override;

private:
    engine::Ref<AdvancedVehicleController> activeVehicle;
};

}  // namespace game

// The drive-mode button of the driving controls: it remembers the vehicle it acts on, flips that vehicle
// between four-wheel and rear-wheel drive, and shows "4WD", "RWD" or "No Vehicle". At start it keeps asking
// the camera manager for the on-foot camera and then takes the vehicle nearest to it.
#pragma once

#include "driving/IDriveModeButton.h"
#include "driving/IVehicleController.h"
#include "platform/core/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace game {

class ToggleDriveButton final : public engine::Behaviour, public IDriveModeButton {
public:
    ENGINE_COMPONENT(ToggleDriveButton, engine::Behaviour)

    // The live button; a later copy destroys its own object at creation.
    // Kept in the engine's registry.
    static engine::Ref<ToggleDriveButton>& Instance(engine::Engine& engine);

    engine::Ref<engine::Button> toggleButton;  // the drive-mode button
    engine::Ref<engine::Text> toggleText;      // its caption

    void OnToggleDrive();
    void UpdateButtonText();
    // Retried every 0.5 s until the camera manager has an on-foot camera.
    void TryRebindCamera();
    // Once, 1 s after the first frame: the vehicle nearest to the on-foot camera.
    void FindInitialVehicle();
    void SetVehicle(IVehicleController* vehicle) override;

    IVehicleController* vehicle() const { return currentVehicle.get(); }

    static void Reflect(engine::TypeBuilder<ToggleDriveButton>& type);

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Ref<IVehicleController> currentVehicle;
};

}  // namespace game

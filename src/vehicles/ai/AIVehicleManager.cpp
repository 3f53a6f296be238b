// Handing one vehicle to AI and back.
#include "vehicles/ai/AIVehicleManager.h"

#include "platform/core/GameObject.h"
#include "player/UniversalVehicleEnterExit.h"
#include "vehicles/ai/AITractorController.h"
#include "vehicles/ai/UniversalAIToggleButton.h"
#include "vehicles/tractor/AdvancedTractorController.h"

namespace game {

void AIVehicleManager::Awake() {
    enterExit.Reset(gameObject().GetComponent<UniversalVehicleEnterExit>());
    controller.Reset(gameObject().GetComponent<IVehicleController>());
    atc.Reset(gameObject().GetComponent<AdvancedTractorController>());
    sound.Reset(gameObject().GetComponent<IVehicleSoundSystem>());
    selfDriving.Reset(gameObject().GetComponent<AITractorController>());
    UniversalAIToggleButton::Register(this);
}

void AIVehicleManager::OnDestroy() { UniversalAIToggleButton::Unregister(this); }

void AIVehicleManager::SetAI(bool enable) {
    // The self-driving field tractor has no entry and no contract: it is simply switched on or off.
    if (selfDriving) selfDriving->SetAIState(enable);
    if (!enterExit || !controller || enterExit->IsPlayerInside()) return;
    controller->SetAIControl(enable);
    if (enable) {
        controller->StartEngine();
        SwitchDriveController(true);
    } else {
        controller->StopEngine();
        SwitchDriveController(false);
    }
    SwitchSound(sound.get(), enable);
}

// The vehicle's own drive controller runs only while someone drives it; a car or a truck handed to AI is driven
// by its road driver through that controller, so it is switched as the tractor's is.
void AIVehicleManager::SwitchDriveController(bool on) {
    if (atc) atc->SetEnabled(on);
    if (auto* drive = dynamic_cast<engine::Behaviour*>(controller.get()); drive && drive != atc.get()) {
        drive->SetEnabled(on);
    }
}

void AIVehicleManager::SwitchSound(IVehicleSoundSystem* sound, bool on) {
    if (!sound) return;
    // The sound contract is not itself a Behaviour, so the enabled switch is reached by a cast; if
    // that fails, only the sound calls are made.
    auto* behaviour = dynamic_cast<engine::Behaviour*>(sound);
    if (on) {
        if (behaviour) behaviour->SetEnabled(true);
        sound->StartEngine();
    } else {
        // Mirrors the order above, so both sound calls are made while the component is enabled.
        sound->StopEngine();
        if (behaviour) behaviour->SetEnabled(false);
    }
}

void AIVehicleManager::Reflect(engine::TypeBuilder<AIVehicleManager>& type) {
    type.Method("SetAI", &AIVehicleManager::SetAI);
}

ENGINE_REGISTER_AS(AIVehicleManager, "AIVehicleManager")

}  // namespace game

// Handing one vehicle to AI and back.
#include "vehicles/ai/AIVehicleManager.h"

#include "platform/core/GameObject.h"
#include "player/UniversalVehicleEnterExit.h"
#include "vehicles/ai/UniversalAIToggleButton.h"
#include "vehicles/tractor/AdvancedTractorController.h"

namespace game {

void AIVehicleManager::Awake() {
    enterExit.Reset(gameObject().GetComponent<UniversalVehicleEnterExit>());
    controller.Reset(gameObject().GetComponent<IVehicleController>());
    atc.Reset(gameObject().GetComponent<AdvancedTractorController>());
    sound.Reset(gameObject().GetComponent<IVehicleSoundSystem>());
    UniversalAIToggleButton::Register(this);
}

void AIVehicleManager::OnDestroy() { UniversalAIToggleButton::Unregister(this); }

void AIVehicleManager::SetAI(bool enable) {
    if (!enterExit || !controller || enterExit->IsPlayerInside()) return;
    controller->SetAIControl(enable);
    if (enable) {
        controller->StartEngine();
        if (atc) atc->SetEnabled(true);
    } else {
        controller->StopEngine();
        if (atc) atc->SetEnabled(false);
    }
    SwitchSound(sound.get(), enable);
}

void AIVehicleManager::SwitchSound(IVehicleSoundSystem* sound, bool on) {
    if (!sound) return;
    auto* behaviour = dynamic_cast<engine::Behaviour*>(sound);
    if (on) {
        if (behaviour) behaviour->SetEnabled(true);
        sound->StartEngine();
    } else {
        sound->StopEngine();
        if (behaviour) behaviour->SetEnabled(false);
    }
}

void AIVehicleManager::Reflect(engine::TypeBuilder<AIVehicleManager>& type) {
    type.Method("SetAI", &AIVehicleManager::SetAI);
}

ENGINE_REGISTER_AS(AIVehicleManager, "AIVehicleManager")

}  // namespace game

// Handing one vehicle to AI and back.
#include "vehicles/ai/AIVehicleManager.h"

#include "platform/core/GameObject.h"
#include "player/UniversalVehicleEnterExit.h"
#include "vehicles/ai/AITractorController.h"
#include "vehicles/ai/UniversalAIToggleButton.h"

namespace game {

void AIVehicleManager::Awake() {
    enterExit.Reset(gameObject().GetComponent<UniversalVehicleEnterExit>());
    controller.Reset(gameObject().GetComponent<IVehicleController>());
    selfDriving.Reset(gameObject().GetComponent<AITractorController>());
    UniversalAIToggleButton::Register(this);
}

void AIVehicleManager::OnDestroy() { UniversalAIToggleButton::Unregister(this); }

void AIVehicleManager::SetAI(bool enable) {
    // The self-driving field tractor has no entry and no contract: it is simply switched on or off.
    if (selfDriving) selfDriving->SetAIState(enable);
    if (!enterExit || !controller || enterExit->IsPlayerInside()) return;
    enterExit->HandToAI(enable);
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

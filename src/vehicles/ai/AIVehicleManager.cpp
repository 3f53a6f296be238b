// Handing one vehicle to AI and back.
#include "vehicles/ai/AIVehicleManager.h"

#include "player/UniversalVehicleEnterExit.h"
#include "platform/core/GameObject.h"
#include "vehicles/ai/UniversalAIToggleButton.h"
#include "vehicles/tractor/AdvancedTractorController.h"

namespace game {

void AIVehicleManager::Awake() {
    enterExit.Reset(gameObject().GetComponent<UniversalVehicleEnterExit>());
    controller.Reset(gameObject().GetComponent<IVehicleController>());
    atc.Reset(gameObject().GetComponent<AdvancedTractorController>());
    UniversalAIToggleButton::Register(this);
}

void AIVehicleManager::OnDestroy() { UniversalAIToggleButton::Unregister(this); }

void AIVehicleManager::SetAI(bool enable) {
    if (!enterExit || !controller || enterExit->IsPlayerInside()) return;
    controller->SetAIControl(enable);
    if (enable) {
        controller->StartEngine();
        if (atc) atc->SetEnabled(true);
        // Hook: the sound system is switched on and started here once it exists.
    } else {
        controller->StopEngine();
        if (atc) atc->SetEnabled(false);
        // Hook: the sound system is stopped and switched off here once it exists.
    }
}

void AIVehicleManager::Reflect(engine::TypeBuilder<AIVehicleManager>& type) {
    type.Method("SetAI", &AIVehicleManager::SetAI);
}

ENGINE_REGISTER(AIVehicleManager)

}  // namespace game

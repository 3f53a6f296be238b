// The tow rod's proximity volume: only the player (tag "Player") counts.
#include "implements/TowRodTriggerZone.h"

#include "platform/physics/Collider.h"

namespace game {

void TowRodTriggerZone::OnTriggerEnter(engine::Collider& other) {
    if (other.CompareTag("Player") && pickupHandler) pickupHandler->PlayerEnteredTrigger();
}

void TowRodTriggerZone::OnTriggerExit(engine::Collider& other) {
    if (other.CompareTag("Player") && pickupHandler) pickupHandler->PlayerExitedTrigger();
}

void TowRodTriggerZone::Reflect(engine::TypeBuilder<TowRodTriggerZone>& type) {
    type.Field("pickupHandler", &TowRodTriggerZone::pickupHandler);
}

ENGINE_REGISTER_AS(TowRodTriggerZone, "TowRodTriggerZone")

}  // namespace game

// The bonnet zone: only the player (tag "Player") counts.
#include "implements/BonnetTriggerZone.h"

#include "platform/physics/Collider.h"

namespace game {

void BonnetTriggerZone::OnTriggerEnter(engine::Collider& other) {
    // An unset bonnetInteraction makes the zone do nothing.
    if (other.CompareTag("Player") && bonnetInteraction) bonnetInteraction->SetAsCurrentInteraction(true);
}

// Where two zones overlap, this exit can follow the entry into the next zone, so the false sent
// here may arrive after another tractor has taken the pop-up.
void BonnetTriggerZone::OnTriggerExit(engine::Collider& other) {
    if (other.CompareTag("Player") && bonnetInteraction) bonnetInteraction->SetAsCurrentInteraction(false);
}

void BonnetTriggerZone::Reflect(engine::TypeBuilder<BonnetTriggerZone>& type) {
    // Nothing in this class assigns the reference itself.
    type.Field("bonnetInteraction", &BonnetTriggerZone::bonnetInteraction);
}

ENGINE_REGISTER_AS(BonnetTriggerZone, "BonnetTriggerZone")

}  // namespace game

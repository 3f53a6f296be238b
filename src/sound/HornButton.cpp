// The horn sounds on the press, as a horn does, not on the release.
#include "sound/HornButton.h"

#include "platform/core/GameObject.h"
#include "player/UniversalVehicleEnterExit.h"
#include "player/VehicleManager.h"
#include "sound/AdvancedVehicleSoundSystem.h"

namespace game {

// Turns a press of the horn control into a horn call on the vehicle the player is in. Start hooks
// the pointer-down event once, and Honk finds the vehicle anew at each press, so nothing has to be
// rewired when the player changes vehicles.
void HornButton::Start() {
    if (!hornButton) hornButton.Reset(gameObject().GetComponent<engine::Button>());
    if (!hornButton) return;
    const engine::Ref<HornButton> self(this);
    hornButton->onPointerDown.AddListener([self] {
        if (HornButton* horn = self.get()) horn->Honk();
    });
}

void HornButton::Honk() {
    VehicleManager* roster = VehicleManager::Instance(engine()).get();
    UniversalVehicleEnterExit* current = roster ? roster->currentVehicle.get() : nullptr;
    if (!current) return;
    // The sound system must sit on the same object as the roster's entry component; PlayHorn
    // itself still decides whether the vehicle may sound.
    if (auto* sound = current->gameObject().GetComponent<AdvancedVehicleSoundSystem>()) sound->PlayHorn();
}

void HornButton::Reflect(engine::TypeBuilder<HornButton>& type) {
    type.Field("hornButton", &HornButton::hornButton).Method("Honk", &HornButton::Honk);
}

ENGINE_REGISTER_AS(HornButton, "HornButton")

}  // namespace game

// The click is attached at run time, so a scene file only places the control.
#include "effects/HeadlightButton.h"

#include "effects/HeadlightControllerURP.h"
#include "effects/VehicleLightController.h"
#include "platform/core/GameObject.h"
#include "player/UniversalVehicleEnterExit.h"
#include "player/VehicleManager.h"

namespace game {

// Sends a click on one shared button to whichever vehicle the roster names as current, and
// repaints the button each frame from that vehicle's own light state. No light state is kept here:
// the click changes the vehicle's component and a later Update reads it back. Both paths look the
// vehicle up afresh, so a change of vehicle needs no rewiring.
void HeadlightButton::Reflect(engine::TypeBuilder<HeadlightButton>& type) {
    type.Field("lightButton", &HeadlightButton::lightButton)
        .Method("ToggleCurrentVehicleLights", &HeadlightButton::ToggleCurrentVehicleLights);
}

ENGINE_REGISTER_AS(HeadlightButton, "HeadlightButton")

void HeadlightButton::Start() {
    if (!lightButton) lightButton.Reset(gameObject().GetComponent<engine::Button>());
    if (!lightButton) return;
    // The listener holds a Ref instead of a bare this and tests it on each click, as the button
    // may outlast this component.
    const engine::Ref<HeadlightButton> self(this);
    lightButton->onClick.AddListener([self] {
        if (HeadlightButton* button = self.get()) button->ToggleCurrentVehicleLights();
    });
}

void HeadlightButton::Update() {
    if (!lightButton) return;
    VehicleManager* roster = VehicleManager::Instance(engine()).get();
    UniversalVehicleEnterExit* current = roster ? roster->currentVehicle.get() : nullptr;
    // Stays false without a roster, a current vehicle or a light component; if both components are
    // present, one lit is enough.
    bool on = false;
    if (current) {
        if (const auto* headlights = current->gameObject().GetComponent<HeadlightControllerURP>()) {
            on = on || headlights->isOn;
        }
        if (const auto* lights = current->gameObject().GetComponent<VehicleLightController>()) {
            on = on || lights->isHeadlightOn;
        }
    }
    lightButton->SetShownOn(on);
}

void HeadlightButton::ToggleCurrentVehicleLights() {
    VehicleManager* roster = VehicleManager::Instance(engine()).get();
    UniversalVehicleEnterExit* current = roster ? roster->currentVehicle.get() : nullptr;
    if (!current) return;
    if (auto* headlights = current->gameObject().GetComponent<HeadlightControllerURP>()) {
        headlights->OnToggleHeadlightButton();
    }
    if (auto* lights = current->gameObject().GetComponent<VehicleLightController>()) lights->ToggleHeadlights();
}

}  // namespace game

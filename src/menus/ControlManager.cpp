// The chooser writes the store at once: the driving scene reads it when it starts.
#include "menus/ControlManager.h"

#include "menus/VehicleUIManager.h"
#include "platform/services/SettingsService.h"

namespace game {

// Fills the label from the store, so it is right before any choice is made.
void ControlManager::Start() { ShowCurrentChoice(); }

// Reads the store again on each opening, in case the choice changed since the label was last
// written.
void ControlManager::ShowControlsPanel() {
    if (controlsPanel) controlsPanel->SetActive(true);
    ShowCurrentChoice();
}

void ControlManager::CloseControlsPanel() {
    if (controlsPanel) controlsPanel->SetActive(false);
}

void ControlManager::SelectButtonControls() { Store(VehicleUIManager::kButtonsValue); }

void ControlManager::SelectSteeringControls() { Store(VehicleUIManager::kSteeringValue); }

// The label is refreshed after the write because it shows what the store holds, not what was
// clicked. Without a store nothing is written, and the label still shows whatever ReadStoredMode
// reports.
void ControlManager::Store(const char* value) {
    if (engine::SettingsStore* store = engine::SettingsService::CurrentStore()) {
        store->SetString(VehicleUIManager::kControlTypeKey, value);
        store->Save();
    }
    ShowCurrentChoice();
}

void ControlManager::ShowCurrentChoice() {
    if (!currentChoiceText) return;
    // Any mode other than Steering is shown as buttons.
    const bool steering = VehicleUIManager::ReadStoredMode() == VehicleUIManager::ControlMode::Steering;
    currentChoiceText->text = steering ? "Steering: 🎡 wheel" : "Steering: ◀ ▶ buttons";
}

void ControlManager::Reflect(engine::TypeBuilder<ControlManager>& type) {
    using C = ControlManager;
    type.Field("controlsPanel", &C::controlsPanel)
        .Field("currentChoiceText", &C::currentChoiceText)
        .Method("ShowControlsPanel", &C::ShowControlsPanel)
        .Method("CloseControlsPanel", &C::CloseControlsPanel)
        .Method("SelectButtonControls", &C::SelectButtonControls)
        .Method("SelectSteeringControls", &C::SelectSteeringControls);
}

ENGINE_REGISTER_AS(ControlManager, "ControlManager")

}  // namespace game

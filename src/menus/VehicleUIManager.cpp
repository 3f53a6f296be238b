// Showing and hiding the interfaces. An interface root that carries a Canvas is shown and hidden through the
// canvas (and activated when shown), so that the components it carries keep running while it is hidden: the
// on-foot canvas carries the enter-button finder and the song picker, whose sequences a deactivation would end.
#include "menus/VehicleUIManager.h"

#include "platform/core/Engine.h"
#include "platform/services/SettingsService.h"
#include "platform/ui/Canvas.h"

#include <string>

namespace game {

namespace {

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (!object) return;
    if (auto* canvas = object->GetComponent<engine::Canvas>()) {
        canvas->SetEnabled(shown);
        if (shown) object->SetActive(true);
        return;
    }
    object->SetActive(shown);
}

}  // namespace

void VehicleUIManager::OnEnable() {
    engine::Ref<IVehicleInterfaceSwitch>& live = engine().registry().Single<IVehicleInterfaceSwitch>();
    if (!live) live = engine::Ref<IVehicleInterfaceSwitch>(this);
}

void VehicleUIManager::OnDisable() {
    engine::Ref<IVehicleInterfaceSwitch>& live = engine().registry().Single<IVehicleInterfaceSwitch>();
    if (live.get() == this) live = {};
}

VehicleUIManager::ControlMode VehicleUIManager::ReadStoredMode() {
    const engine::SettingsStore* store = engine::SettingsService::CurrentStore();
    const std::string stored = store ? store->GetString(kControlTypeKey, kButtonsValue) : kButtonsValue;
    return stored == kSteeringValue ? ControlMode::Steering : ControlMode::Touch;
}

void VehicleUIManager::Start() {
    currentMode = ReadStoredMode();
    ApplyControlMode();
}

void VehicleUIManager::ApplyControlMode() {
    const bool steering = currentMode == ControlMode::Steering;
    if (leftRightButtonsPanel) leftRightButtonsPanel->SetActive(!steering);
    if (steeringWheelPanel) steeringWheelPanel->SetActive(steering);
}

void VehicleUIManager::SwitchMode(ControlMode mode) {
    currentMode = mode;
    if (engine::SettingsStore* store = engine::SettingsService::CurrentStore()) {
        store->SetString(kControlTypeKey, mode == ControlMode::Steering ? kSteeringValue : kButtonsValue);
        store->Save();
    }
    ApplyControlMode();
}

void VehicleUIManager::EnterVehicle() {
    Show(playerCanvas, false);
    Show(vehicleCanvas, true);
    ApplyControlMode();
}

void VehicleUIManager::ExitVehicle() {
    Show(playerCanvas, true);
    Show(vehicleCanvas, false);
}

void VehicleUIManager::Reflect(engine::TypeBuilder<VehicleUIManager>& type) {
    using V = VehicleUIManager;
    type.Field("playerCanvas", &V::playerCanvas)
        .Field("vehicleCanvas", &V::vehicleCanvas)
        .Field("leftRightButtonsPanel", &V::leftRightButtonsPanel)
        .Field("steeringWheelPanel", &V::steeringWheelPanel)
        .Field("currentMode", &V::currentMode)
        .Method("ApplyControlMode", &V::ApplyControlMode)
        .Method("SwitchToButtons", &V::SwitchToButtons)
        .Method("SwitchToSteering", &V::SwitchToSteering)
        .Method("EnterVehicle", &V::EnterVehicle)
        .Method("ExitVehicle", &V::ExitVehicle);
}

ENGINE_REGISTER_AS(VehicleUIManager, "VehicleUIManager")

}  // namespace game

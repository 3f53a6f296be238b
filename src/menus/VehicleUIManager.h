// The driving scene's interface switch: reads the stored steering scheme and shows the matching steering panel
// (left/right buttons or the on-screen wheel), and swaps the on-foot and the in-vehicle interface when the
// player gets in and out.
#pragma once

#include "driving/IVehicleInterfaceSwitch.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

#include <cstdint>

namespace game {

class VehicleUIManager final : public engine::Behaviour, public IVehicleInterfaceSwitch {
public:
    ENGINE_COMPONENT(VehicleUIManager, engine::Behaviour)

    enum class ControlMode : std::int32_t { Touch = 0, Steering = 1 };

    // The settings key and its two values; any other value reads as buttons.
    static constexpr const char* kControlTypeKey = "controlType";
    static constexpr const char* kButtonsValue = "buttons";
    static constexpr const char* kSteeringValue = "steering";
    // The scheme in the current engine's settings store: Steering only for exactly "steering".
    static ControlMode ReadStoredMode();

    engine::Ref<engine::GameObject> playerCanvas;           // the on-foot interface
    engine::Ref<engine::GameObject> vehicleCanvas;          // the in-vehicle interface
    engine::Ref<engine::GameObject> leftRightButtonsPanel;  // the left/right steering buttons
    engine::Ref<engine::GameObject> steeringWheelPanel;     // the on-screen steering wheel
    ControlMode currentMode = ControlMode::Touch;

    // Shows the buttons panel exactly when the mode is not Steering, the wheel panel exactly when it is.
    void ApplyControlMode();
    // Takes `mode`, stores it under "controlType", writes the store and applies it.
    void SwitchMode(ControlMode mode);
    void SwitchToButtons() { SwitchMode(ControlMode::Touch); }
    void SwitchToSteering() { SwitchMode(ControlMode::Steering); }
    // Hides the on-foot interface, shows the in-vehicle one and re-applies the mode's panels.
    void EnterVehicle() override;
    // Shows the on-foot interface and hides the in-vehicle one; the steering panels are left as they are.
    void ExitVehicle() override;

    static void Reflect(engine::TypeBuilder<VehicleUIManager>& type);

protected:
    // While enabled, the first live manager is the engine's interface switch (its registry's
    // IVehicleInterfaceSwitch), which getting in and out tells.
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
};

}  // namespace game

namespace engine {
template <>
struct EnumNames<game::VehicleUIManager::ControlMode> {
    static constexpr const char* names[] = {"Touch", "Steering"};
};
}  // namespace engine

// Names of the gamepad buttons, for input-action bindings and scripted input.
#include "platform/input/Gamepad.h"

#include "platform/core/TextCase.h"


namespace engine {
namespace {

constexpr std::array<std::string_view, kGamepadButtonCount> kNames = {
    "South", "East", "West", "North", "LeftShoulder", "RightShoulder", "Back", "Start", "Guide",
    "LeftStick", "RightStick", "DpadUp", "DpadDown", "DpadLeft", "DpadRight",
};

}  // namespace

std::string_view GamepadButtonName(GamepadButton button) {
    const auto index = static_cast<size_t>(button);
    return index < kNames.size() ? kNames[index] : "None";
}

GamepadButton GamepadButtonFromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (text::EqualsIgnoringCase(kNames[i], name)) return static_cast<GamepadButton>(i);
    }
    return GamepadButton::Count;
}

}  // namespace engine

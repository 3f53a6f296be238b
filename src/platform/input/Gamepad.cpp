// Names of the gamepad buttons, for input-action bindings and scripted input.
#include "platform/input/Gamepad.h"

#include "platform/core/TextCase.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Indexed by the enum's value, so the order here must match GamepadButton.
constexpr std::array<std::string_view, kGamepadButtonCount> kNames = {
    "South", "East",      "West",       "North",  "LeftShoulder", "RightShoulder", "Back",      "Start",
    "Guide", "LeftStick", "RightStick", "DpadUp", "DpadDown",     "DpadLeft",      "DpadRight",
};

}  // namespace

float ApplyDeadZone(float value, float deadZone) {
    const float magnitude = std::abs(value);
    // The second test also keeps the divisor below from reaching zero.
    if (!(magnitude > deadZone) || deadZone >= 1.0f) return 0.0f;  // NaN reads as rest too
    // The cap holds readings beyond full travel at 1. With a dead zone of 0.2, -0.6 gives (0.6 -
    // 0.2) / 0.8 = 0.5, returned as -0.5.
    const float share = std::min((magnitude - deadZone) / (1.0f - deadZone), 1.0f);
    return value < 0.0f ? -share : share;
}

Vector2 ApplyRadialDeadZone(Vector2 stick, float deadZone) {
    const float length = std::sqrt(stick.x * stick.x + stick.y * stick.y);
    const float share = ApplyDeadZone(length, deadZone);
    // Scaling both components by one factor keeps the direction. For (0.3, 0.4) and a dead zone of
    // 0.2 the length is 0.5, the share 0.375 and the factor 0.75, giving (0.225, 0.3).
    return share > 0.0f ? stick * (share / length) : Vector2{0.0f, 0.0f};
}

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

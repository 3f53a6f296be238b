// A connected gamepad: buttons held and changed this frame, and axes, keyed by the device's instance id.
#pragma once

#include "platform/math/Types.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Buttons by position, as on the common controller layout (South is the bottom face button).
enum class GamepadButton {
    South,
    East,
    West,
    North,
    LeftShoulder,
    RightShoulder,
    Back,
    Start,
    Guide,
    LeftStick,
    RightStick,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count,
};
inline constexpr size_t kGamepadButtonCount = static_cast<size_t>(GamepadButton::Count);

// Sticks in [-1, 1] with y up (a front end that reads y down flips it); triggers in [0, 1].
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
inline constexpr size_t kGamepadAxisCount = static_cast<size_t>(GamepadAxis::Count);

// An analog value past a dead zone, then linear: |value| up to `deadZone` reads 0, full travel reads 1, the
// sign is kept (a trigger at half travel with a dead zone of 0.1 reads (0.5 - 0.1) / 0.9).
float ApplyDeadZone(float value, float deadZone);
// The same for a stick, by the length of its deflection so that diagonals are not favoured; length <= 1.
Vector2 ApplyRadialDeadZone(Vector2 stick, float deadZone);

std::string_view GamepadButtonName(GamepadButton button);
// Case-insensitive; GamepadButton::Count when nothing has that name.
GamepadButton GamepadButtonFromName(std::string_view name);

struct Gamepad {
    // The device's instance id (SDL's joystick instance id): stable while it stays connected.
    int instanceId = -1;
    std::string name;
    std::array<bool, kGamepadButtonCount> held{};
    std::array<bool, kGamepadButtonCount> pressedThisFrame{};
    std::array<bool, kGamepadButtonCount> releasedThisFrame{};
    std::array<float, kGamepadAxisCount> axes{};

    bool IsHeld(GamepadButton b) const { return held[static_cast<size_t>(b)]; }
    bool WasPressedThisFrame(GamepadButton b) const { return pressedThisFrame[static_cast<size_t>(b)]; }
    bool WasReleasedThisFrame(GamepadButton b) const { return releasedThisFrame[static_cast<size_t>(b)]; }
    float Axis(GamepadAxis a) const { return axes[static_cast<size_t>(a)]; }
};

}  // namespace engine

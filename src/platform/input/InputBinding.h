// What an input-action binding string names: "Keyboard/<key>" or "Gamepad/<button>", case-insensitive.
#pragma once

#include "platform/input/Gamepad.h"
#include "platform/input/Key.h"

#include <string_view>

namespace engine {

// A key, a gamepad button, or neither (an unknown name).
struct InputBinding {
    Key key = Key::None;
    GamepadButton button = GamepadButton::Count;
    bool IsValid() const { return key != Key::None || button != GamepadButton::Count; }
    static InputBinding Parse(std::string_view text);
};

}  // namespace engine

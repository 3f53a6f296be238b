// Reading input-action binding strings.
#include "platform/input/InputBinding.h"

#include "platform/core/TextCase.h"

#include <cctype>

namespace engine {
// Matches the prefix, then looks the rest up as a key or button name; any other prefix, or an
// unknown name, leaves both fields at their "none" values, so IsValid() is false.
InputBinding InputBinding::Parse(std::string_view text) {
    InputBinding binding;
    constexpr std::string_view kKeyboard = "Keyboard/";
    constexpr std::string_view kGamepad = "Gamepad/";
    if (text::StartsWithIgnoringCase(text, kKeyboard)) {
        binding.key = KeyFromName(text.substr(kKeyboard.size()));
    } else if (text::StartsWithIgnoringCase(text, kGamepad)) {
        binding.button = GamepadButtonFromName(text.substr(kGamepad.size()));
    }
    return binding;
}

}  // namespace engine

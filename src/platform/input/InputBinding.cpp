// Reading input-action binding strings.
#include "platform/input/InputBinding.h"

#include <cctype>

namespace engine {
namespace {

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

InputBinding InputBinding::Parse(std::string_view text) {
    InputBinding binding;
    constexpr std::string_view kKeyboard = "Keyboard/";
    constexpr std::string_view kGamepad = "Gamepad/";
    if (StartsWithIgnoringCase(text, kKeyboard)) {
        binding.key = KeyFromName(text.substr(kKeyboard.size()));
    } else if (StartsWithIgnoringCase(text, kGamepad)) {
        binding.button = GamepadButtonFromName(text.substr(kGamepad.size()));
    }
    return binding;
}

}  // namespace engine

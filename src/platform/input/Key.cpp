// Names of the keyboard keys, for scripted input files and input-action bindings.
#include "platform/input/Key.h"

#include "platform/core/TextCase.h"

#include <array>

namespace engine {
namespace {

// Maps keys to names and back through one table whose positions are the enum's values, so a key
// added to Key needs its name at the same place here. A name left out still compiles, because the
// array is sized by kKeyCount: later names shift and the last entry is empty.
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "None",    "A",         "B",         "C",          "D",        "E",         "F",       "G",
    "H",       "I",         "J",         "K",          "L",        "M",         "N",       "O",
    "P",       "Q",         "R",         "S",          "T",        "U",         "V",       "W",
    "X",       "Y",         "Z",         "Digit0",     "Digit1",   "Digit2",    "Digit3",  "Digit4",
    "Digit5",  "Digit6",    "Digit7",    "Digit8",     "Digit9",   "Escape",    "Space",   "Enter",
    "Tab",     "Backspace", "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "LeftAlt", "RightAlt",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow", "F1",       "F2",        "F3",      "F4",
    "F5",      "F6",        "F7",        "F8",         "F9",       "F10",       "F11",     "F12",
};

}  // namespace

// Key::Count and other values outside the table give "None" instead of reading past its end.
std::string_view KeyName(Key key) {
    const auto index = static_cast<size_t>(key);
    return index < kNames.size() ? kNames[index] : "None";
}

Key KeyFromName(std::string_view name) {
    // Starts at 1, so "None" falls through to the same result as an unknown name.
    for (size_t i = 1; i < kNames.size(); ++i) {
        if (text::EqualsIgnoringCase(kNames[i], name)) return static_cast<Key>(i);
    }
    return Key::None;
}

}  // namespace engine

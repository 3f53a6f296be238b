// Keyboard keys as the game names them, and their names in scripts and action bindings ("E", "Escape").
#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

enum class Key {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Escape,
    Space,
    Enter,
    Tab,
    Backspace,
    LeftShift,
    RightShift,
    LeftCtrl,
    RightCtrl,
    LeftAlt,
    RightAlt,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count,
};

inline constexpr size_t kKeyCount = static_cast<size_t>(Key::Count);

// The key's name: "E", "Digit1", "Escape", "LeftShift", "UpArrow", ...; "None" for Key::None.
std::string_view KeyName(Key key);
// The key named `name`, case-insensitively; Key::None when no key has that name.
Key KeyFromName(std::string_view name);

}  // namespace engine

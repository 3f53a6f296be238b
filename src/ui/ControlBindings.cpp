// The game's rebindable keys and pad buttons and the rules of rebinding them.
#include "ui/ControlBindings.h"

#include "platform/input/Input.h"

#include <fmt/format.h>
#include <algorithm>

namespace game {

using engine::GamepadButton;
using engine::Key;

// Keeps two fixed lists, one of game keys and one of pad buttons, next to two short lists of the
// moved ones. A rebind checks the wanted physical key or button against every listed row through
// the same lookup the callers use, and stores it only if no other row holds it. So each physical
// key works at most one listed game key, and likewise for buttons. Changes stay in this object
// until ApplyTo hands them to the input layer.
const std::vector<ControlBindings::KeyRow>& ControlBindings::KeyRows() {
    // Built once, on the first call, so the returned reference stays valid afterwards.
    static const std::vector<KeyRow> rows = {
        {Key::W, "Walk forward"},
        {Key::S, "Walk back"},
        {Key::A, "Walk left"},
        {Key::D, "Walk right"},
        {Key::LeftShift, "Run"},
        {Key::Space, "Jump · brake"},
        {Key::E, "Get in · get out"},
        {Key::M, "Capture the mouse to look"},
        {Key::UpArrow, "Accelerate · walk forward"},
        {Key::DownArrow, "Reverse · walk back"},
        {Key::LeftArrow, "Steer left · walk left"},
        {Key::RightArrow, "Steer right · walk right"},
        {Key::Z, "Left brake"},
        {Key::X, "Right brake"},
        {Key::R, "Lift up"},
        {Key::F, "Lift down"},
        {Key::C, "Camera view"},
        {Key::G, "Drive mode · pick up the rod"},
        {Key::H, "Horn"},
        {Key::L, "Lights"},
        {Key::K, "Hook the rod"},
        {Key::U, "Unhook the rod"},
        {Key::Tab, "Switch vehicle"},
    };
    return rows;
}

const std::vector<ControlBindings::PadRow>& ControlBindings::PadRows() {
    static const std::vector<PadRow> rows = {
        {GamepadButton::South, "Jump · drive mode"},
        {GamepadButton::North, "Get in · get out"},
        {GamepadButton::East, "Brake"},
        {GamepadButton::LeftShoulder, "Left brake"},
        {GamepadButton::RightShoulder, "Right brake"},
        {GamepadButton::LeftStick, "Run · horn"},
        {GamepadButton::RightStick, "Camera view"},
        {GamepadButton::DpadLeft, "Steer left"},
        {GamepadButton::DpadRight, "Steer right"},
        {GamepadButton::DpadUp, "Lift up"},
        {GamepadButton::DpadDown, "Lift down"},
        {GamepadButton::Back, "Switch vehicle"},
    };
    return rows;
}

// Refusing None as a target means a game key cannot be left without a physical key.
bool ControlBindings::IsReservedKey(Key key) { return key == Key::Escape || key == Key::F11 || key == Key::None; }

namespace {

// A game key without a pair works itself, so defaults need no entry.
template <typename T>
T Lookup(const std::vector<std::pair<T, T>>& pairs, T game) {
    for (const auto& [from, to] : pairs) {
        if (from == game) return to;
    }
    return game;
}

// Erasing first keeps at most one pair per game key. Moving a key back to itself only erases: E to
// Q stores one pair, then E to E leaves none.
template <typename T>
void Store(std::vector<std::pair<T, T>>& pairs, T game, T physical) {
    std::erase_if(pairs, [game](const auto& pair) { return pair.first == game; });
    if (physical != game) pairs.emplace_back(game, physical);
}

}  // namespace

Key ControlBindings::PhysicalKeyOf(Key gameKey) const { return Lookup(keys_, gameKey); }

GamepadButton ControlBindings::PhysicalButtonOf(GamepadButton gameButton) const { return Lookup(buttons_, gameButton); }

std::string ControlBindings::RebindKey(Key gameKey, Key physical) {
    if (IsReservedKey(physical)) return fmt::format("{0} is kept for the game itself", engine::KeyName(physical));
    const auto& rows = KeyRows();
    if (std::none_of(rows.begin(), rows.end(), [gameKey](const KeyRow& row) { return row.gameKey == gameKey; })) {
        return fmt::format("{0} cannot be rebound", engine::KeyName(gameKey));
    }
    for (const KeyRow& row : rows) {
        // Compares current bindings, not defaults, so a moved key frees its old place. Swapping W
        // and S needs a free key: W to Q, S to W, then W to S. The key's own row is skipped, so
        // repeating its present binding succeeds.
        if (row.gameKey != gameKey && PhysicalKeyOf(row.gameKey) == physical) {
            return fmt::format("{0} is already used for: {1}", engine::KeyName(physical), row.uses);
        }
    }
    Store(keys_, gameKey, physical);
    return {};
}

std::string ControlBindings::RebindButton(GamepadButton gameButton, GamepadButton physical) {
    // Count is the one button value refused outright; any other goes on to the checks below.
    if (physical == GamepadButton::Count) return "No button";
    const auto& rows = PadRows();
    if (std::none_of(rows.begin(), rows.end(),
                     [gameButton](const PadRow& row) { return row.gameButton == gameButton; })) {
        return fmt::format("{0} cannot be rebound", engine::GamepadButtonName(gameButton));
    }
    for (const PadRow& row : rows) {
        if (row.gameButton != gameButton && PhysicalButtonOf(row.gameButton) == physical) {
            return fmt::format("{0} is already used for: {1}", engine::GamepadButtonName(physical), row.uses);
        }
    }
    Store(buttons_, gameButton, physical);
    return {};
}

// Empty lists are the defaults, because Lookup falls back to the key itself.
void ControlBindings::ResetToDefaults() {
    keys_.clear();
    buttons_.clear();
}

std::vector<std::pair<Key, Key>> ControlBindings::KeyRemap() const { return keys_; }

std::vector<std::pair<GamepadButton, GamepadButton>> ControlBindings::ButtonRemap() const { return buttons_; }

void ControlBindings::ApplyTo(engine::Input& input) const {
    // Passes the whole list each time, an empty one after a reset included.
    input.SetKeyRemap(keys_);
    input.SetGamepadButtonRemap(buttons_);
}

}  // namespace game

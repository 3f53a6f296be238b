// Which physical key and pad button works each of the game's keys and buttons. The scenes bind the game's keys
// to their controls (E gets in and out, Space jumps and brakes); rebinding moves a game key to another physical
// key, for every control it works, through the input layer's remap. A physical key already working another of
// the game's keys, or a fixed shortcut, is refused with a message naming what it does.
#pragma once

#include "platform/input/Gamepad.h"
#include "platform/input/Key.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {
class Input;
}

namespace game {

class ControlBindings {
public:
    struct KeyRow {
        engine::Key gameKey;
        const char* uses;  // what the key does, as the settings screen lists it
    };
    struct PadRow {
        engine::GamepadButton gameButton;
        const char* uses;
    };
    // Every rebindable key and pad button of the game, in the order the settings screen lists them.
    static const std::vector<KeyRow>& KeyRows();
    static const std::vector<PadRow>& PadRows();
    // Keys that stay where they are: Escape (pause, cancel) and F11 (full screen).
    static bool IsReservedKey(engine::Key key);
    // Keys of the game's fixed shortcuts (E gets in and out, F1 opens the settings, O and P): a key moved onto
    // one would stop it working, so that is refused like a key taken by another control, and E itself stays.
    static const std::vector<KeyRow>& FixedKeys();

    // The physical key or button now working `gameKey` / `gameButton` (itself by default).
    engine::Key PhysicalKeyOf(engine::Key gameKey) const;
    engine::GamepadButton PhysicalButtonOf(engine::GamepadButton gameButton) const;

    // Binds the game key (one of KeyRows) to `physical`. Empty on success; otherwise the refusal shown to the
    // player ("Q is already used for: Lift up"), and nothing changes.
    std::string RebindKey(engine::Key gameKey, engine::Key physical);
    std::string RebindButton(engine::GamepadButton gameButton, engine::GamepadButton physical);
    void ResetToDefaults();
    // Replaces every binding by a saved set, taken as a whole: each move is checked against the others in the
    // set, not against defaults they move away from (S to Q, then W to S, is one valid set). A move that is
    // refused on its own, or that clashes with a key at its default or with an earlier move of the set, is
    // dropped (its key stays at its default). One entry per move comes back: empty when it was taken, else
    // the refusal shown for it.
    std::vector<std::string> SetKeys(const std::vector<std::pair<engine::Key, engine::Key>>& moves);
    std::vector<std::string> SetButtons(
        const std::vector<std::pair<engine::GamepadButton, engine::GamepadButton>>& moves);

    // The pairs the input layer remaps by (only those that differ from the defaults).
    std::vector<std::pair<engine::Key, engine::Key>> KeyRemap() const;
    std::vector<std::pair<engine::GamepadButton, engine::GamepadButton>> ButtonRemap() const;
    void ApplyTo(engine::Input& input) const;

private:
    std::vector<std::pair<engine::Key, engine::Key>> keys_;  // game key -> physical, for moved keys only
    std::vector<std::pair<engine::GamepadButton, engine::GamepadButton>> buttons_;
};

}  // namespace game

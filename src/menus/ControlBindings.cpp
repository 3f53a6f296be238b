// The game's rebindable keys and pad buttons and the rules of rebinding them.
#include "menus/ControlBindings.h"

#include "platform/input/Input.h"

#include <fmt/format.h>
#include <algorithm>

namespace game {

using engine::GamepadButton;
using engine::Key;

// Built on the first call and kept for the whole run, so row pointers handed out by RowOf and
// RowWorkedBy stay valid. CheckKeyMove refuses any game key that has no row here. E has a row so
// that it can be listed, but FixedKeys keeps it in place.
const std::vector<ControlBindings::KeyRow>& ControlBindings::KeyRows() {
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

// Pad buttons have no fixed list, so a move is refused only for a missing button, a game button
// without a row here, or a clash with another row.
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

// None is included so that a game key cannot be left without a physical key.
bool ControlBindings::IsReservedKey(Key key) { return key == Key::Escape || key == Key::F11 || key == Key::None; }

// F1, O and P have no row in KeyRows, so the clash search over the rows would not notice them;
// this list is what stops a move onto them. The texts end up in the refusal message.
const std::vector<ControlBindings::KeyRow>& ControlBindings::FixedKeys() {
    static const std::vector<KeyRow> keys = {
        {Key::E, "Get in · get out"},
        {Key::F1, "Settings"},
        {Key::O, "Fade the controls · open the tailgate"},
        {Key::P, "Close the tailgate"},
    };
    return keys;
}

namespace {

// A game key without a pair works from itself, which is why defaults need no entry.
template <typename T>
T Lookup(const std::vector<std::pair<T, T>>& pairs, T game) {
    for (const auto& [from, to] : pairs) {
        if (from == game) return to;
    }
    return game;
}

template <typename T>
void Store(std::vector<std::pair<T, T>>& pairs, T game, T physical) {
    // Dropping the old pair first keeps at most one per game key. A move back to the default is
    // then not stored: with W on Q, storing W to W leaves no pair for W.
    std::erase_if(pairs, [game](const auto& pair) { return pair.first == game; });
    if (physical != game) pairs.emplace_back(game, physical);
}

const char* FixedUse(Key key) {
    for (const ControlBindings::KeyRow& fixed : ControlBindings::FixedKeys()) {
        if (fixed.gameKey == key) return fixed.uses;
    }
    return nullptr;
}

// What a move is refused for on its own, whatever the other bindings are; empty when it may be made.
std::string CheckKeyMove(Key gameKey, Key physical) {
    if (ControlBindings::IsReservedKey(physical))
        return fmt::format("{0} is kept for the game itself", engine::KeyName(physical));
    const auto& rows = ControlBindings::KeyRows();
    if (std::none_of(rows.begin(), rows.end(),
                     [gameKey](const ControlBindings::KeyRow& row) { return row.gameKey == gameKey; })) {
        return fmt::format("{0} cannot be rebound", engine::KeyName(gameKey));
    }
    // Must come before the fixed-key tests: E to E is accepted as no change, while E to any other
    // key is refused on the next line.
    if (physical == gameKey) return {};
    if (FixedUse(gameKey)) return fmt::format("{0} is kept for the game itself", engine::KeyName(gameKey));
    // For example W to O is refused here with the tailgate text, although no row of KeyRows uses
    // O.
    if (const char* uses = FixedUse(physical)) {
        return fmt::format("{0} is already used for: {1}", engine::KeyName(physical), uses);
    }
    return {};
}

std::string CheckButtonMove(GamepadButton gameButton, GamepadButton physical) {
    if (physical == GamepadButton::Count) return "No button";
    const auto& rows = ControlBindings::PadRows();
    if (std::none_of(rows.begin(), rows.end(),
                     [gameButton](const ControlBindings::PadRow& row) { return row.gameButton == gameButton; })) {
        return fmt::format("{0} cannot be rebound", engine::GamepadButtonName(gameButton));
    }
    return {};
}

// These overloads give keys and buttons the same names, so the templates below serve both.
std::string NameOf(Key key) { return std::string(engine::KeyName(key)); }
std::string NameOf(GamepadButton button) { return std::string(engine::GamepadButtonName(button)); }
Key GameKeyOf(const ControlBindings::KeyRow& row) { return row.gameKey; }
GamepadButton GameKeyOf(const ControlBindings::PadRow& row) { return row.gameButton; }

template <typename T, typename Row>
const Row* RowOf(const std::vector<Row>& rows, T gameKey) {
    for (const Row& row : rows) {
        if (GameKeyOf(row) == gameKey) return &row;
    }
    return nullptr;
}

// The row of `rows` (other than `except`) whose key or button is now worked by `physical`, or null.
template <typename T, typename Row>
const Row* RowWorkedBy(const std::vector<Row>& rows, const std::vector<std::pair<T, T>>& pairs, T physical, T except) {
    for (const Row& row : rows) {
        // Compares where each row works now, not its default. With S moved to Q, a search for S
        // finds nothing and W may take it. Leaving out `except` keeps a row from clashing with
        // itself.
        if (GameKeyOf(row) != except && Lookup(pairs, GameKeyOf(row)) == physical) return &row;
    }
    return nullptr;
}

// A saved set taken as a whole. Every move that passes on its own is made at once; then, where two rows end
// on one physical key, a row at its default keeps it over a move, and an earlier move over a later one. A
// dropped move sends its row back to its default, which can clash anew, so this repeats until no clash is
// left (each round drops a move, so it ends).
template <typename T, typename Row, typename Check>
std::vector<std::string> SetAsWhole(const std::vector<Row>& rows, const std::vector<std::pair<T, T>>& moves,
                                    Check checkAlone, std::vector<std::pair<T, T>>& stored) {
    // One entry per move, in the caller's order; a move that is taken keeps its empty string.
    std::vector<std::string> refusals(moves.size());
    std::vector<std::pair<T, T>> made;
    std::vector<size_t> madeFrom;  // the move each entry of `made` came from
    for (size_t i = 0; i < moves.size(); ++i) {
        const auto [game, physical] = moves[i];
        refusals[i] = checkAlone(game, physical);
        // A move onto its own key is accepted without an entry in `made`, so from here on its row
        // counts as being at its default.
        if (!refusals[i].empty() || physical == game) continue;
        // `made` holds only real changes, so a lookup that returns something else means this game
        // key already has a move. The first accepted one wins.
        if (Lookup(made, game) != game) {
            refusals[i] = fmt::format("{0} is moved twice in one set", NameOf(game));
            continue;
        }
        made.emplace_back(game, physical);
        madeFrom.push_back(i);
    }
    // Example: D to Q, S to Q, W to S. The first round drops S, because D took Q earlier. S is
    // then back on its own key, so the second round drops W. Only D to Q is left.
    for (bool dropped = true; dropped;) {
        dropped = false;
        // The scan stops after one drop and starts again, since the erase shifts the indexes and
        // the returned row may clash with a move already checked.
        for (size_t m = 0; m < made.size() && !dropped; ++m) {
            const auto [game, physical] = made[m];
            const Row* other = RowWorkedBy(rows, made, physical, game);
            if (!other) continue;
            // The other row keeps the key when it sits at its default or was moved earlier in the set.
            const T otherKey = GameKeyOf(*other);
            const auto otherMove =
                std::find_if(made.begin(), made.end(), [otherKey](const auto& pair) { return pair.first == otherKey; });
            const size_t otherIndex = static_cast<size_t>(otherMove - made.begin());
            // The end test covers a row at its default, which has no entry in `made` and so can
            // never be the one dropped.
            const bool otherKeeps = otherMove == made.end() || otherIndex < m;
            const size_t loser = otherKeeps ? m : otherIndex;
            const Row* keeper = otherKeeps ? other : RowOf(rows, game);
            // `loser` indexes `made`, so madeFrom turns it back into the caller's index. The
            // message names the use of the row that keeps the key.
            refusals[madeFrom[loser]] = fmt::format("{0} is already used for: {1}", NameOf(physical), keeper->uses);
            // Both lists lose the same index, or later refusals would be reported against the
            // wrong move.
            made.erase(made.begin() + static_cast<std::ptrdiff_t>(loser));
            madeFrom.erase(madeFrom.begin() + static_cast<std::ptrdiff_t>(loser));
            dropped = true;
        }
    }
    // Replaces the earlier bindings even when every move was refused; the result is then all
    // defaults.
    stored = std::move(made);
    return refusals;
}
}  // namespace

Key ControlBindings::PhysicalKeyOf(Key gameKey) const { return Lookup(keys_, gameKey); }

GamepadButton ControlBindings::PhysicalButtonOf(GamepadButton gameButton) const { return Lookup(buttons_, gameButton); }

// Unlike SetKeys, this checks against the bindings as they stand, so the order of calls matters: W
// to S is refused until S has moved away. Even a return to the default can be refused: with W on Q
// and S on W, W cannot go back until S leaves it.
std::string ControlBindings::RebindKey(Key gameKey, Key physical) {
    if (std::string refused = CheckKeyMove(gameKey, physical); !refused.empty()) return refused;
    if (const KeyRow* other = RowWorkedBy(KeyRows(), keys_, physical, gameKey)) {
        return fmt::format("{0} is already used for: {1}", engine::KeyName(physical), other->uses);
    }
    Store(keys_, gameKey, physical);
    return {};
}

std::string ControlBindings::RebindButton(GamepadButton gameButton, GamepadButton physical) {
    if (std::string refused = CheckButtonMove(gameButton, physical); !refused.empty()) return refused;
    if (const PadRow* other = RowWorkedBy(PadRows(), buttons_, physical, gameButton)) {
        return fmt::format("{0} is already used for: {1}", engine::GamepadButtonName(physical), other->uses);
    }
    Store(buttons_, gameButton, physical);
    return {};
}

// Only the keys are replaced. The bindings held before play no part in the checks, and the buttons
// are left alone.
std::vector<std::string> ControlBindings::SetKeys(const std::vector<std::pair<Key, Key>>& moves) {
    return SetAsWhole(KeyRows(), moves, CheckKeyMove, keys_);
}

std::vector<std::string> ControlBindings::SetButtons(
    const std::vector<std::pair<GamepadButton, GamepadButton>>& moves) {
    return SetAsWhole(PadRows(), moves, CheckButtonMove, buttons_);
}

// Empty lists mean defaults, because Lookup falls back to the game key itself. The input layer
// hears of it only at the next ApplyTo.
void ControlBindings::ResetToDefaults() {
    keys_.clear();
    buttons_.clear();
}

std::vector<std::pair<Key, Key>> ControlBindings::KeyRemap() const { return keys_; }

std::vector<std::pair<GamepadButton, GamepadButton>> ControlBindings::ButtonRemap() const { return buttons_; }

// None of the rebinding methods touch the input layer, so a change takes effect only once this is
// called.
void ControlBindings::ApplyTo(engine::Input& input) const {
    input.SetKeyRemap(keys_);
    input.SetGamepadButtonRemap(buttons_);
}

}  // namespace game

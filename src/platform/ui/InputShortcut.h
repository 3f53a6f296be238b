// A keyboard key and/or gamepad button that works an on-screen control as a finger would: going down presses
// the control on this object (or the nearest one above it), coming up releases and clicks it. Desktop players
// drive through the same handlers as touch players, so the game logic sees one input. The event system runs
// shortcuts right after the touches of the frame.
#pragma once

#include "platform/core/Component.h"
#include "platform/input/Gamepad.h"
#include "platform/input/Key.h"

#include <string>

namespace engine {

class Input;

class InputShortcut final : public Behaviour {
public:
    ENGINE_COMPONENT(InputShortcut, Behaviour)
    static void Reflect(TypeBuilder<InputShortcut>& type);

    // A key name ("W", "LeftArrow", "Space"); empty for none.
    std::string key;
    // A gamepad button name ("South", "RightShoulder"); empty for none.
    std::string gamepadButton;

    // Presses or releases the control when the bound key or button went down or up this frame, and only while
    // the control is usable (see ControlIsUsable). A key already held when the control becomes usable (shown,
    // switched on, made interactable) presses it then, as a finger resting on the spot would: holding the
    // throttle while getting in drives as soon as the driving controls appear. Lifting such a carried-over key
    // releases the control without a click, so the key that did something else (E to get in) does not also
    // click what appeared under it (the exit button).
    void Poll(const Input& input);
    bool isPressed() const { return isPressed_; }

protected:
    void Awake() override;
    void OnEnable() override;
    // A shortcut switched off while held releases its control (without a click), so that nothing sticks.
    void OnDisable() override;

private:
    // Reads the names (again after code changed them); one that names nothing logs an error with the
    // object's path and is left unbound.
    void Resolve();
    void Release(bool click);
    // Whether a finger could work the control now: every canvas above it switched on, no opacity group
    // forbidding interaction, and the control (the nearest button, toggle or slider at or above) interactable.
    bool ControlIsUsable() const;

    std::string resolvedKey_;
    std::string resolvedButton_;
    Key boundKey_ = Key::None;
    GamepadButton boundButton_ = GamepadButton::Count;
    bool isPressed_ = false;
    bool pressCarriedOver_ = false;  // the press began with the key already held when the control became usable
    bool wasUsable_ = false;         // the control was usable at the last poll
    int pointerId_ = 0;
};

}  // namespace engine

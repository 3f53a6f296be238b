// Something that hears every injection the Input takes, whoever makes it (the window, a scripted source, a
// replay, a test): the input recorder. Called inside the injection call, in the order the calls arrive.
#pragma once

#include "platform/input/Gamepad.h"
#include "platform/input/Key.h"
#include "platform/input/Touch.h"
#include "platform/math/Types.h"

#include <string>

namespace engine {

class InputObserver {
public:
    virtual ~InputObserver() = default;
    virtual void OnTouch(int id, TouchPhase phase, Vector2 position) = 0;
    virtual void OnMouseButton(bool down, Vector2 position) = 0;
    virtual void OnMouseMove(Vector2 position) = 0;
    virtual void OnKey(Key key, bool down) = 0;
    // Only changes of the size are heard.
    virtual void OnScreenSize(float width, float height) = 0;
    virtual void OnGamepadButton(int instanceId, GamepadButton button, bool down) = 0;
    virtual void OnGamepadAxis(int instanceId, GamepadAxis axis, float value) = 0;
    virtual void OnConnectGamepad(int instanceId, const std::string& name) = 0;
    virtual void OnDisconnectGamepad(int instanceId) = 0;
    // The right mouse button and relative mouse motion; observers that keep no record of them may ignore them.
    virtual void OnSecondaryMouseButton(bool /*down*/) {}
    virtual void OnMouseMotion(Vector2 /*delta*/) {}
    // The window gained or lost the keyboard focus.
    virtual void OnFocus(bool /*focused*/) {}
};

}  // namespace engine

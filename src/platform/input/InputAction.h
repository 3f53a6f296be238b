// A named input action ("Jump", "Pause") bound to keys and gamepad buttons, with a performed notification.
#pragma once

#include "platform/core/Event.h"
#include "platform/input/InputBinding.h"

#include <string>
#include <vector>

namespace engine {

class Input;

struct InputAction {
    std::string name;
    // "Keyboard/<key name>" ("Keyboard/Tab") or "Gamepad/<button name>" ("Gamepad/North"), case-insensitive.
    std::vector<std::string> bindings;
    // Sent once in the frame any bound key or button goes down (not again while it is held).
    Event<> performed;

    static void Reflect(TypeBuilder<InputAction>& type);

    // True in the frame the action was performed.
    bool WasPerformedThisFrame() const { return performedThisFrame_; }
    // Checks every binding against this frame's input and sends `performed` when one went down.
    void Poll(const Input& input);
    // The first binding that names no key or button, or empty when all are understood.
    std::string FirstBadBinding() const;

private:
    bool performedThisFrame_ = false;
    std::vector<std::string> parsedFrom_;
    std::vector<InputBinding> parsed_;
};

}  // namespace engine

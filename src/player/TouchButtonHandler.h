// A hold button of the on-foot controls: the run button (held while the finger is down) or the jump button
// (each press leaves one pending jump for the movement step to consume).
#pragma once

#include "platform/core/Component.h"

namespace game {

class TouchButtonHandler final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(TouchButtonHandler, engine::Behaviour)

    // True for the jump button, false for the run button.
    bool isJumpButton = false;

    // Bound to the button's press event in the scene.
    void Press();
    // Bound to the button's release event in the scene.
    void Release();
    // The run button is held (always false for the jump button).
    bool IsPressed() const { return isRunning; }
    // A jump press is waiting; reading it consumes it. Always false for the run button.
    bool JumpPressed();

    static void Reflect(engine::TypeBuilder<TouchButtonHandler>& type);

private:
    bool isRunning = false;
    bool jumpPressed = false;
};

}  // namespace game

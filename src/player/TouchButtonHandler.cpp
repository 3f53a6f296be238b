// Run and jump buttons of the on-foot controls.
#include "player/TouchButtonHandler.h"

#include "platform/core/Log.h"

namespace game {

// Turns press and release events into state that is polled: a run flag that lasts from press to
// release, and a jump flag that lasts from press until it is read.
void TouchButtonHandler::Press() {
    if (isJumpButton) {
        engine::log::Info("JUMP PRESSED");
        jumpPressed = true;
    } else {
        isRunning = true;
    }
}

void TouchButtonHandler::Release() {
    // Release leaves a pending jump alone, so a tap shorter than the polling interval still
    // counts.
    if (isJumpButton) return;
    engine::log::Info("RUN RELEASED");
    isRunning = false;
}

bool TouchButtonHandler::JumpPressed() {
    if (!isJumpButton) return jumpPressed;
    const bool pressed = jumpPressed;
    jumpPressed = false;
    return pressed;
}

void TouchButtonHandler::Reflect(engine::TypeBuilder<TouchButtonHandler>& type) {
    type.Field("isJumpButton", &TouchButtonHandler::isJumpButton)
        .Method("Press", &TouchButtonHandler::Press)
        .Method("Release", &TouchButtonHandler::Release);
}

ENGINE_REGISTER_AS(TouchButtonHandler, "TouchButtonHandler")

}  // namespace game

// One finger (or the mouse, as touch 0) on the screen during one frame: id, phase, position and movement.
// Screen positions are pixels from the bottom-left corner of the screen, y up.
#pragma once

#include "platform/math/Types.h"

namespace engine {

enum class TouchPhase {
    Began,       // the finger touched down this frame
    Moved,       // it moved since the previous frame
    Stationary,  // it is down and did not move
    Ended,       // it lifted this frame; the touch is gone next frame
    Canceled,    // the system took it away (a gesture, a lost window) this frame; gone next frame
};

struct Touch {
    // Stable for the life of the touch; the mouse is id 0, fingers of a touch screen have ids >= 1.
    int id = -1;
    TouchPhase phase = TouchPhase::Began;
    // Screen pixels from the bottom-left corner, y up.
    Vector2 position{0.0f, 0.0f};
    // Screen pixels moved since the previous frame (zero in the frame it began).
    Vector2 deltaPosition{0.0f, 0.0f};
    // Where the touch began, screen pixels.
    Vector2 startPosition{0.0f, 0.0f};
    // Real seconds since engine start at which the touch began.
    double startTime = 0;

    // Down this frame: began, moved or stationary.
    bool isInProgress() const {
        return phase == TouchPhase::Began || phase == TouchPhase::Moved || phase == TouchPhase::Stationary;
    }
};

// One slot of the touch screen as a poller reads it: a slot keeps the id and position of its last touch after
// the finger lifts, with `isPressed` false.
struct TouchSlot {
    int touchId = -1;
    Vector2 position{0.0f, 0.0f};
    bool isPressed = false;
};

}  // namespace engine

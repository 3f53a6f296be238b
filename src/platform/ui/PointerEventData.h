// What a pointer event tells its handler: which touch, where it is, how far it moved and where it began.
// Positions are screen pixels from the bottom-left corner, y up.
#pragma once

#include "platform/core/Ref.h"
#include "platform/math/Types.h"

namespace engine {

class GameObject;

struct PointerEventData {
    // The touch id (0 is the mouse).
    int pointerId = -1;
    Vector2 position{0.0f, 0.0f};
    // Movement since the previous frame, pixels.
    Vector2 delta{0.0f, 0.0f};
    // Where the touch went down.
    Vector2 pressPosition{0.0f, 0.0f};
    // A drag has begun (the pointer moved further than the event system's drag threshold).
    bool dragging = false;
    // The topmost object under the pointer now, if any.
    Ref<GameObject> hitObject;
};

}  // namespace engine

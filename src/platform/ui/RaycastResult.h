// One object found by the UI hit test at a screen point.
#pragma once

#include "platform/core/Ref.h"
#include "platform/math/Types.h"

namespace engine {

class GameObject;
class Graphic;

struct RaycastResult {
    // The object the hit graphic sits on; callers read its tag and name.
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    // The sort order of the graphic's canvas.
    int sortingOrder = 0;
    // Drawing order within the canvas: later (larger) is drawn above.
    int depth = 0;
    // The point tested, screen pixels.
    Vector2 screenPosition{0.0f, 0.0f};
};

}  // namespace engine

// Conversions between world, screen and rectangle coordinates for screen-overlay canvases. The camera comes
// in as a view-projection matrix so that the interface does not depend on rendering.
#pragma once

#include "platform/math/Types.h"

namespace engine {

class Canvas;
class RectTransform;

class RectTransformUtility {
public:
    // Screen pixels (bottom-left origin, y up) of a world point. Without a camera (nullptr), the point is an
    // interface element's world position on an overlay canvas, which already is in screen pixels: x and y
    // come back as they are. With a camera, `viewProjection` is projection * view (math::PerspectiveLH).
    static Vector2 WorldToScreenPoint(const Matrix4* viewProjection, const Vector3& worldPoint);
    // A screen point in `rect`'s own plane (layout units, origin at its pivot); false when it cannot be mapped.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, Vector2& localPoint);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint);
    // A screen point in the canvas's layout units, measured from the canvas's centre (where an element anchored
    // at the centre with this anchoredPosition would stand).
    static Vector2 ScreenPointToCanvasPoint(const Canvas& canvas, Vector2 screenPoint);
};

}  // namespace engine

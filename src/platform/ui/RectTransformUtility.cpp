// World, screen and rectangle conversions.
#include "platform/ui/RectTransformUtility.h"

#include "platform/input/Input.h"
#include "platform/math/Matrices.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace engine {

// Converts points between screen, canvas and rectangle space. The two rectangle queries hand the
// work to RectTransform, while the camera and canvas conversions use the screen size that Input
// reports.
Vector2 RectTransformUtility::WorldToScreenPoint(const Matrix4* viewProjection, const Vector3& worldPoint) {
    if (!viewProjection) return {worldPoint.x, worldPoint.y};
    const Vector2 screen = Input::screenSize();
    const Vector3 point = math::WorldToScreen(*viewProjection, worldPoint, screen.x, screen.y);
    return {point.x, point.y};
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                              Vector2& localPoint) {
    return rect.ScreenPointToLocal(screenPoint, localPoint);
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint) {
    return rect.ContainsScreenPoint(screenPoint);
}

Vector2 RectTransformUtility::ScreenPointToCanvasPoint(const Canvas& canvas, Vector2 screenPoint) {
    // Subtracting half the screen size moves the origin to the centre before scaling: on a
    // 1920x1080 screen with scale factor 2, pixel (1160, 540) becomes (100, 0).
    return (screenPoint - Input::screenSize() * 0.5f) / canvas.scaleFactor();
}

}  // namespace engine

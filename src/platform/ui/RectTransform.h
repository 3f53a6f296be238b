// The rectangle of an interface element, placed in its parent's rectangle by anchors, pivot, position and
// size, and carried to the screen through the parent chain and the canvas scale. Rotation (about z) and
// scale (x, y) are the object's own Transform local rotation and scale, so code that turns a gauge pointer through
// its Transform turns the rectangle.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Types.h"
#include "platform/ui/Rect.h"

#include <glm/mat3x3.hpp>

#include <array>

namespace engine {

class Canvas;

class RectTransform final : public Component {
public:
    ENGINE_COMPONENT(RectTransform, Component)
    static void Reflect(TypeBuilder<RectTransform>& type);

    // Where the lower-left and upper-right corners hang in the parent rectangle, 0..1 of its size.
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    // The point the rectangle turns and scales about, 0..1 of its own size.
    Vector2 pivot{0.5f, 0.5f};
    // The pivot's offset from the anchors' reference point, layout units of the canvas.
    Vector2 anchoredPosition{0.0f, 0.0f};
    // Size minus the anchors' span, layout units (the plain size when both anchors coincide).
    Vector2 sizeDelta{100.0f, 100.0f};

    // The rectangle in its own plane, layout units, origin at the pivot.
    Rect rect() const;
    // Own plane (layout units, origin at the pivot) to screen pixels (bottom-left origin, y up).
    glm::mat3 localToScreenMatrix() const;
    // The pivot on the screen, pixels. On a screen-overlay canvas this is the element's world position.
    Vector2 position() const;
    // Corners on the screen in pixels: lower-left, upper-left, upper-right, lower-right.
    std::array<Vector2, 4> GetScreenCorners() const;
    // Whether a screen point (pixels) lies on the rectangle, edges included; false for a zero-scaled one.
    bool ContainsScreenPoint(Vector2 screenPoint) const;
    // The screen point in the rectangle's own plane (layout units, origin at the pivot); false when the
    // rectangle is scaled to nothing.
    bool ScreenPointToLocal(Vector2 screenPoint, Vector2& localPoint) const;

    // The rectangle's turn about z in degrees (counter-clockwise on screen), read from / written to the
    // object's Transform local rotation.
    float rotation() const;
    void SetRotation(float zDegrees);

    // The canvas the element belongs to (the nearest one at or above it), or nullptr.
    Canvas* canvas() const;

private:
    struct Layout {
        glm::mat3 toScreen{1.0f};
        Rect rect;
    };
    Layout ComputeLayout() const;
    static Layout ParentLayout(const Transform& transform);
    static Layout CanvasLayout(const Canvas& canvas);
};

}  // namespace engine

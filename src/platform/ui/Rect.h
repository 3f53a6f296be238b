// An axis-aligned rectangle in a widget's own plane: position of its lower-left corner and its size.
#pragma once

#include "platform/math/Types.h"

namespace engine {

struct Rect {
    float x = 0;  // lower-left corner, x
    float y = 0;  // lower-left corner, y
    float width = 0;
    float height = 0;

    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included, so that neighbouring widgets that share an edge both take a point on it.
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

}  // namespace engine

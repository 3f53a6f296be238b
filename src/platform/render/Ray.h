// A half-line in world space, from a camera through a screen point.
#pragma once

#include "platform/math/Types.h"

namespace engine {

struct Ray {
    // Start point, world space, metres.
    Vector3 origin{0.0f};
    // Unit direction, world space.
    Vector3 direction{0.0f, 0.0f, 1.0f};

    // The point `distance` metres along the ray.
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine

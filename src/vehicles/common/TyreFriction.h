// Tyre set-ups of the drive controllers: each changes the extremum slip, asymptote slip and stiffness of a
// wheel's two friction curves and keeps the curves' extremum and asymptote values as they were.
#pragma once

#include "platform/physics/WheelCollider.h"

namespace game {

class TyreFriction {
public:
    // The three values a set-up changes on one curve.
    struct Shape {
        float extremumSlip;
        float asymptoteSlip;
        float stiffness;
    };

    // Reads both curves of `wheel`, writes the three values of each and writes the curves back.
    static void Apply(engine::WheelCollider& wheel, const Shape& forward, const Shape& sideways);
};

}  // namespace game

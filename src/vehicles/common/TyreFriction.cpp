// Tyre set-ups shared by the drive controllers.
#include "vehicles/common/TyreFriction.h"

namespace game {

namespace {

// Overwrites three values on a copy of a curve, which Apply then stores back on the wheel it came
// from.
engine::WheelFrictionCurve Shaped(engine::WheelFrictionCurve curve, const TyreFriction::Shape& shape) {
    curve.extremumSlip = shape.extremumSlip;
    curve.asymptoteSlip = shape.asymptoteSlip;
    curve.stiffness = shape.stiffness;
    return curve;
}

}  // namespace

// Values are set, not scaled, so repeated calls do not accumulate and a stiffness lowered for
// drifting is fully restored.
void TyreFriction::Apply(engine::WheelCollider& wheel, const Shape& forward, const Shape& sideways) {
    wheel.forwardFriction = Shaped(wheel.forwardFriction, forward);
    wheel.sidewaysFriction = Shaped(wheel.sidewaysFriction, sideways);
}

}  // namespace game

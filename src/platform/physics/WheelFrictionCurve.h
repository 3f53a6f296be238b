// The tyre's friction curve: grip (force per unit load) as a function of slip, as the wheel model uses it.
#pragma once

#include "platform/core/Reflection.h"

namespace engine {

// A smooth rise through (0, 0) to (extremumSlip, extremumValue) with zero slope there, a smooth fall to
// (asymptoteSlip, asymptoteValue), flat beyond; the whole curve is multiplied by stiffness. Odd in slip: a
// negative slip gives the negated value. Slips are dimensionless, values are force per newton of load.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;

    // Grip at `slip`, stiffness included, signed like `slip`.
    float Evaluate(float slip) const;
    // The smallest slip magnitude on the rising part that gives grip `value` (>= 0, stiffness included);
    // the extremum slip when the value is at or above the peak.
    float InverseRising(float value) const;
    // Largest grip of the curve, stiffness included.
    float Peak() const;

    static void Reflect(TypeBuilder<WheelFrictionCurve>& type) {
        type.Field("extremumSlip", &WheelFrictionCurve::extremumSlip)
            .Field("extremumValue", &WheelFrictionCurve::extremumValue)
            .Field("asymptoteSlip", &WheelFrictionCurve::asymptoteSlip)
            .Field("asymptoteValue", &WheelFrictionCurve::asymptoteValue)
            .Field("stiffness", &WheelFrictionCurve::stiffness);
    }
};

}  // namespace engine

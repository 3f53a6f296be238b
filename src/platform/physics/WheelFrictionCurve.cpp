// Friction-curve evaluation: a parabola up to the extremum and a smoothstep down to the asymptote.
#include "platform/physics/WheelFrictionCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

float WheelFrictionCurve::Evaluate(float slip) const {
    const float magnitude = std::fabs(slip);
    float value = asymptoteValue;
    if (extremumSlip > 0.0f && magnitude < extremumSlip) {
        // Cubic Hermite from (0, 0) with slope 2·value/slip to the extremum with slope 0: a parabola.
        const float t = magnitude / extremumSlip;
        value = extremumValue * t * (2.0f - t);
    } else if (magnitude < asymptoteSlip && asymptoteSlip > extremumSlip) {
        const float u = (magnitude - extremumSlip) / (asymptoteSlip - extremumSlip);
        value = extremumValue + (asymptoteValue - extremumValue) * u * u * (3.0f - 2.0f * u);
    }
    value *= stiffness;
    return slip < 0.0f ? -value : value;
}

float WheelFrictionCurve::InverseRising(float value) const {
    const float peak = extremumValue * stiffness;
    if (peak <= 0.0f || value >= peak) {
        return extremumSlip;
    }
    const float ratio = std::max(0.0f, value) / peak;
    return extremumSlip * (1.0f - std::sqrt(1.0f - ratio));
}

float WheelFrictionCurve::Peak() const { return std::max(extremumValue, asymptoteValue) * stiffness; }

}  // namespace engine

// Cockpit needles.
#include "vehicles/common/GaugeNeedle.h"

#include "driving/Gauge.h"
#include "platform/math/Rotations.h"

namespace game {

// A fraction is read as a value on a scale of 1: angles 0 and 180 with fraction 0.25 give 45, set
// as -45.
void GaugeNeedle::Point(engine::Transform* needle, float minAngle, float maxAngle, float fraction) {
    if (!needle) return;
    const float angle = Gauge::NeedleAngle(fraction, 1.0f, minAngle, maxAngle);
    needle->SetLocalRotation(engine::math::Euler(0.0f, 0.0f, -angle));
}

}  // namespace game

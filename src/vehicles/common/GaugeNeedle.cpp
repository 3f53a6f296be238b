// Cockpit needles.
#include "vehicles/common/GaugeNeedle.h"

#include "platform/math/MathUtil.h"
#include "platform/math/Rotations.h"

namespace game {

void GaugeNeedle::Point(engine::Transform* needle, float minAngle, float maxAngle, float fraction) {
    if (!needle) return;
    const float angle = minAngle + engine::math::Clamp01(fraction) * (maxAngle - minAngle);
    needle->SetLocalRotation(engine::math::Euler(0.0f, 0.0f, -angle));
}

}  // namespace game

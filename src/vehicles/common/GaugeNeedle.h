// Cockpit needles (speed, fuel): a needle turns about its local z axis between the angles it shows at the
// empty and the full end of its scale.
#pragma once

#include "platform/core/Transform.h"

namespace game {

class GaugeNeedle {
public:
    // Local rotation (0, 0, -(minAngle + fraction × (maxAngle - minAngle))), degrees; `fraction` is clamped to
    // [0, 1]. A missing needle is skipped.
    static void Point(engine::Transform* needle, float minAngle, float maxAngle, float fraction);
};

}  // namespace game

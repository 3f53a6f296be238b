// Needle angles of the dial gauges.
#include "driving/Gauge.h"

#include "platform/math/MathUtil.h"

namespace game {

float Gauge::NeedleAngle(float reading, float fullScale, float angleAtZero, float angleAtFull) {
    if (!(fullScale > 0.0f)) return angleAtZero;
    return angleAtZero + engine::math::Clamp01(reading / fullScale) * (angleAtFull - angleAtZero);
}

}  // namespace game

// Where a dial's needle points for a reading.
#include "driving/Gauge.h"

#include <gtest/gtest.h>

#include <cmath>

namespace game {
namespace {

TEST(Gauge, NeedleAngleIsLinearBetweenItsEndsAndStaysWithinThem) {
    struct Case {
        const char* what;
        float reading, fullScale, atZero, atFull, angle;
    };
    // In the first five rows the angle falls as the reading rises, so the limit has to hold
    // whichever end is the larger number. A quarter of the scale gives 40 + (50 / 200) * (-220 -
    // 40) = 40 - 65 = -25.
    const Case cases[] = {
        {"empty rests at the zero mark", 0.0f, 200.0f, 40.0f, -220.0f, 40.0f},
        {"a quarter of the scale", 50.0f, 200.0f, 40.0f, -220.0f, -25.0f},
        {"full scale", 200.0f, 200.0f, 40.0f, -220.0f, -220.0f},
        {"beyond full scale stops at the end", 300.0f, 200.0f, 40.0f, -220.0f, -220.0f},
        {"below zero stops at the zero mark", -10.0f, 100.0f, 150.0f, -30.0f, 150.0f},
        {"a gauge without a scale rests at zero, not NaN", 0.0f, 0.0f, -135.0f, 135.0f, -135.0f},
        {"a negative scale rests at zero", 10.0f, -5.0f, -135.0f, 135.0f, -135.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float angle = Gauge::NeedleAngle(c.reading, c.fullScale, c.atZero, c.atFull);
        // 0 / 0 would give NaN, which the zero-scale row is there to catch; this check tells that
        // failure apart from a merely wrong angle.
        EXPECT_TRUE(std::isfinite(angle));
        EXPECT_FLOAT_EQ(angle, c.angle);
    }
}

}  // namespace
}  // namespace game

// The tyre's friction curve: values at the points that define it, between them and beyond, with stiffness.
#include "platform/physics/WheelFrictionCurve.h"

#include <gtest/gtest.h>

namespace physicstest {
namespace {

using engine::WheelFrictionCurve;

TEST(WheelFrictionCurveTest, TableOfSlipsGivesTheCurveValues) {
    const WheelFrictionCurve forward{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};  // a new wheel's forward curve
    struct Case {
        float slip;
        float expected;
    };
    const Case cases[] = {
        {0.0f, 0.0f},    // no slip, no grip
        {0.2f, 0.75f},   // rising: a parabola through (0,0) with its top at the extremum
        {0.4f, 1.0f},    // the extremum
        {0.6f, 0.75f},   // halfway down a smooth fall (smoothstep midpoint)
        {0.8f, 0.5f},    // the asymptote
        {3.0f, 0.5f},    // flat beyond
        {-0.4f, -1.0f},  // odd: negative slip pulls the other way
        {-3.0f, -0.5f},
    };
    for (const Case& c : cases) EXPECT_NEAR(forward.Evaluate(c.slip), c.expected, 1e-5f) << c.slip;
}

TEST(WheelFrictionCurveTest, StiffnessScalesTheWholeCurve) {
    WheelFrictionCurve sideways{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    const float slips[] = {0.1f, 0.2f, 0.35f, 0.5f, 2.0f};
    for (float slip : slips) {
        const float base = sideways.Evaluate(slip);
        sideways.stiffness = 3.5f;
        EXPECT_NEAR(sideways.Evaluate(slip), 3.5f * base, 1e-5f) << slip;
        sideways.stiffness = 1.0f;
    }
    sideways.stiffness = 2.0f;
    EXPECT_NEAR(sideways.Peak(), 2.0f, 1e-6f);
}

TEST(WheelFrictionCurveTest, RisesMonotonicallyToTheExtremum) {
    const WheelFrictionCurve curve{0.3f, 1.0f, 0.7f, 0.6f, 3.0f};
    float previous = 0.0f;
    for (int i = 1; i <= 30; ++i) {
        const float value = curve.Evaluate(0.01f * static_cast<float>(i));
        EXPECT_GT(value, previous);
        previous = value;
    }
    EXPECT_NEAR(previous, 3.0f, 1e-5f);
}

}  // namespace
}  // namespace physicstest

// Key curves: straight lines, eases, several keys, clamping outside the keys.
#include "platform/math/AnimationCurve.h"

#include <gtest/gtest.h>

#include <limits>

namespace engine {
namespace {

TEST(AnimationCurve, LinearHitsMidpointsAndHoldsItsEnds) {
    const AnimationCurve pitch = AnimationCurve::Linear(0.0f, 0.9f, 1.0f, 2.2f);  // the engine pitch default
    struct Case {
        float t;
        float expected;
    };
    const Case cases[] = {
        {0.0f, 0.9f},  {0.5f, 1.55f}, {0.25f, 1.225f},
        {1.0f, 2.2f},  {1.5f, 2.2f},  // above 100 km/h the curve holds its end value
        {-1.0f, 0.9f},                // before the first key: the first value
    };
    for (const Case& c : cases) EXPECT_NEAR(pitch.Evaluate(c.t), c.expected, 1e-5f) << c.t;
}

TEST(AnimationCurve, EaseInOutConstantAndEmpty) {
    const AnimationCurve ease = AnimationCurve::EaseInOut(0.0f, 0.0f, 2.0f, 1.0f);
    EXPECT_NEAR(ease.Evaluate(1.0f), 0.5f, 1e-6f);
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.15625f, 1e-6f);  // 3 s^2 - 2 s^3 at s = 0.25
    EXPECT_FLOAT_EQ(AnimationCurve::Constant(0.0f, 1.0f, 7.0f).Evaluate(0.3f), 7.0f);
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.3f), 0.0f);
    EXPECT_FLOAT_EQ(AnimationCurve::Linear(1.0f, 4.0f, 1.0f, 9.0f).Evaluate(5.0f), 4.0f);
}

TEST(AnimationCurve, AddKeyKeepsTimeOrderAndPicksTheSegment) {
    AnimationCurve curve;
    EXPECT_EQ(curve.AddKey(1.0f, 10.0f), 0);
    EXPECT_EQ(curve.AddKey(0.0f, 0.0f), 0);
    EXPECT_EQ(curve.AddKey(Keyframe{3.0f, 30.0f, 10.0f, 10.0f}), 2);
    EXPECT_EQ(curve.AddKey(1.0f, 99.0f), -1);  // a key at that time exists already
    ASSERT_EQ(curve.Length(), 3);
    EXPECT_FLOAT_EQ(curve.keys[1].value, 10.0f);
    EXPECT_NEAR(curve.Evaluate(0.5f), 5.0f, 1e-5f);  // zero tangents: symmetric S between the first two keys
    EXPECT_NEAR(curve.Evaluate(1.0f), 10.0f, 1e-5f);
    EXPECT_NEAR(curve.Evaluate(3.0f), 30.0f, 1e-5f);
    curve.keys[1].outTangent = std::numeric_limits<float>::infinity();
    EXPECT_FLOAT_EQ(curve.Evaluate(2.0f), 10.0f);  // an infinite tangent steps
}

}  // namespace
}  // namespace engine

// Scalar helpers: rounding, angles, move-toward, smoothing, noise, with the numbers the game relies on.
#include "platform/math/MathUtil.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace engine::math {
namespace {

// Pins the scalar maths helpers to worked numbers, mostly through tables of inputs and expected
// results. Rounding, clamping, angle and wrapping helpers are pure calls checked one at a time.
// SmoothDamp is different: it keeps its speed in a variable of the caller, which has to be passed
// back in on the next step. SimulateSmoothDamp wraps that loop, and the convergence and frame-rate
// tests share it to compare whole runs at several step lengths.
TEST(MathUtil, RoundsHalvesToTheEvenNeighbour) {
    struct Case {
        float value;
        float expected;
    };
    const Case cases[] = {
        {12.5f, 12.0f},  // the shown speed 12.5 km/h reads 12
        {13.5f, 14.0f},  // and 13.5 reads 14
        {-2.5f, -2.0f},  // negative halves go to even too
        {-3.5f, -4.0f},  {0.5f, 0.0f},  {1.5f, 2.0f},
        {99.5f, 100.0f},                                           // fuel 99.5 reads 100%
        {2.4f, 2.0f},                                              // non-halves round to nearest
        {2.6f, 3.0f},    {-0.4f, 0.0f}, {8388609.0f, 8388609.0f},  // already integral beyond 2^23
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundHalfEven(c.value), c.expected) << c.value;
        EXPECT_EQ(RoundToInt(c.value), static_cast<int>(c.expected)) << c.value;
    }
    // Casting NaN or an out-of-range float to int is undefined in C++, so RoundToInt must handle
    // these first: NaN gives 0 and large values stop at the int limits.
    EXPECT_EQ(RoundToInt(std::nanf("")), 0);
    EXPECT_EQ(RoundToInt(1e20f), INT_MAX);
    EXPECT_EQ(RoundToInt(-1e20f), INT_MIN);
}

TEST(MathUtil, ControllerSmoothingMovesTheFractionKTimesDt) {
    // k dt = 5 * 0.02 = 0.1, a tenth of the way from 0 to 100. In the next case k dt is 2 and is
    // cut to 1, which lands on the target.
    EXPECT_FLOAT_EQ(Smoothing(0.0f, 100.0f, 5.0f, 0.02f), 10.0f);     // torque smoothing of one physics step
    EXPECT_FLOAT_EQ(Smoothing(0.0f, 100.0f, 100.0f, 0.02f), 100.0f);  // k dt above 1 is clamped: no overshoot
    EXPECT_FLOAT_EQ(Smoothing(50.0f, 0.0f, 10.0f, 0.02f), 40.0f);
}

TEST(MathUtil, ClampsAndInterpolates) {
    EXPECT_EQ(Clamp01(-0.5f), 0.0f);
    EXPECT_EQ(Clamp01(1.5f), 1.0f);
    EXPECT_EQ(Clamp(7, 0, 5), 5);
    // Lerp limits t = 2 to 1 and stops at the end value; the unclamped form carries on to 20.
    EXPECT_FLOAT_EQ(Lerp(0.0f, 10.0f, 2.0f), 10.0f);
    EXPECT_FLOAT_EQ(LerpUnclamped(0.0f, 10.0f, 2.0f), 20.0f);
    EXPECT_FLOAT_EQ(InverseLerp(10.0f, 20.0f, 15.0f), 0.5f);
    // Equal ends would divide by zero, so the result is defined as 0.
    EXPECT_FLOAT_EQ(InverseLerp(10.0f, 10.0f, 15.0f), 0.0f);
    EXPECT_FLOAT_EQ(SmoothStep(0.0f, 1.0f, 0.25f), 0.15625f);
    // Zero counts as positive, so a factor from Sign does not wipe out a product.
    EXPECT_EQ(Sign(0.0f), 1.0f);
    EXPECT_EQ(Sign(-0.1f), -1.0f);
    EXPECT_TRUE(Approximately(0.1f + 0.2f, 0.3f));
    EXPECT_FALSE(Approximately(1.0f, 1.001f));
}

TEST(MathUtil, DeltaAngleIsTheShortestSignedDifference) {
    struct Case {
        float current;
        float target;
        float expected;
    };
    // The raw difference is brought into (-180, 180]. From 10 to 350 it is 340, and 340 - 360 =
    // -20; from 0 to 765 two full turns drop out and leave 45.
    const Case cases[] = {
        {170.0f, -170.0f, 20.0f},   // across +-180 the short way is up
        {-170.0f, 170.0f, -20.0f},  // and down
        {0.0f, 180.0f, 180.0f},     // exactly opposite gives +180, never -180
        {180.0f, 0.0f, 180.0f},    {10.0f, 350.0f, -20.0f}, {0.0f, 720.0f + 45.0f, 45.0f},
        {40.0f, -90.0f, -130.0f},  // the speedometer needle from 40 to -90 turns downward
    };
    for (const Case& c : cases) EXPECT_NEAR(DeltaAngle(c.current, c.target), c.expected, 1e-4f) << c.current;
}

TEST(MathUtil, MovesTowardValuesAndAnglesWithoutOvershoot) {
    EXPECT_FLOAT_EQ(MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_FLOAT_EQ(MoveTowards(0.0f, 10.0f, 30.0f), 10.0f);
    EXPECT_FLOAT_EQ(MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
    struct Case {
        float current;
        float target;
        float step;
        float expected;
    };
    // In the last case the short way from 350 to 10 is 20 degrees, less than the step of 30, so
    // the target 10 itself is returned and not 370.
    const Case cases[] = {
        {170.0f, -170.0f, 5.0f, 175.0f},                                // the shorter way crosses 180
        {-170.0f, 170.0f, 5.0f, -175.0f}, {10.0f, 350.0f, 5.0f, 5.0f},  // through 0, not the long way up
        {0.0f, 3.0f, 5.0f, 3.0f},                                       // within the step: lands on the target
        {350.0f, 10.0f, 30.0f, 10.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(MoveTowardsAngle(c.current, c.target, c.step), c.expected, 1e-4f) << c.current;
    // Half of the +20 degree short way is added to 170; a plain Lerp would give 0, the opposite
    // direction.
    EXPECT_NEAR(LerpAngle(170.0f, -170.0f, 0.5f), 180.0f, 1e-4f);
}

TEST(MathUtil, RepeatAndPingPong) {
    EXPECT_FLOAT_EQ(Repeat(370.0f, 360.0f), 10.0f);
    // Negative input wraps upward into the range, whereas std::fmod would keep the sign and give
    // -10.
    EXPECT_FLOAT_EQ(Repeat(-10.0f, 360.0f), 350.0f);
    // 360 - 1e-9 rounds to 360 in float, so the result has to be held below the length explicitly.
    EXPECT_LT(Repeat(-1e-9f, 360.0f), 360.0f);
    // With length 2 the wave repeats every 4: 3 is on the way down, 2 - 1 = 1, and 5 is 1 into the
    // next rise.
    EXPECT_FLOAT_EQ(PingPong(3.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(PingPong(5.0f, 2.0f), 1.0f);
}

// One step of the car's torque smoothing worked by hand: omega = 25, x = 0.5, decay = 1 / 1.649375.
TEST(MathUtil, SmoothDampStepMatchesTheWorkedFormula) {
    float velocity = 0.0f;
    // What is left of the distance is (1000 + 500) / 1.649375 = 909.435, which puts the value at
    // 90.5646. The new velocity is 25 * 500 / 1.649375 = 7578.63.
    const float result = SmoothDamp(0.0f, 1000.0f, velocity, 0.08f, kInfinity, 0.02f);
    EXPECT_NEAR(result, 90.5646f, 1e-2f);
    EXPECT_NEAR(velocity, 7578.63f, 0.5f);
}

// Returns the value after the given time, starting at rest from 0 towards 10. The step count is
// rounded because the float quotient may fall just below a whole number, and a truncating cast
// would then lose a step. The trace is optional.
float SimulateSmoothDamp(float dt, float seconds, std::vector<float>* trace = nullptr) {
    float value = 0.0f;
    float velocity = 0.0f;
    const int steps = static_cast<int>(std::lround(seconds / dt));
    for (int i = 0; i < steps; ++i) {
        value = SmoothDamp(value, 10.0f, velocity, 0.3f, kInfinity, dt);
        if (trace) trace->push_back(value);
    }
    return value;
}

TEST(MathUtil, SmoothDampConvergesWithoutOvershoot) {
    for (float dt : {1.0f / 120.0f, 1.0f / 60.0f, 0.02f, 1.0f / 30.0f, 0.1f}) {
        std::vector<float> trace;
        SimulateSmoothDamp(dt, 3.0f, &trace);
        float previous = 0.0f;
        // Each value must be at least the one before and at most the target, which rules out both
        // overshoot and ringing.
        for (float value : trace) {
            EXPECT_LE(value, 10.0f) << "dt " << dt;
            EXPECT_GE(value, previous) << "dt " << dt;
            previous = value;
        }
        EXPECT_NEAR(trace.back(), 10.0f, 0.01f) << "dt " << dt;
    }
}

// The exact critically damped response is 10 (1 - (1 + w t) e^(-w t)) with w = 2 / 0.3.
TEST(MathUtil, SmoothDampIsFrameRateIndependent) {
    struct Case {
        float seconds;
        float exact;
    };
    const Case cases[] = {{0.3f, 5.9399f}, {0.6f, 9.0842f}, {1.0f, 9.9024f}};
    for (const Case& c : cases) {
        // For 0.3 s, w t is 2 and the exact value 10 (1 - 3 e^-2) = 5.9399; the three step lengths
        // take 36, 18 and 9 steps to get there. The tolerance is 1% of the distance.
        for (float dt : {1.0f / 120.0f, 1.0f / 60.0f, 1.0f / 30.0f}) {
            EXPECT_NEAR(SimulateSmoothDamp(dt, c.seconds), c.exact, 0.1f) << c.seconds << " s at dt " << dt;
        }
    }
}

TEST(MathUtil, SmoothDampRespectsMaxSpeedAndVectorForm) {
    float velocity = 0.0f;
    float value = 0.0f;
    for (int i = 0; i < 10; ++i) {
        const float next = SmoothDamp(value, 100.0f, velocity, 0.3f, 5.0f, 0.02f);
        // A speed limit of 5 allows 5 * 0.02 = 0.1 per step; the small extra is for rounding.
        EXPECT_LE(next - value, 5.0f * 0.02f + 1e-4f);
        value = next;
    }
    Vector3 v{0.0f};
    Vector3 p{0.0f};
    // 300 steps make 6 s, twenty smoothing times, so only a tiny remainder is left on each axis.
    for (int i = 0; i < 300; ++i) p = SmoothDamp(p, Vector3{3.0f, 0.0f, 4.0f}, v, 0.3f, kInfinity, 0.02f);
    EXPECT_NEAR(p.x, 3.0f, 1e-3f);
    EXPECT_NEAR(p.z, 4.0f, 1e-3f);
}

TEST(MathUtil, PerlinNoiseStaysInRangeAndIsSmooth) {
    EXPECT_FLOAT_EQ(PerlinNoise(3.0f, 7.0f), 0.5f);  // lattice points are 0.5
    float lowest = 1.0f;
    float highest = 0.0f;
    // The fractional strides sample many places inside the cells, and x starts at -50 so that
    // negative coordinates are covered too.
    for (int i = 0; i < 2000; ++i) {
        const float x = static_cast<float>(i) * 0.173f - 50.0f;
        const float y = static_cast<float>(i) * 0.071f + 3.0f;
        const float n = PerlinNoise(x, y);
        lowest = std::fmin(lowest, n);
        highest = std::fmax(highest, n);
        EXPECT_NEAR(PerlinNoise(x + 1e-3f, y), n, 0.01f);
    }
    EXPECT_GE(lowest, 0.0f);
    EXPECT_LE(highest, 1.0f);
    EXPECT_LT(lowest, 0.3f);  // the noise actually varies
    EXPECT_GT(highest, 0.7f);
}

}  // namespace
}  // namespace engine::math

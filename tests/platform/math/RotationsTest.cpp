// Rotations in the game's conventions: the axis signs, the Euler order, readback, look rotation, interpolation.
#include "platform/math/Rotations.h"

#include <gtest/gtest.h>

#include "MathTestUtil.h"
#include "platform/math/MathUtil.h"

namespace engine::math {
namespace {

using test::ExpectSameRotation;
using test::ExpectVectorNear;

TEST(Rotations, AxisSignsFollowTheGameConventions) {
    struct Case {
        float degrees;
        Vector3 axis;
        Vector3 input;
        Vector3 expected;
    };
    const Case cases[] = {
        {90.0f, kVector3Up, kVector3Forward, kVector3Right},    // positive yaw turns right
        {90.0f, kVector3Right, kVector3Forward, kVector3Down},  // positive pitch looks down
        {90.0f, kVector3Forward, kVector3Right, kVector3Up},    // positive roll about z: right to up
        {-90.0f, kVector3Up, kVector3Forward, kVector3Left},
    };
    for (const Case& c : cases) ExpectVectorNear(Rotate(AngleAxis(c.degrees, c.axis), c.input), c.expected);
}

TEST(Rotations, EulerAppliesZThenXThenY) {
    struct Case {
        Vector3 euler;
        Vector3 input;
        Vector3 expected;
    };
    const Case cases[] = {
        {{30.0f, 90.0f, 0.0f}, kVector3Forward, {0.8660254f, -0.5f, 0.0f}},  // look 30 down, then turn right
        {{90.0f, 0.0f, 90.0f}, kVector3Right, kVector3Forward},              // z (right -> up) before x (up -> forward)
        {{0.0f, 90.0f, 90.0f}, kVector3Right, kVector3Up},                   // z before y: up stays up
        {{90.0f, 90.0f, 0.0f}, kVector3Up, kVector3Right},  // x (up -> forward) before y (forward -> right)
        {{0.0f, 0.0f, 0.0f}, kVector3Forward, kVector3Forward},
    };
    for (const Case& c : cases) ExpectVectorNear(Rotate(Euler(c.euler), c.input), c.expected);
    ExpectSameRotation(Euler(10.0f, 20.0f, 30.0f), AngleAxis(20.0f, kVector3Up) * AngleAxis(10.0f, kVector3Right) *
                                                       AngleAxis(30.0f, kVector3Forward));
}

TEST(Rotations, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        Vector3 input;
        Vector3 expected;
    };
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {{30.0f, 45.0f, 60.0f}, {30.0f, 45.0f, 60.0f}},
        {{-10.0f, -20.0f, -30.0f}, {350.0f, 340.0f, 330.0f}},  // negative angles come back in [0, 360)
        {{10.0f, 200.0f, 350.0f}, {10.0f, 200.0f, 350.0f}},
        {{0.0f, 360.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},      // a full turn reads 0, never 360
        {{89.5f, 30.0f, 20.0f}, {89.5f, 30.0f, 20.0f}},  // near the pole: still separated
        {{-89.5f, 30.0f, 20.0f}, {270.5f, 30.0f, 20.0f}},
        {{89.9f, 30.0f, 20.0f}, {89.9f, 30.0f, 20.0f}},
        {{89.99f, 30.0f, 20.0f}, {89.99f, 10.0f, 0.0f}},  // within 0.03 of the pole: treated as the pole
        {{90.0f, 30.0f, 0.0f}, {90.0f, 30.0f, 0.0f}},     // at the pole roll reads 0
        {{90.0f, 30.0f, 20.0f}, {90.0f, 10.0f, 0.0f}},    // looking straight down, roll folds into yaw
        {{-90.0f, 30.0f, 20.0f}, {270.0f, 50.0f, 0.0f}},  // looking straight up, y + z
        {{120.0f, 0.0f, 0.0f}, {60.0f, 180.0f, 180.0f}},  // pitch beyond 90 reads as the same rotation
        {{-90.0f, 0.0f, 35.0f}, {270.0f, 35.0f, 0.0f}},   // a door at rest pose (-90, 0, z)
    };
    for (const Case& c : cases) {
        const Quaternion q = Euler(c.input);
        const Vector3 readBack = EulerAngles(q);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(readBack[axis], 0.0f);
            EXPECT_LT(readBack[axis], 360.0f);
            EXPECT_NEAR(DeltaAngle(readBack[axis], c.expected[axis]), 0.0f, 0.02f)
                << "axis " << axis << " of (" << c.input.x << ", " << c.input.y << ", " << c.input.z << ")";
        }
        ExpectSameRotation(Euler(readBack), q, 0.02f);
    }
}

TEST(Rotations, LookRotationTurnsForwardAndKeepsUp) {
    struct Case {
        Vector3 forward;
        Vector3 up;
        Vector3 expectedEuler;
    };
    const Case cases[] = {
        {kVector3Forward, kVector3Up, {0.0f, 0.0f, 0.0f}},
        {kVector3Right, kVector3Up, {0.0f, 90.0f, 0.0f}},
        {kVector3Back, kVector3Up, {0.0f, 180.0f, 0.0f}},
        {{1.0f, 0.0f, 1.0f}, kVector3Up, {0.0f, 45.0f, 0.0f}},
        {{0.0f, -1.0f, 1.0f}, kVector3Up, {45.0f, 0.0f, 0.0f}},     // looking 45 degrees down
        {{0.0f, 0.0f, 5.0f}, kVector3Right, {0.0f, 0.0f, -90.0f}},  // up as close as possible to right
        {kVector3Up, kVector3Up, {-90.0f, 0.0f, 0.0f}},             // parallel to up: the shortest turn from +z
        {kVector3Down, kVector3Up, {90.0f, 0.0f, 0.0f}},
        {kVector3Zero, kVector3Up, {0.0f, 0.0f, 0.0f}},  // zero forward: identity
    };
    for (const Case& c : cases) {
        const Quaternion q = LookRotation(c.forward, c.up);
        ExpectSameRotation(q, Euler(c.expectedEuler));
        if (c.forward != kVector3Zero) ExpectVectorNear(Rotate(q, kVector3Forward), Normalized(c.forward));
    }
}

TEST(Rotations, FromToRotationTurnsTheShortestWay) {
    ExpectVectorNear(Rotate(FromToRotation(kVector3Forward, kVector3Right), kVector3Forward), kVector3Right);
    const Quaternion halfTurn = FromToRotation(kVector3Forward, kVector3Back);
    ExpectVectorNear(Rotate(halfTurn, kVector3Forward), kVector3Back);
    ExpectVectorNear(Rotate(halfTurn, kVector3Up), kVector3Up);  // horizontal reversal turns about the vertical
    ExpectVectorNear(Rotate(FromToRotation(kVector3Up, kVector3Down), kVector3Up), kVector3Down);
    ExpectSameRotation(FromToRotation(kVector3Zero, kVector3Up), kQuaternionIdentity);
    EXPECT_NEAR(Angle(FromToRotation({1.0f, 0.0f, 0.0f}, {1.0f, 1e-3f, 0.0f}), kQuaternionIdentity), 0.0573f, 1e-3f);
}

TEST(Rotations, InterpolationAndRotateTowards) {
    const Quaternion yaw90 = Euler(0.0f, 90.0f, 0.0f);
    ExpectSameRotation(Slerp(kQuaternionIdentity, yaw90, 0.5f), Euler(0.0f, 45.0f, 0.0f));
    ExpectSameRotation(Slerp(kQuaternionIdentity, yaw90, 2.0f), yaw90);  // clamped
    ExpectSameRotation(SlerpUnclamped(kQuaternionIdentity, yaw90, 2.0f), Euler(0.0f, 180.0f, 0.0f));
    ExpectSameRotation(Slerp(kQuaternionIdentity, -yaw90, 0.5f), Euler(0.0f, 45.0f, 0.0f));  // shorter arc
    ExpectSameRotation(Nlerp(kQuaternionIdentity, -yaw90, 0.5f), Euler(0.0f, 45.0f, 0.0f));
    ExpectSameRotation(Lerp(kQuaternionIdentity, yaw90, 1.0f), yaw90);
    EXPECT_NEAR(Angle(kQuaternionIdentity, yaw90), 90.0f, 1e-3f);
    EXPECT_NEAR(Angle(kQuaternionIdentity, Euler(0.0f, 270.0f, 0.0f)), 90.0f, 1e-3f);
    ExpectSameRotation(RotateTowards(kQuaternionIdentity, yaw90, 10.0f), Euler(0.0f, 10.0f, 0.0f));
    ExpectSameRotation(RotateTowards(kQuaternionIdentity, yaw90, 200.0f), yaw90);  // never past the target
    ExpectSameRotation(Inverse(yaw90) * yaw90, kQuaternionIdentity);
}

TEST(Rotations, ToAngleAxisRecoversAngleAndAxis) {
    float angle = -1.0f;
    Vector3 axis{0.0f};
    ToAngleAxis(AngleAxis(30.0f, {0.0f, 2.0f, 0.0f}), angle, axis);
    EXPECT_NEAR(angle, 30.0f, 1e-3f);
    ExpectVectorNear(axis, kVector3Up);
    ToAngleAxis(kQuaternionIdentity, angle, axis);
    EXPECT_EQ(angle, 0.0f);
    ExpectVectorNear(axis, kVector3Right);
    ExpectSameRotation(AngleAxis(45.0f, kVector3Zero), kQuaternionIdentity);
}

}  // namespace
}  // namespace engine::math

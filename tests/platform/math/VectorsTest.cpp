// Vector helpers: angles in degrees with the game's signs, projections, lengths, move-toward.
#include "platform/math/Vectors.h"

#include <gtest/gtest.h>

#include "MathTestUtil.h"

namespace engine::math {
namespace {

using test::ExpectVectorNear;

// Angle reports only the size of the turn, while SignedAngle takes its sign from the axis, so each
// row holds both: forward to left is 90 unsigned but -90 about up.
TEST(Vectors, AnglesAreDegreesAndSignedByTheAxis) {
    struct Case {
        Vector3 from;
        Vector3 to;
        float angle;
        float signedAboutUp;
    };
    const Case cases[] = {
        {kVector3Forward, kVector3Right, 90.0f, 90.0f},  // turning right is positive about up
        {kVector3Forward, kVector3Left, 90.0f, -90.0f},      {kVector3Forward, kVector3Back, 180.0f, 180.0f},
        {kVector3Forward, {1.0f, 0.0f, 1.0f}, 45.0f, 45.0f}, {kVector3Forward, kVector3Forward, 0.0f, 0.0f},
        {kVector3Zero, kVector3Forward, 0.0f, 0.0f},  // zero vector: 0, not NaN
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Angle(c.from, c.to), c.angle, 1e-3f);
        EXPECT_NEAR(SignedAngle(c.from, c.to, kVector3Up), c.signedAboutUp, 1e-3f);
    }
    // The two-dimensional overload is unsigned too: +x to -y is a clockwise quarter turn and still
    // gives +90.
    EXPECT_NEAR(Angle(Vector2{1.0f, 0.0f}, Vector2{0.0f, -1.0f}), 90.0f, 1e-3f);
}

TEST(Vectors, LengthsAndNormalising) {
    EXPECT_FLOAT_EQ(Magnitude(Vector3{3.0f, 4.0f, 0.0f}), 5.0f);
    EXPECT_FLOAT_EQ(SqrMagnitude(Vector3{3.0f, 4.0f, 0.0f}), 25.0f);
    EXPECT_FLOAT_EQ(Distance(kVector3Zero, Vector3{0.0f, 0.0f, 2.0f}), 2.0f);
    ExpectVectorNear(Normalized(Vector3{0.0f, 0.0f, 9.0f}), kVector3Forward);
    // Compared exactly, so a tiny leftover vector would fail.
    EXPECT_EQ(Normalized(Vector3{1e-6f, 0.0f, 0.0f}), kVector3Zero);  // below 1e-5 stays zero
    // Operand order matters: swapping up and forward would give left.
    ExpectVectorNear(Cross(kVector3Up, kVector3Forward), kVector3Right);
    ExpectVectorNear(ClampMagnitude(Vector3{0.0f, 0.0f, 10.0f}, 2.0f), {0.0f, 0.0f, 2.0f});
    ExpectVectorNear(ClampMagnitude(Vector3{0.0f, 1.0f, 0.0f}, 2.0f), kVector3Up);
}

TEST(Vectors, ProjectionsAndReflection) {
    const Vector3 v{1.0f, 2.0f, 3.0f};
    // The normal need not be unit length: v·n = 10 and n·n = 25, so the part along it is 10/25 of
    // n, or (0, 2, 0), and removing that leaves (1, 0, 3).
    ExpectVectorNear(ProjectOnPlane(v, {0.0f, 5.0f, 0.0f}), {1.0f, 0.0f, 3.0f});
    ExpectVectorNear(Project(v, {0.0f, 5.0f, 0.0f}), {0.0f, 2.0f, 0.0f});
    // A zero normal defines no plane, so v must come back unchanged instead of turning into NaN.
    ExpectVectorNear(ProjectOnPlane(v, kVector3Zero), v);
    // The dot product with up is -1, so twice up is added and y goes from -1 to 1.
    ExpectVectorNear(Reflect({1.0f, -1.0f, 0.0f}, kVector3Up), {1.0f, 1.0f, 0.0f});
    ExpectVectorNear(Scale(v, {2.0f, 0.0f, -1.0f}), {2.0f, 0.0f, -3.0f});
}

TEST(Vectors, MoveTowardsAndLerp) {
    ExpectVectorNear(MoveTowards(kVector3Zero, {0.0f, 0.0f, 10.0f}, 3.0f), {0.0f, 0.0f, 3.0f});
    // A step of 30 exceeds the distance of 10, so the move ends on the target without
    // overshooting.
    ExpectVectorNear(MoveTowards(kVector3Zero, {0.0f, 0.0f, 10.0f}, 30.0f), {0.0f, 0.0f, 10.0f});
    // The factor 1.5 is clamped to 1 here; the unclamped form extrapolates to 15.
    ExpectVectorNear(Lerp(kVector3Zero, {0.0f, 0.0f, 10.0f}, 1.5f), {0.0f, 0.0f, 10.0f});
    ExpectVectorNear(LerpUnclamped(kVector3Zero, {0.0f, 0.0f, 10.0f}, 1.5f), {0.0f, 0.0f, 15.0f});
}

TEST(Vectors, ColorArithmetic) {
    const Color tint = Color{1.0f, 0.5f, 0.0f, 1.0f} * Color{0.5f, 0.5f, 1.0f, 0.5f};
    EXPECT_EQ(tint, (Color{0.5f, 0.25f, 0.0f, 0.5f}));
    EXPECT_EQ(Color::Lerp(kColorBlack, kColorWhite, 0.5f), (Color{0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_EQ(Color::Lerp(kColorBlack, kColorWhite, 3.0f), kColorWhite);
    // Sums are not clamped, alpha included: two opaque colours give alpha 2.
    EXPECT_EQ(kColorRed + kColorGreen, (Color{1.0f, 1.0f, 0.0f, 2.0f}));
    EXPECT_EQ(kColorWhite * 0.5f, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_NE(kColorRed, kColorBlue);
    EXPECT_EQ(Color{}, kColorWhite);
}

}  // namespace
}  // namespace engine::math

// Transform, view and projection matrices and the world-to-screen conversion.
#include "platform/math/Matrices.h"

#include <gtest/gtest.h>

#include "MathTestUtil.h"
#include "platform/math/Rotations.h"

namespace engine::math {
namespace {

using test::ExpectVectorNear;

// Checks the matrix builders by sending known points through them and comparing where they land.
// TransformPoint does this for the object, view and projection tests: it extends the point with w
// = 1 and divides by the resulting w, which matters only for the perspective matrix. The last test
// chains projection and view and goes through WorldToScreen instead, so it covers the conversion
// to pixels as well.
Vector3 TransformPoint(const Matrix4& m, const Vector3& p) {
    const Vector4 r = m * Vector4(p, 1.0f);
    return Vector3(r) / r.w;
}

TEST(Matrices, TrsScalesRotatesThenTranslates) {
    const Vector3 position{1.0f, 2.0f, 3.0f};
    const Quaternion rotation = Euler(0.0f, 90.0f, 0.0f);
    const Vector3 scale{2.0f, 3.0f, 4.0f};
    const Matrix4 m = TRS(position, rotation, scale);
    ExpectVectorNear(TransformPoint(m, kVector3Forward), {5.0f, 2.0f, 3.0f});  // 4 m forward, turned right
    ExpectVectorNear(TransformPoint(m, kVector3Up), {1.0f, 5.0f, 3.0f});
    // The inverse is checked by its product with the matrix, which must be the identity. Indexing
    // is column first, then row.
    const Matrix4 identity = InverseTRS(position, rotation, scale) * m;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(identity[c][r], c == r ? 1.0f : 0.0f, 1e-5f);
}

TEST(Matrices, LookAtLooksAlongPlusZInViewSpace) {
    const Matrix4 view = LookAtLH({0.0f, 1.0f, -10.0f}, {0.0f, 1.0f, 0.0f});
    ExpectVectorNear(TransformPoint(view, {0.0f, 1.0f, 0.0f}), {0.0f, 0.0f, 10.0f});
    ExpectVectorNear(TransformPoint(view, {1.0f, 2.0f, -10.0f}), {1.0f, 1.0f, 0.0f});  // right stays right
    const Matrix4 sideways = LookAtLH(kVector3Zero, {5.0f, 0.0f, 0.0f});
    ExpectVectorNear(TransformPoint(sideways, {5.0f, 0.0f, 0.0f}), {0.0f, 0.0f, 5.0f});
    // A camera facing +x has -z on its right, so this point lands at view x = 1.
    ExpectVectorNear(TransformPoint(sideways, {0.0f, 0.0f, -1.0f}), {1.0f, 0.0f, 0.0f});
    const Matrix4 degenerate = LookAtLH(kVector3One, kVector3One);  // eye on target: finite, no NaN
    EXPECT_TRUE(std::isfinite(degenerate[0][0]));
}

TEST(Matrices, PerspectiveMapsNearAndFarToMinusOneAndOne) {
    const Matrix4 projection = PerspectiveLH(60.0f, 16.0f / 9.0f, 0.3f, 1000.0f);
    // Depth reaches -1 and 1 only after the division by w.
    EXPECT_NEAR(TransformPoint(projection, {0.0f, 0.0f, 0.3f}).z, -1.0f, 1e-4f);
    EXPECT_NEAR(TransformPoint(projection, {0.0f, 0.0f, 1000.0f}).z, 1.0f, 1e-4f);
    const float tanHalf = 0.57735027f;  // tan(30 degrees): the top edge of the view at distance 1
    EXPECT_NEAR(TransformPoint(projection, {0.0f, tanHalf, 1.0f}).y, 1.0f, 1e-4f);
}

TEST(Matrices, WorldToScreenInPixelsFromBottomLeft) {
    // The view stands on the right because it is applied to the point first.
    const Matrix4 viewProj =
        PerspectiveLH(60.0f, 1920.0f / 1080.0f, 0.3f, 1000.0f) * LookAtLH({0.0f, 1.0f, -10.0f}, {0.0f, 1.0f, 0.0f});
    struct Case {
        Vector3 world;
        Vector3 expected;
    };
    // The third component is the distance along the view from the eye at z = -10, not a depth
    // value: 10 + 10 = 20 ahead, and -20 + 10 = -10 behind.
    const Case cases[] = {
        {{0.0f, 1.0f, 10.0f}, {960.0f, 540.0f, 20.0f}},  // straight ahead: the centre, 20 m in front
        {{0.0f, 1.0f, 0.0f}, {960.0f, 540.0f, 10.0f}},
        {{0.0f, 1.0f, -20.0f}, {960.0f, 540.0f, -10.0f}},  // behind: negative distance
    };
    for (const Case& c : cases) ExpectVectorNear(WorldToScreen(viewProj, c.world, 1920.0f, 1080.0f), c.expected, 1e-2f);
    const Vector3 rightUp = WorldToScreen(viewProj, {1.0f, 2.0f, 0.0f}, 1920.0f, 1080.0f);
    EXPECT_GT(rightUp.x, 960.0f);  // right of centre
    EXPECT_GT(rightUp.y, 540.0f);  // above the centre (y counts from the bottom)
}

}  // namespace
}  // namespace engine::math

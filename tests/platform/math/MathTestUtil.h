// Shared assertions of the maths tests: vectors and rotations compared within a tolerance.
#pragma once

#include <gtest/gtest.h>

#include "platform/math/Rotations.h"
#include "platform/math/Types.h"
#include "platform/math/Vectors.h"

namespace engine::math::test {

inline void ExpectVectorNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

// Same rotation (q and -q are the same rotation) within `degrees`.
inline void ExpectSameRotation(const Quaternion& actual, const Quaternion& expected, float degrees = 1e-2f) {
    EXPECT_LT(Angle(actual, expected), degrees);
}

}  // namespace engine::math::test

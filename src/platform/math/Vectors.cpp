// Vector helpers on GLM vectors; angles in degrees.
#include "platform/math/Vectors.h"

#include <algorithm>
#include <cmath>

#include "platform/math/MathUtil.h"

namespace engine::math {

// Small helpers for 2D and 3D vectors, where lengths and dot products feed the normalising, angle,
// projection and movement functions. Divisions by a length are guarded first, so a vector too
// short to have a direction yields a fixed result instead of NaN.
float Magnitude(const Vector3& v) { return std::sqrt(SqrMagnitude(v)); }
float Magnitude(const Vector2& v) { return std::sqrt(SqrMagnitude(v)); }
float SqrMagnitude(const Vector3& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }
float SqrMagnitude(const Vector2& v) { return v.x * v.x + v.y * v.y; }

Vector3 Normalized(const Vector3& v) {
    const float length = Magnitude(v);
    return length < kNormalizeEpsilon ? kVector3Zero : v / length;
}

Vector2 Normalized(const Vector2& v) {
    const float length = Magnitude(v);
    return length < kNormalizeEpsilon ? kVector2Zero : v / length;
}

float Distance(const Vector3& a, const Vector3& b) { return Magnitude(a - b); }
float Distance(const Vector2& a, const Vector2& b) { return Magnitude(a - b); }
float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
Vector3 Cross(const Vector3& a, const Vector3& b) { return glm::cross(a, b); }

// atan2 of |a x b| and a . b keeps small and near-180 angles accurate, where acos of the cosine loses digits.
float Angle(const Vector3& from, const Vector3& to) {
    if (Magnitude(from) < kNormalizeEpsilon || Magnitude(to) < kNormalizeEpsilon) return 0.0f;
    // Both arguments carry the factor |from| |to|, which cancels, so the inputs need no
    // normalising: (1,0,0) to (0,2,0) gives atan2(2, 0), 90 degrees.
    return std::atan2(Magnitude(Cross(from, to)), Dot(from, to)) * kRad2Deg;
}

float Angle(const Vector2& from, const Vector2& to) {
    if (Magnitude(from) < kNormalizeEpsilon || Magnitude(to) < kNormalizeEpsilon) return 0.0f;
    return std::atan2(std::fabs(from.x * to.y - from.y * to.x), Dot(from, to)) * kRad2Deg;
}

float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    const float angle = Angle(from, to);
    // A zero dot product counts as positive, so exactly opposite directions give +180 whatever the
    // axis.
    return Dot(axis, Cross(from, to)) < 0.0f ? -angle : angle;
}

Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) { return v - Project(v, planeNormal); }

Vector3 Project(const Vector3& v, const Vector3& onNormal) {
    const float sqrLength = SqrMagnitude(onNormal);
    // The threshold is squared because it is compared with a squared length.
    if (sqrLength < kNormalizeEpsilon * kNormalizeEpsilon) return kVector3Zero;
    // Dividing by the squared length makes up for onNormal appearing twice: (3,4,0) on (2,0,0)
    // gives 6 / 4 = 1.5, hence (3,0,0).
    return onNormal * (Dot(v, onNormal) / sqrLength);
}

Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    const float sqrLength = SqrMagnitude(v);
    // Comparing squares spares short vectors the root, and past this line the length is above
    // zero, so the division is defined.
    if (sqrLength <= maxLength * maxLength) return v;
    return v * (maxLength / std::sqrt(sqrLength));
}

Vector2 ClampMagnitude(const Vector2& v, float maxLength) {
    const float sqrLength = SqrMagnitude(v);
    if (sqrLength <= maxLength * maxLength) return v;
    return v * (maxLength / std::sqrt(sqrLength));
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
    const Vector3 toTarget = target - current;
    const float distance = Magnitude(toTarget);
    // Returning target itself avoids rounding, so callers can test for arrival with ==. The zero
    // test matters for a negative maxDistance, which would otherwise divide by zero.
    if (distance <= maxDistance || distance == 0.0f) return target;
    return current + toTarget * (maxDistance / distance);
}

Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistance) {
    const Vector2 toTarget = target - current;
    const float distance = Magnitude(toTarget);
    if (distance <= maxDistance || distance == 0.0f) return target;
    return current + toTarget * (maxDistance / distance);
}

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
Vector2 Lerp(const Vector2& a, const Vector2& b, float t) { return a + (b - a) * Clamp01(t); }
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
Vector3 Scale(const Vector3& a, const Vector3& b) { return a * b; }

Vector3 Reflect(const Vector3& direction, const Vector3& inNormal) {
    // With normal (0,1,0), direction (1,-1,0) has dot product -1 and becomes (1,1,0). A normal of
    // length 2 would make the correction four times too large.
    return direction - 2.0f * Dot(inNormal, direction) * inNormal;
}

}  // namespace engine::math

// Vector helpers: lengths, directions, angles in degrees, projections and move-toward.
// Directions need not be unit length unless a function says so; zero vectors never produce NaN.
#pragma once

#include "platform/math/Types.h"

namespace engine::math {

// Length below which a vector counts as zero for normalising.
inline constexpr float kNormalizeEpsilon = 1e-5f;

float Magnitude(const Vector3& v);
float Magnitude(const Vector2& v);
float SqrMagnitude(const Vector3& v);
float SqrMagnitude(const Vector2& v);
// v scaled to length 1; the zero vector when the length is below kNormalizeEpsilon.
Vector3 Normalized(const Vector3& v);
Vector2 Normalized(const Vector2& v);
float Distance(const Vector3& a, const Vector3& b);
float Distance(const Vector2& a, const Vector2& b);
float Dot(const Vector3& a, const Vector3& b);
float Dot(const Vector2& a, const Vector2& b);
// Cross product; Cross(kVector3Up, kVector3Forward) = kVector3Right, Cross(kVector3Forward, kVector3Right) = up.
Vector3 Cross(const Vector3& a, const Vector3& b);

// Unsigned angle between the directions in degrees, [0, 180]; 0 when either is (near) zero.
float Angle(const Vector3& from, const Vector3& to);
float Angle(const Vector2& from, const Vector2& to);
// Angle(from, to) signed by the turn about `axis`: positive when from turns to `to` clockwise looking down the
// axis (the game's positive yaw about up): SignedAngle(forward, right, up) = +90.
float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);

// v with its component along planeNormal removed (planeNormal need not be unit; zero normal returns v).
Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
// The component of v along onNormal (zero when onNormal is zero).
Vector3 Project(const Vector3& v, const Vector3& onNormal);
// v shortened to at most maxLength, direction kept.
Vector3 ClampMagnitude(const Vector3& v, float maxLength);
Vector2 ClampMagnitude(const Vector2& v, float maxLength);
// current moved by at most maxDistance toward target in a straight line, never past it.
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance);
Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistance);
// a + (b - a) * t with t clamped to [0, 1].
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
Vector2 Lerp(const Vector2& a, const Vector2& b, float t);
Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t);
// Component-wise product.
Vector3 Scale(const Vector3& a, const Vector3& b);
// direction mirrored off the plane with normal inNormal (expected unit length).
Vector3 Reflect(const Vector3& direction, const Vector3& inNormal);

}  // namespace engine::math

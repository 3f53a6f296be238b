// Quaternion helpers in the game's conventions: angles in degrees; positive yaw (about y) turns right,
// positive pitch (about x) looks down, positive roll about z turns right (1,0,0) to up (0,1,0).
// Euler angles (x, y, z) compose as z first, then x, then y: q = qy * qx * qz.
#pragma once

#include "platform/math/Types.h"

namespace engine::math {

// Rotation from Euler angles in degrees (x pitch, y yaw, z roll), applied z, then x, then y.
Quaternion Euler(const Vector3& degrees);
Quaternion Euler(float x, float y, float z);
// Euler angles in degrees of q, each in [0, 360), with x taken in [0, 90] or [270, 360). At the poles (x within
// about 0.03 degrees of 90 or 270) the roll is reported as 0 and the whole turn about the vertical goes into y
// (so Euler(90, 30, 20) reads back as (90, 10, 0), the same rotation). Euler(EulerAngles(q)) is q everywhere.
Vector3 EulerAngles(const Quaternion& q);

// Rotation by angle degrees about axis (any non-zero length; zero axis gives identity).
Quaternion AngleAxis(float angleDegrees, const Vector3& axis);
// Angle in degrees [0, 360] and unit axis of q; identity gives angle 0 and axis (1, 0, 0).
void ToAngleAxis(const Quaternion& q, float& angleDegrees, Vector3& axis);

// Rotation that turns +z to `forward` and +y as close as possible to `up`. Zero forward gives identity.
// When forward is parallel to up the result is the shortest turn from +z to forward (FromToRotation).
Quaternion LookRotation(const Vector3& forward, const Vector3& up = kVector3Up);
// Shortest rotation turning direction `from` to direction `to`. Opposite directions turn 180 degrees about the
// part of up perpendicular to `from` (so a horizontal `from` turns about the vertical), or about the part of
// right when `from` is vertical. Zero input gives identity.
Quaternion FromToRotation(const Vector3& from, const Vector3& to);

// Spherical interpolation along the shorter arc; t clamped to [0, 1]. Result is unit length.
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
// Normalised linear interpolation along the shorter arc; t clamped to [0, 1]. Lerp is the same function.
Quaternion Nlerp(const Quaternion& a, const Quaternion& b, float t);
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);

// Angle in degrees [0, 180] of the rotation that turns a into b.
float Angle(const Quaternion& a, const Quaternion& b);
// from turned toward to by at most maxDegrees (never past it).
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
// The opposite rotation (for unit quaternions the conjugate).
Quaternion Inverse(const Quaternion& q);
// v rotated by q.
Vector3 Rotate(const Quaternion& q, const Vector3& v);
// q scaled to unit length; identity when q is (near) zero.
Quaternion Normalized(const Quaternion& q);

}  // namespace engine::math

// Quaternion helpers in the game's conventions (degrees; Euler order z, then x, then y).
#include "platform/math/Rotations.h"

#include <algorithm>
#include <cmath>

#include "platform/math/MathUtil.h"
#include "platform/math/Vectors.h"

namespace engine::math {

namespace {

// Below this cosine of the pitch the roll and yaw axes coincide to within float noise (about 0.03 degrees from
// the pole); the readback then puts the whole vertical turn into yaw. The threshold balances the pole formula's
// error (grows with the distance from the pole) against the amplification of float noise in the general one.
constexpr double kPoleCosine = 5e-4;

constexpr double kRadToDegD = 180.0 / 3.14159265358979323846;

float WrapDegrees360(double degrees) {
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) wrapped += 360.0;
    const float result = static_cast<float>(wrapped);
    return (result >= 360.0f || result == 0.0f) ? 0.0f : result;  // also turns -0 into +0
}

}  // namespace

Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

Quaternion Euler(float x, float y, float z) {
    const Quaternion qx = glm::angleAxis(x * kDeg2Rad, kVector3Right);
    const Quaternion qy = glm::angleAxis(y * kDeg2Rad, kVector3Up);
    const Quaternion qz = glm::angleAxis(z * kDeg2Rad, kVector3Forward);
    return qy * qx * qz;
}

// With M = Ry(y) Rx(x) Rz(z) (rows r, columns c): M12 = -sin x, (M02, M22) = cos x (sin y, cos y) and
// (M10, M11) = cos x (sin z, cos z). At x = +90 the first row is (cos(y - z), sin(y - z), 0), at x = -90 it is
// (cos(y + z), -sin(y + z), 0). Computed in double so that the angles are exact for the given quaternion.
Vector3 EulerAngles(const Quaternion& q) {
    double w = q.w, x = q.x, y = q.y, z = q.z;
    const double norm = std::sqrt(w * w + x * x + y * y + z * z);
    if (!(norm > 1e-12)) return kVector3Zero;
    w /= norm;
    x /= norm;
    y /= norm;
    z /= norm;
    const double m00 = 1.0 - 2.0 * (y * y + z * z);
    const double m01 = 2.0 * (x * y - w * z);
    const double m02 = 2.0 * (x * z + w * y);
    const double m10 = 2.0 * (x * y + w * z);
    const double m11 = 1.0 - 2.0 * (x * x + z * z);
    const double m12 = 2.0 * (y * z - w * x);
    const double m22 = 1.0 - 2.0 * (x * x + y * y);

    const double sinPitch = -m12;
    const double cosPitch = std::hypot(m02, m22);
    const double pitch = std::atan2(sinPitch, cosPitch);
    double yaw = 0.0;
    double roll = 0.0;
    if (cosPitch < kPoleCosine) {
        yaw = sinPitch > 0.0 ? std::atan2(m01, m00) : std::atan2(-m01, m00);
    } else {
        yaw = std::atan2(m02, m22);
        roll = std::atan2(m10, m11);
    }
    return {WrapDegrees360(pitch * kRadToDegD), WrapDegrees360(yaw * kRadToDegD), WrapDegrees360(roll * kRadToDegD)};
}

Quaternion AngleAxis(float angleDegrees, const Vector3& axis) {
    const Vector3 unit = Normalized(axis);
    if (unit == kVector3Zero) return kQuaternionIdentity;
    return glm::angleAxis(angleDegrees * kDeg2Rad, unit);
}

void ToAngleAxis(const Quaternion& q, float& angleDegrees, Vector3& axis) {
    const Quaternion n = Normalized(q);
    const Vector3 v{n.x, n.y, n.z};
    const float s = Magnitude(v);
    angleDegrees = 2.0f * std::atan2(s, n.w) * kRad2Deg;
    axis = s > 1e-7f ? v / s : kVector3Right;
    if (s <= 1e-7f) angleDegrees = 0.0f;
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = Normalized(forward);
    if (f == kVector3Zero) return kQuaternionIdentity;
    const Vector3 right = Cross(Normalized(up), f);
    if (Magnitude(right) < 1e-6f) return FromToRotation(kVector3Forward, f);
    const Vector3 r = glm::normalize(right);
    const Vector3 u = Cross(f, r);
    return Normalized(glm::quat_cast(glm::mat3(r, u, f)));
}

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 f = Normalized(from);
    const Vector3 t = Normalized(to);
    if (f == kVector3Zero || t == kVector3Zero) return kQuaternionIdentity;
    const float d = Dot(f, t);
    if (d < -1.0f + 1e-6f) {
        Vector3 axis = Normalized(ProjectOnPlane(kVector3Up, f));
        if (axis == kVector3Zero) axis = Normalized(ProjectOnPlane(kVector3Right, f));
        return Quaternion{0.0f, axis.x, axis.y, axis.z};
    }
    // Half-way construction: q = (cos(a/2), sin(a/2) n) with |f x t| = sin a, 1 + d = 2 cos^2(a/2).
    const Vector3 c = Cross(f, t);
    const float s = std::sqrt((1.0f + d) * 2.0f);
    return Normalized(Quaternion{s * 0.5f, c.x / s, c.y / s, c.z / s});
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    const Quaternion from = Normalized(a);
    Quaternion to = Normalized(b);
    float cosTheta = glm::dot(from, to);
    if (cosTheta < 0.0f) {
        to = -to;
        cosTheta = -cosTheta;
    }
    if (cosTheta > 1.0f - 1e-6f) return Normalized(from + (to - from) * t);
    const float theta = std::acos(cosTheta);
    const float sinTheta = std::sin(theta);
    const float wa = std::sin((1.0f - t) * theta) / sinTheta;
    const float wb = std::sin(t * theta) / sinTheta;
    return Normalized(from * wa + to * wb);
}

Quaternion Nlerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Clamp01(t);
    const Quaternion to = glm::dot(a, b) < 0.0f ? -b : b;
    return Normalized(a * (1.0f - t) + to * t);
}

Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) { return Nlerp(a, b, t); }

// 2 atan2(|v|, |w|) of the relative rotation stays accurate for tiny angles, unlike 2 acos(|a . b|).
float Angle(const Quaternion& a, const Quaternion& b) {
    const Quaternion d = glm::conjugate(Normalized(a)) * Normalized(b);
    const float s = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return 2.0f * std::atan2(s, std::fabs(d.w)) * kRad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

Quaternion Inverse(const Quaternion& q) { return glm::inverse(q); }

Vector3 Rotate(const Quaternion& q, const Vector3& v) { return q * v; }

Quaternion Normalized(const Quaternion& q) {
    const float length = std::sqrt(glm::dot(q, q));
    if (!(length > 1e-6f)) return kQuaternionIdentity;
    return q / length;
}

}  // namespace engine::math

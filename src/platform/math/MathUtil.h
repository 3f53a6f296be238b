// Scalar helpers of the game: clamping, interpolation, angles in degrees, rounding halves to even,
// critically damped smoothing and Perlin noise. All angles are degrees; all times are seconds.
#pragma once

#include <limits>

#include "platform/math/Types.h"

namespace engine::math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// value limited to [min, max].
float Clamp(float value, float min, float max);
int Clamp(int value, int min, int max);
// value limited to [0, 1].
float Clamp01(float value);

// a + (b - a) * t with t clamped to [0, 1].
float Lerp(float a, float b, float t);
// a + (b - a) * t for any t.
float LerpUnclamped(float a, float b, float t);
// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float value);

// current changed by at most maxDelta toward target, never past it. A negative maxDelta moves away.
float MoveTowards(float current, float target, float maxDelta);
// Like MoveTowards, but for angles in degrees along the shorter way round. Returns target when within maxDelta.
float MoveTowardsAngle(float current, float target, float maxDelta);
// Shortest signed difference target - current in degrees, in (-180, 180]. 170 -> -170 gives 20.
float DeltaAngle(float current, float target);
// Interpolates angles in degrees along the shorter way round; t clamped to [0, 1]. Result is not wrapped.
float LerpAngle(float a, float b, float t);

// t wrapped into [0, length): Repeat(-1, 360) = 359. length must be > 0.
float Repeat(float t, float length);
// t bounced between 0 and length: 0 .. length .. 0 .. length ...
float PingPong(float t, float length);

// True when a and b differ by less than a millionth of the larger magnitude (or a tiny absolute floor).
bool Approximately(float a, float b);
// 1 for value >= 0 (also for 0), -1 for negative values.
float Sign(float value);

// value rounded to the nearest integer, halves to the even neighbour: 12.5 -> 12, 13.5 -> 14, -2.5 -> -2.
// Independent of the floating-point rounding mode.
float RoundHalfEven(float value);
// RoundHalfEven as int; NaN gives 0, out-of-range values saturate at the int limits.
int RoundToInt(float value);

// Critically damped spring toward target that reaches it in about smoothTime seconds: the standard game-engine
// formula with the 0.48 / 0.235 polynomial approximation of exp (omega = 2 / smoothTime, x = omega dt,
// decay = 1 / (1 + x + 0.48 x^2 + 0.235 x^3)). `velocity` (units/s) is state the caller keeps between calls.
// The distance used is clamped to maxSpeed x smoothTime (pass kInfinity for no speed limit). smoothTime is floored at
// 0.0001 s. Overshoot guard (as the controllers' torque smoothing expects): if the result passes the target, it is set
// to the target and velocity to 0. dt <= 0 returns current unchanged.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt);
// The same for vectors: maxSpeed limits the length of the change, the guard tests passing along the approach.
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime, float maxSpeed,
                   float dt);

// Hermite ease between from and to: t clamped to [0, 1], then 3t^2 - 2t^3.
float SmoothStep(float from, float to, float t);

// Improved (2002) Perlin gradient noise on the plane, mapped to [0, 1]; 0.5 at integer lattice points.
// Deterministic (fixed permutation table), continuous, period 256.
float PerlinNoise(float x, float y);

// The controllers' per-step smoothing: a + (b - a) * Clamp01(k * dt). k in 1/s, dt in s.
float Smoothing(float a, float b, float k, float dt);

}  // namespace engine::math

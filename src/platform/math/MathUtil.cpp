// Scalar helpers: clamping, interpolation, angles, rounding, critically damped smoothing, Perlin noise.
#include "platform/math/MathUtil.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>

namespace engine::math {

// Works on plain values and keeps nothing between calls; the one state involved is the velocity
// that SmoothDamp updates in the caller's variable. The angle functions build on Repeat, which
// folds a value into one turn, and on DeltaAngle, which picks the shorter way round. PerlinNoise
// hashes the corners of a grid cell through a constant table and blends their gradients with
// LerpUnclamped.
float Clamp(float value, float min, float max) {
    // NaN fails both comparisons and is returned unchanged.
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

int Clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float InverseLerp(float a, float b, float value) {
    // Avoids dividing by zero; a descending range works too, as InverseLerp(10, 0, 7.5) is 0.25.
    if (a == b) return 0.0f;
    return Clamp01((value - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    // Returns target as given, not current + delta, so the number can jump by whole turns: 350
    // toward 10 gives 10 with maxDelta 30, but 355 with maxDelta 5. A negative maxDelta never
    // passes this test and moves away.
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    // Going from 10 to 350 wraps to 340, which becomes -20; exactly 180 stays positive.
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float Repeat(float t, float length) {
    // The clamp catches the rounding of a tiny negative t up to exactly `length`.
    const float r = t - std::floor(t / length) * length;
    return r >= length ? 0.0f : Clamp(r, 0.0f, length);
}

float PingPong(float t, float length) {
    // One full bounce lasts twice the length: with length 3, t = 4 gives 3 - |4 - 3| = 2.
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

bool Approximately(float a, float b) {
    const float scale = std::max(std::fabs(a), std::fabs(b));
    // The absolute floor is what makes 0 equal 0, since the relative tolerance is then zero and
    // the comparison is strict.
    return std::fabs(b - a) < std::max(1e-6f * scale, 8.0f * std::numeric_limits<float>::min());
}

float Sign(float value) { return value >= 0.0f ? 1.0f : -1.0f; }

float RoundHalfEven(float value) {
    // Infinity minus its own floor would be NaN, so non-finite values leave early.
    if (!std::isfinite(value)) return value;
    const float lower = std::floor(value);
    const float fraction = value - lower;  // exact for floats: no rounding happens here
    if (fraction < 0.5f) return lower;
    if (fraction > 0.5f) return lower + 1.0f;
    // On a tie the even neighbour wins: -2.5 has lower = -3, which is odd, so the result is -2.
    return std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
}

int RoundToInt(float value) {
    if (std::isnan(value)) return 0;
    const float r = RoundHalfEven(value);
    // INT_MAX has no exact float, so the test uses 2^31; casting a float outside the int range is
    // undefined behaviour.
    if (r >= 2147483648.0f) return INT_MAX;
    if (r <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(r);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
    if (!(dt > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    // Limits the distance the spring sees. From 0 toward 100 with smoothTime 0.5 and maxSpeed 20,
    // change is -10 and the working target becomes 10; originalTarget stays 100 for the guard
    // below.
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * dt;
    // Uses the old velocity, as temp does. From rest at 0 toward 1 with smoothTime 1 and dt 0.1,
    // decay is about 0.819, velocity becomes about 0.33 and the result about 0.017.
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // Approaching from below, this holds once the result is above the target; from above, once it
    // is at or below it.
    if ((originalTarget - current > 0.0f) == (result > originalTarget)) {
        result = originalTarget;
        velocity = 0.0f;
    }
    return result;
}

Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime, float maxSpeed,
                   float dt) {
    if (!(dt > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    const float maxChange = maxSpeed * smoothTime;
    const float length = glm::length(change);
    // Scaling the whole vector keeps its direction, which limiting each axis separately would
    // bend.
    if (length > maxChange) change *= maxChange / length;
    const Vector3 clampedTarget = current - change;
    const Vector3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    Vector3 result = clampedTarget + (change + temp) * decay;
    // The dot product is positive once the result lies beyond the target along the approach, so a
    // purely sideways offset does not trigger the snap.
    if (glm::dot(target - current, result - target) > 0.0f) {
        result = target;
        velocity = Vector3{0.0f};
    }
    return result;
}

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = t * t * (3.0f - 2.0f * t);
    // This weighted form gives exactly from at t = 0 and exactly to at t = 1 for finite ends.
    return to * t + from * (1.0f - t);
}

namespace {

// The reference permutation of the improved noise, repeated once so that lookups need no wrap.
constexpr std::array<uint8_t, 256> kPermutation = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// The mask wraps the sums PerlinNoise passes in, which can exceed 255: 256 reads entry 0.
int Perm(int i) { return kPermutation[static_cast<size_t>(i & 255)]; }

// First and second derivatives are zero at 0 and 1, so neighbouring cells join smoothly.
float Fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

// Dot product of the 2D offset (x, y) with one of the improved noise's gradients taken in the z = 0 plane.
float Gradient(int hash, float x, float y) {
    // The low four bits pick the gradient: 0 gives x + y, 1 gives -x + y and 4 gives x alone, its
    // other component lying along z.
    const int h = hash & 15;
    const float u = h < 8 ? x : y;
    const float v = h < 4 ? y : (h == 12 || h == 14 ? x : 0.0f);
    return ((h & 1) == 0 ? u : -u) + ((h & 2) == 0 ? v : -v);
}

}  // namespace

float PerlinNoise(float x, float y) {
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    // Going through int64_t admits coordinates beyond the int range, and the mask also wraps
    // negatives: cell -1 becomes 255.
    const int xi = static_cast<int>(static_cast<int64_t>(fx) & 255);
    const int yi = static_cast<int>(static_cast<int64_t>(fy) & 255);
    x -= fx;
    y -= fy;
    const float u = Fade(x);
    const float v = Fade(y);
    const int a = Perm(xi) + yi;
    const int b = Perm(xi + 1) + yi;
    // The z = 0 slice of the 3D noise: hashes include the z lattice index 0.
    const int aa = Perm(Perm(a));
    // In these names the first letter is the left or right column and the second the lower or
    // upper row.
    const int ab = Perm(Perm(a + 1));
    const int ba = Perm(Perm(b));
    const int bb = Perm(Perm(b + 1));
    const float bottom = LerpUnclamped(Gradient(aa, x, y), Gradient(ba, x - 1.0f, y), u);
    const float top = LerpUnclamped(Gradient(ab, x, y - 1.0f), Gradient(bb, x - 1.0f, y - 1.0f), u);
    // The blend is centred on zero, so a raw -0.4 maps to 0.3; the clamp holds the result within
    // [0, 1].
    return Clamp01(0.5f + 0.5f * LerpUnclamped(bottom, top, v));
}

// The clamp stops a long step from passing b: k = 10 covers a fifth of the gap at dt = 0.02 and
// all of it from dt = 0.1.
float Smoothing(float a, float b, float k, float dt) { return a + (b - a) * Clamp01(k * dt); }

}  // namespace engine::math

// PCG32 (XSH-RR, 64-bit state) with shapes drawn by rejection so every platform gives the same numbers.
#include "platform/math/Random.h"

#include <cmath>

namespace engine {

namespace {

constexpr uint64_t kMultiplier = 6364136223846793005ULL;
// Stream 54 of the reference generator ((54 << 1) | 1), so its published first outputs check this code.
constexpr uint64_t kIncrement = 109ULL;
constexpr float k24BitMax = 16777215.0f;

// One coordinate uniform in [-1, 1].
float Signed(Random& random) { return random.Value() * 2.0f - 1.0f; }

}  // namespace

Random::Random() : Random(kDefaultSeed) {}

Random::Random(uint64_t seed) { Seed(seed); }

void Random::Seed(uint64_t seed) {
    state_ = 0;
    NextUInt();
    state_ += seed;
    NextUInt();
}

uint32_t Random::NextUInt() {
    const uint64_t old = state_;
    state_ = old * kMultiplier + kIncrement;
    const auto xorShifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<uint32_t>(old >> 59u);
    return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
}

// Division (not a multiplied reciprocal) so that the top value gives exactly 1.
float Random::Value() { return static_cast<float>(NextUInt() >> 8u) / k24BitMax; }

float Random::Range(float min, float max) {
    const float t = Value();
    const float value = min * (1.0f - t) + max * t;  // exactly min at 0 and max at 1
    const float low = min < max ? min : max;
    const float high = min < max ? max : min;
    return value < low ? low : (value > high ? high : value);
}

// Rejection of the lowest (2^32 mod range) draws keeps every result equally likely.
int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    const auto range = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - static_cast<int64_t>(min));
    const uint32_t threshold = (0u - range) % range;
    uint32_t r = NextUInt();
    while (r < threshold) r = NextUInt();
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % range));
}

Vector2 Random::InsideUnitCircle() {
    for (;;) {
        const Vector2 p{Signed(*this), Signed(*this)};
        if (p.x * p.x + p.y * p.y <= 1.0f) return p;
    }
}

Vector3 Random::InsideUnitSphere() {
    for (;;) {
        const Vector3 p{Signed(*this), Signed(*this), Signed(*this)};
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

Vector3 Random::OnUnitSphere() {
    for (;;) {
        const Vector3 p{Signed(*this), Signed(*this), Signed(*this)};
        const float sqrLength = p.x * p.x + p.y * p.y + p.z * p.z;
        if (sqrLength <= 1.0f && sqrLength > 1e-4f) return p / std::sqrt(sqrLength);
    }
}

// A point uniform in the 4D ball, pushed to the sphere, is a uniform unit quaternion (a uniform rotation).
Quaternion Random::RotationUniform() {
    for (;;) {
        const float w = Signed(*this), x = Signed(*this), y = Signed(*this), z = Signed(*this);
        const float sqrLength = w * w + x * x + y * y + z * z;
        if (sqrLength <= 1.0f && sqrLength > 1e-4f) {
            const float inv = 1.0f / std::sqrt(sqrLength);
            return Quaternion{w * inv, x * inv, y * inv, z * inv};
        }
    }
}

}  // namespace engine

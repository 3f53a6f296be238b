// Seedable uniform random source (PCG32). The same seed gives the same sequence on every platform and compiler:
// floats are built from integer bits with plain arithmetic, and the shapes use rejection sampling (no sin/cos).
#pragma once

#include <cstdint>

#include "platform/math/Types.h"

namespace engine {

class Random {
public:
    // Seeded with kDefaultSeed.
    Random();
    explicit Random(uint64_t seed);

    // Restarts the sequence for seed.
    void Seed(uint64_t seed);

    // Next raw 32 random bits.
    uint32_t NextUInt();
    // Uniform in [0, 1], both ends included (24-bit resolution).
    float Value();
    // Uniform in [min, max], both ends included; min > max is allowed (the range is the same).
    float Range(float min, float max);
    // Uniform integer in [min, maxExclusive); returns min when maxExclusive <= min. Unbiased.
    int Range(int min, int maxExclusive);
    // Uniform point inside the unit disc (length <= 1).
    Vector2 InsideUnitCircle();
    // Uniform point inside the unit ball (length <= 1).
    Vector3 InsideUnitSphere();
    // Uniform direction (length 1).
    Vector3 OnUnitSphere();
    // Uniformly distributed rotation (unit quaternion).
    Quaternion RotationUniform();

    // The generator state, for determinism hashes and replays.
    uint64_t State() const { return state_; }

    static constexpr uint64_t kDefaultSeed = 0x853c49e6748fea9bULL;

private:
    uint64_t state_ = 0;
};

}  // namespace engine

// Key curves: values over time by cubic Hermite segments between keys (tangents in value units per second),
// held at the first and last key values outside the key range.
#pragma once

#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.0f;  // seconds (or whatever the curve's input is)
    float value = 0.0f;
    float inTangent = 0.0f;   // slope arriving at the key (value per time unit); infinite = step
    float outTangent = 0.0f;  // slope leaving the key (value per time unit); infinite = step
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keyframes);

    // The keys in ascending time order. Evaluate tolerates any order (it scans), but AddKey and SortKeys keep
    // the order that the curve expects; set this directly only with sorted keys or call SortKeys afterwards.
    std::vector<Keyframe> keys;

    // Inserts a key with zero tangents (or the given key) in time order; returns its index. A key at a time
    // that already has one replaces nothing and returns -1.
    int AddKey(float time, float value);
    int AddKey(const Keyframe& key);
    // Sorts the keys by time (stable).
    void SortKeys();
    int Length() const { return static_cast<int>(keys.size()); }

    // Value at t: 0 with no keys, the single key's value with one key, the first/last key value outside the
    // key range, else the cubic Hermite segment between the two keys around t.
    float Evaluate(float t) const;

    // Straight line from (t0, v0) to (t1, v1): both keys have tangent = slope.
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    // Flat value from t0 to t1.
    static AnimationCurve Constant(float t0, float t1, float value);
    // S-shaped ease from (t0, v0) to (t1, v1) with zero tangents at both ends.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
};

}  // namespace engine

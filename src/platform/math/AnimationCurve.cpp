// Key curves: cubic Hermite segments between keys, held at the end values outside the key range.
#include "platform/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

// Turns a time into a value by finding the pair of keys around it and blending their values and
// slopes. The constructor sorts what it is given and AddKey inserts in place, because both the
// search in AddKey and the segment scan in Evaluate rely on ascending times. The static builders
// go through the same constructor, so a reversed time range still ends up in order.
AnimationCurve::AnimationCurve(std::vector<Keyframe> keyframes) : keys(std::move(keyframes)) { SortKeys(); }

int AnimationCurve::AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f}); }

int AnimationCurve::AddKey(const Keyframe& key) {
    const auto at = std::lower_bound(keys.begin(), keys.end(), key.time,
                                     [](const Keyframe& k, float time) { return k.time < time; });
    // The search yields the first key not earlier than the new one, so an exact duplicate can only
    // sit here.
    if (at != keys.end() && at->time == key.time) return -1;
    const auto inserted = keys.insert(at, key);  // may reallocate: take begin() only afterwards
    return static_cast<int>(inserted - keys.begin());
}

void AnimationCurve::SortKeys() {
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float AnimationCurve::Evaluate(float t) const {
    if (keys.empty()) return 0.0f;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // The scan stops at the last segment; with keys at 0, 1 and 3, t = 1 selects the segment from
    // 1 to 3.
    size_t i = 0;
    while (i + 2 < keys.size() && t >= keys[i + 1].time) ++i;
    const Keyframe& k0 = keys[i];
    const Keyframe& k1 = keys[i + 1];
    const float span = k1.time - k0.time;
    if (!(span > 0.0f)) return k1.value;
    // The blend runs over s in 0..1, so slopes are scaled by the segment's length: slope 2 over 3
    // seconds becomes 6.
    const float m0 = k0.outTangent * span;
    const float m1 = k1.inTangent * span;
    if (!std::isfinite(m0) || !std::isfinite(m1)) return k0.value;  // an infinite tangent holds the value (step)
    const float s = (t - k0.time) / span;
    const float s2 = s * s;
    const float s3 = s2 * s;
    return (2.0f * s3 - 3.0f * s2 + 1.0f) * k0.value + (s3 - 2.0f * s2 + s) * m0 + (-2.0f * s3 + 3.0f * s2) * k1.value +
           (s3 - s2) * m1;
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero below, so one key holding v0 remains and v1 is dropped.
    if (t0 == t1) return AnimationCurve({Keyframe{t0, v0}});
    const float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve({Keyframe{t0, v0, slope, slope}, Keyframe{t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    if (t0 == t1) return AnimationCurve({Keyframe{t0, value}});
    return AnimationCurve({Keyframe{t0, value}, Keyframe{t1, value}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve({Keyframe{t0, v0}});
    // The tangents default to zero; easing from 0 to 1 gives about 0.156 a quarter of the way.
    return AnimationCurve({Keyframe{t0, v0}, Keyframe{t1, v1}});
}

}  // namespace engine

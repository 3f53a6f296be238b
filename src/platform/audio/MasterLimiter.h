// The limiter on the master output: no sample leaves the mixer above its ceiling (-1 dBFS), whatever the game
// stacks up (a horn over a full-throttle engine over a crash), and the mix is untouched below it.
#pragma once

#include <cstddef>

namespace engine {

// A peak limiter with instant attack and a smooth release, linked across channels so the stereo image holds.
// No look-ahead, so it adds no latency: the gain drops at the sample whose peak would pass the ceiling and
// recovers with the release time constant. One instance per output stream; not thread-safe (the audio
// callback's thread owns it).
class MasterLimiter {
public:
    // Ceiling as linear amplitude: -1 dBFS.
    static constexpr float kCeiling = 0.8912509f;
    // Seconds for the gain to recover 1 - 1/e of the way back to 1 after a peak.
    static constexpr float kReleaseSeconds = 0.08f;

    // `sampleRate` in Hz of the stream this limiter will process.
    explicit MasterLimiter(int sampleRate);

    // Limits `frames` interleaved frames of `channels` floats in place.
    void Process(float* samples, std::size_t frames, int channels);
    // Gain applied to the last frame processed (1 = untouched).
    float gain() const { return gain_; }

private:
    float release_;  // per-sample share of the way back to 1
    float gain_ = 1.0f;
};

}  // namespace engine

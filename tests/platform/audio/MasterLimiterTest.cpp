// The master limiter: a mix stacked over full scale leaves at -1 dBFS at most, a mix under it is untouched, and
// the gain recovers after a peak instead of staying down.
#include "platform/audio/MasterLimiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace engine {
namespace {

constexpr int kRate = 48000;

// Stereo frames of a 440 Hz sine at `amplitude`.
std::vector<float> Sine(float amplitude, float seconds) {
    std::vector<float> out;
    for (int i = 0; i < static_cast<int>(seconds * kRate); ++i) {
        const float s = amplitude * std::sin(6.2831853f * 440.0f * static_cast<float>(i) / kRate);
        out.push_back(s);
        out.push_back(-s);
    }
    return out;
}

float Peak(const std::vector<float>& samples, size_t from = 0) {
    float peak = 0.0f;
    for (size_t i = from; i < samples.size(); ++i) peak = std::max(peak, std::abs(samples[i]));
    return peak;
}

TEST(MasterLimiter, NothingLeavesAboveTheCeilingAndQuietMixesPassUntouched) {
    for (float amplitude : {0.5f, 0.89f, 1.0f, 2.0f, 8.0f}) {
        SCOPED_TRACE(amplitude);
        MasterLimiter limiter(kRate);
        std::vector<float> mix = Sine(amplitude, 0.5f);
        const std::vector<float> original = mix;
        limiter.Process(mix.data(), mix.size() / 2, 2);
        EXPECT_LE(Peak(mix), MasterLimiter::kCeiling + 1e-6f);
        if (amplitude < MasterLimiter::kCeiling) {
            EXPECT_EQ(mix, original);
        } else {
            EXPECT_GT(Peak(mix, mix.size() / 2), MasterLimiter::kCeiling * 0.98f) << "held at the ceiling, not below";
        }
    }
}

TEST(MasterLimiter, TheGainComesBackAfterAPeakAndBrokenSamplesAreSilenced) {
    MasterLimiter limiter(kRate);
    std::vector<float> crash = Sine(3.0f, 0.05f);
    limiter.Process(crash.data(), crash.size() / 2, 2);
    EXPECT_LT(limiter.gain(), 0.4f);
    std::vector<float> after = Sine(0.3f, 1.0f);
    limiter.Process(after.data(), after.size() / 2, 2);
    EXPECT_GT(limiter.gain(), 0.99f) << "recovered within a second (release 80 ms)";

    std::vector<float> broken = {std::numeric_limits<float>::quiet_NaN(), 0.5f, INFINITY, -0.25f};
    limiter.Process(broken.data(), 2, 2);
    EXPECT_EQ(broken[0], 0.0f);
    EXPECT_EQ(broken[2], 0.0f);
    EXPECT_NEAR(broken[3], -0.25f, 1e-3f);
}

}  // namespace
}  // namespace engine

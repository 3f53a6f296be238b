// The numbers every backend applies: distance roll-off, gain cap and pitch bounds.
#include "platform/audio/AudioMath.h"

#include <gtest/gtest.h>

#include <limits>

namespace engine {
namespace {

struct DistanceCase {
    RolloffMode rolloff;
    float distance;  // m
    float gain;
};

TEST(AudioRules, DistanceGainWithVehicleSettings) {
    VoiceSettings settings;  // 5 m reference, 80 m maximum: what the vehicles use
    const std::vector<DistanceCase> cases = {
        {RolloffMode::Logarithmic, 0.0f, 1.0f},  // inside the reference distance: full gain
        {RolloffMode::Logarithmic, 5.0f, 1.0f},
        {RolloffMode::Logarithmic, 10.0f, 0.5f},  // inverse distance: 5 / 10
        {RolloffMode::Logarithmic, 40.0f, 0.125f},
        {RolloffMode::Logarithmic, 80.0f, 0.0625f},
        {RolloffMode::Logarithmic, 500.0f, 0.0625f},  // clamped at the maximum distance, never silent
        {RolloffMode::Linear, 5.0f, 1.0f},
        {RolloffMode::Linear, 42.5f, 0.5f},
        {RolloffMode::Linear, 80.0f, 0.0f},
        {RolloffMode::Linear, 200.0f, 0.0f},
        {RolloffMode::Logarithmic, std::numeric_limits<float>::quiet_NaN(), 0.0625f},  // treated as far away
    };
    for (const DistanceCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "distance " << c.distance);
        settings.rolloff = c.rolloff;
        EXPECT_NEAR(audio::DistanceGain(settings, c.distance), c.gain, 1e-5f);
    }
}

TEST(AudioRules, BadDistancesStayUsable) {
    VoiceSettings settings;
    settings.minDistance = 0.0f;   // would divide by zero
    settings.maxDistance = -3.0f;  // below the minimum
    EXPECT_TRUE(std::isfinite(audio::DistanceGain(settings, 1.0f)));
    EXPECT_GE(audio::SafeMaxDistance(settings), audio::SafeMinDistance(settings));
    EXPECT_GT(audio::SafeMinDistance(settings), 0.0f);
}

TEST(AudioRules, GainAndPitchLimits) {
    struct Case {
        float volume, scale;
        bool mute;
        float gain;
    };
    for (const Case& c : std::vector<Case>{
             {1.0f, 1.0f, false, 1.0f},
             {2.0f, 1.0f, false, 2.0f},             // engine at full throttle is louder than 1, not clipped
             {2.0f, 1.5f, false, 3.0f},             // a loud one-shot on a loud source
             {3.0f, 1.5f, false, audio::kMaxGain},  // capped
             {-1.0f, 1.0f, false, 0.0f},
             {1.0f, 1.0f, true, 0.0f},
             {std::numeric_limits<float>::infinity(), 1.0f, false, 0.0f},
         }) {
        VoiceSettings settings;
        settings.volume = c.volume;
        settings.mute = c.mute;
        EXPECT_FLOAT_EQ(audio::VoiceGain(settings, c.scale), c.gain) << c.volume << " x " << c.scale;
    }
    EXPECT_FLOAT_EQ(audio::ClampPitch(1.5f), 1.5f);
    EXPECT_FLOAT_EQ(audio::ClampPitch(0.0f), audio::kMinPitch);
    EXPECT_FLOAT_EQ(audio::ClampPitch(-2.0f), audio::kMinPitch);
    EXPECT_FLOAT_EQ(audio::ClampPitch(100.0f), audio::kMaxPitch);
    EXPECT_FLOAT_EQ(audio::ClampPitch(std::numeric_limits<float>::quiet_NaN()), 1.0f);
}

TEST(AudioRules, VelocityEstimateIgnoresPausesAndTeleports) {
    EXPECT_EQ(audio::EstimateVelocity({0, 0, 0}, {0, 0, 1}, 0.1f), Vector3(0, 0, 10));
    EXPECT_EQ(audio::EstimateVelocity({0, 0, 0}, {0, 0, 1}, 0.0f), Vector3(0.0f));
    EXPECT_EQ(audio::EstimateVelocity({0, 0, 0}, {0, 0, 500}, 0.02f), Vector3(0.0f));
}

}  // namespace
}  // namespace engine

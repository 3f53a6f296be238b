// What the OpenAL mixer really makes, rendered through the loopback device: a playing tone is heard and
// rendered the same way every time, a stopped one is silent, and gains follow distance and volume.
#include "AudioTestSupport.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMath.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/OpenALBackend.h"

#include <gtest/gtest.h>

#include <AL/alc.h>

#include <cmath>

namespace engine {
namespace {

using testing::AudioWorld;
using testing::MakeTone;

constexpr int kRate = 48000;

float Rms(const std::vector<float>& samples, size_t from = 0) {
    double sum = 0;
    for (size_t i = from; i < samples.size(); ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return samples.size() > from ? static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size() - from)))
                                 : 0.0f;
}

// A loopback engine: a listener at the origin facing +z and one source object in the scene.
class LoopbackWorld {
public:
    LoopbackWorld() {
        if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) return;
        AudioSettings settings;
        settings.backend = AudioBackendKind::Loopback;
        settings.loopbackSampleRate = kRate;
        world = std::make_unique<AudioWorld>(settings);
        device = dynamic_cast<OpenALBackend*>(&world->audio->backend());
        if (!device) return;
        world->engine.CreateObject("Camera").AddComponent<AudioListener>();
        source = &world->engine.CreateObject("Speaker").AddComponent<AudioSource>();
        source->playOnAwake = false;
        source->loop = true;
        source->clip = MakeTone("tone", 0.5f, 500.0f, kRate);
    }
    bool available() const { return device != nullptr; }

    // Moves the frame loop on (poses and settings reach OpenAL), then renders `frames` frames.
    std::vector<float> Render(int frames = 4800) {
        world->engine.Frame(0.02f);
        return device->RenderSamples(frames);
    }

    std::unique_ptr<AudioWorld> world;
    OpenALBackend* device = nullptr;
    AudioSource* source = nullptr;
};

#define REQUIRE_LOOPBACK(w) \
    if (!(w).available()) GTEST_SKIP() << "OpenAL has no loopback device here"

TEST(LoopbackMix, PlayingToneIsHeardAndRendersTheSameEveryTime) {
    std::vector<float> first;
    for (int run = 0; run < 2; ++run) {
        LoopbackWorld w;
        REQUIRE_LOOPBACK(w);
        w.source->Play();
        std::vector<float> samples = w.Render();
        ASSERT_EQ(samples.size(), 4800u * 2u);
        EXPECT_GT(Rms(samples), 0.1f);
        if (run == 0) {
            first = std::move(samples);
        } else {
            EXPECT_EQ(samples, first) << "two identical worlds mixed different samples";
        }
    }
}

TEST(LoopbackMix, StoppedPausedAndMutedSourcesAreSilent) {
    LoopbackWorld w;
    REQUIRE_LOOPBACK(w);
    EXPECT_EQ(Rms(w.Render()), 0.0f);  // never played

    // Each stop and pause fades out over OpenALBackend::kFadeSeconds (384 frames here); silence after that.
    constexpr size_t kAfterFade = 2 * 400;
    w.source->Play();
    w.Render();
    w.source->Stop();
    EXPECT_LT(Rms(w.Render(), kAfterFade), 1e-6f);

    EXPECT_FALSE(w.source->isPlaying());

    w.source->Play();
    w.source->Pause();
    EXPECT_LT(Rms(w.Render(), kAfterFade), 1e-6f);
    EXPECT_TRUE(w.source->isPaused());  // the device's own transport, read without the rest of the voice
    EXPECT_FALSE(w.source->isPlaying());

    w.source->UnPause();
    w.source->mute = true;
    EXPECT_LT(Rms(w.Render(), kAfterFade), 1e-6f);
    EXPECT_TRUE(w.source->isPlaying());  // muted, not stopped
}

// A song is heard at one level whether its file is mono or stereo: a mono clip at the listener is not the
// centre-panned half of a stereo one.
TEST(LoopbackMix, MonoAndStereoSongsPlayAtOneLevel) {
    float level[2] = {0.0f, 0.0f};
    for (int channels = 1; channels <= 2; ++channels) {
        LoopbackWorld w;
        REQUIRE_LOOPBACK(w);
        w.source->clip =
            std::make_shared<AudioClip>("song", kRate, channels, testing::ToneSamples(0.5f, 500.0f, kRate, channels));
        w.source->spatialBlend = 0.0f;
        w.source->volume = 0.5f;
        w.source->Play();
        w.Render();
        level[channels - 1] = Rms(w.Render(), 0);
    }
    ASSERT_GT(level[1], 0.01f);
    EXPECT_NEAR(20.0f * std::log10(level[0] / level[1]), 0.0f, 0.5f) << "dB of mono against stereo";
}

TEST(LoopbackMix, GainFollowsDistanceAndVolume) {
    LoopbackWorld w;
    REQUIRE_LOOPBACK(w);
    // A quiet tone, so that even the capped gain of 4 stays under the master limiter's ceiling.
    std::vector<float> quiet = testing::ToneSamples(0.5f, 500.0f, kRate);
    for (float& sample : quiet) sample *= 0.2f;
    w.source->clip = std::make_shared<AudioClip>("quiet", kRate, 1, std::move(quiet));
    w.source->spatialBlend = 1.0f;
    w.source->Play();

    // Reference: the source at its minimum distance, straight ahead, volume 1.
    w.source->transform().SetPosition({0.0f, 0.0f, 5.0f});
    w.Render();
    const float reference = Rms(w.Render(), 2048);
    ASSERT_GT(reference, 0.01f);

    struct Case {
        RolloffMode rolloff;
        float distance;  // m, straight ahead
        float volume;
        float expected;  // gain relative to the reference
    };
    const std::vector<Case> cases = {
        {RolloffMode::Logarithmic, 10.0f, 1.0f, 0.5f},
        {RolloffMode::Logarithmic, 20.0f, 1.0f, 0.25f},
        {RolloffMode::Logarithmic, 80.0f, 1.0f, 0.0625f},
        {RolloffMode::Logarithmic, 300.0f, 1.0f, 0.0625f},  // held at the maximum distance
        {RolloffMode::Linear, 42.5f, 1.0f, 0.5f},
        {RolloffMode::Logarithmic, 5.0f, 2.0f, 2.0f},              // volumes above 1 are louder
        {RolloffMode::Logarithmic, 5.0f, 10.0f, audio::kMaxGain},  // up to the cap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "distance " << c.distance << " volume " << c.volume);
        w.source->rolloffMode = c.rolloff;
        w.source->volume = c.volume;
        w.source->transform().SetPosition({0.0f, 0.0f, c.distance});
        w.Render();  // let the mixer's gain ramp settle
        EXPECT_NEAR(Rms(w.Render(), 2048) / reference, c.expected, c.expected * 0.03f);
    }
}

TEST(LoopbackMix, PositionalSoundPansTowardItsSide) {
    LoopbackWorld w;
    REQUIRE_LOOPBACK(w);
    w.source->spatialBlend = 1.0f;
    w.source->Play();
    w.source->transform().SetPosition({10.0f, 0.0f, 0.0f});  // to the right (x right)
    w.Render();
    const std::vector<float> samples = w.Render();
    double left = 0, right = 0;
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
        left += samples[i] * samples[i];
        right += samples[i + 1] * samples[i + 1];
    }
    EXPECT_GT(right, left * 4.0);
}

}  // namespace
}  // namespace engine

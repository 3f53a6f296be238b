// The clips the build synthesises: every one the game names is there, decodes through the clip library, holds
// real sound, and the loops wrap without a click.
#include "AudioTestSupport.h"

#include "platform/audio/AudioClipLibrary.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

// Checks the synthesised clips against one table: each row gives a clip's name, its channel count,
// whether it loops and the range its length in seconds must fall in. The test loads the folder
// once, then looks up each row's clip and measures its decoded samples for loudness, peak and, for
// loops, the seam.
struct SoundCase {
    const char* name;
    int channels;
    bool loops;
    float minSeconds, maxSeconds;
};

TEST(GeneratedSounds, EveryGameClipDecodesAndSounds) {
    AudioClipLibrary library;
    ASSERT_GT(library.AddFolder(VILLAGE_SOUND_DIR), 0u) << "no clips in " << VILLAGE_SOUND_DIR;
    const std::vector<SoundCase> cases = {
        {"engine_loop", 1, true, 0.5f, 2.0f},       {"engine_car_loop", 1, true, 0.5f, 2.0f},
        {"engine_truck_loop", 1, true, 0.5f, 2.0f}, {"gear_whine", 1, true, 0.5f, 2.0f},
        {"engine_start", 1, false, 0.5f, 3.0f},     {"engine_stop", 1, false, 0.5f, 3.0f},
        {"gear_shift", 1, false, 0.1f, 1.0f},       {"horn", 1, false, 0.3f, 2.0f},
        {"brake_squeal", 1, true, 0.5f, 2.0f},      {"reverse_beep", 1, true, 0.5f, 2.0f},
        {"drift_screech", 1, true, 0.5f, 2.0f},     {"landing_thump", 1, false, 0.1f, 1.0f},
        {"collision_crash", 1, false, 0.2f, 2.0f},  {"door_open", 1, false, 0.2f, 2.0f},
        {"door_close", 1, false, 0.2f, 2.0f},       {"button_click", 1, false, 0.02f, 0.5f},
        {"music_loop", 2, true, 4.0f, 30.0f},       {"footstep_grass", 1, false, 0.1f, 0.5f},
        {"footstep_dirt", 1, false, 0.1f, 0.5f},    {"footstep_asphalt", 1, false, 0.1f, 0.5f},
        {"ambience_village", 1, true, 4.0f, 30.0f},
    };
    // Together with the lookups below, this catches a clip in the folder that has no row, so a new
    // sound needs a row here too.
    EXPECT_EQ(library.Names().size(), cases.size());
    for (const SoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        const AudioClipPtr clip = library.Find(c.name);
        // A missing clip ends the whole test, leaving later rows unchecked, because the next lines
        // dereference it.
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_GE(clip->length(), c.minSeconds);
        EXPECT_LE(clip->length(), c.maxSeconds);

        const std::vector<float> samples = clip->ToFloat();
        double sum = 0;
        float peak = 0;
        for (float s : samples) {
            sum += static_cast<double>(s) * s;
            peak = std::max(peak, std::abs(s));
        }
        // Root mean square over the samples of all channels; a steady sine of amplitude 0.5 would
        // give about 0.35.
        EXPECT_GT(std::sqrt(sum / static_cast<double>(samples.size())), 0.01) << "too quiet to hear";
        EXPECT_LT(peak, 1.0f) << "clipped";
        if (c.loops) {
            // The step from the last frame back to the first is no larger than the clip's own steps.
            const auto channels = static_cast<size_t>(c.channels);
            float largestStep = 0;
            // Samples are interleaved, so stepping back by the channel count stays within one
            // channel: in stereo, sample 2 is compared with sample 0, both left.
            for (size_t i = channels; i < samples.size(); ++i) {
                largestStep = std::max(largestStep, std::abs(samples[i] - samples[i - channels]));
            }
            for (size_t ch = 0; ch < channels; ++ch) {
                // With six stereo samples, channel 1 compares sample 1 with sample 5. The 1%
                // margin lets a largest step of 0.1 allow a seam of 0.101.
                EXPECT_LE(std::abs(samples[ch] - samples[samples.size() - channels + ch]), largestStep * 1.01f);
            }
        }
    }
}

}  // namespace
}  // namespace engine

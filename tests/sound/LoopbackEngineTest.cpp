// A vehicle's engine as the mixer really renders it: the generated engine loop, played by the sound system
// through the OpenAL loopback device, has a higher dominant frequency at full throttle than at idle.
#include "SoundRig.h"

#include "platform/audio/AudioClipLibrary.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/OpenALBackend.h"

#include <gtest/gtest.h>

#include <AL/alc.h>

namespace game::testing {
namespace {

constexpr int kRate = 48000;

// The strongest frequency (Hz, 1 Hz steps) between `low` and `high` of the first channel, by a plain DFT.
float DominantFrequency(const std::vector<float>& interleaved, int channels, int low, int high) {
    std::vector<float> mono;
    for (size_t i = 0; i < interleaved.size(); i += static_cast<size_t>(channels)) mono.push_back(interleaved[i]);
    float best = 0.0f;
    double bestPower = -1.0;
    for (int f = low; f <= high; ++f) {
        double re = 0.0, im = 0.0;
        const double w = 6.283185307179586 * f / kRate;
        for (size_t n = 0; n < mono.size(); ++n) {
            re += mono[n] * std::cos(w * static_cast<double>(n));
            im -= mono[n] * std::sin(w * static_cast<double>(n));
        }
        if (re * re + im * im > bestPower) {
            bestPower = re * re + im * im;
            best = static_cast<float>(f);
        }
    }
    return best;
}

TEST(LoopbackEngine, FullThrottleSoundsHigherThanIdle) {
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) GTEST_SKIP() << "no loopback device";
    engine::log::SetConsoleEnabled(false);
    engine::Engine world;
    world.time().maximumDeltaTime = 1.0f;
    engine::AudioSettings settings;
    settings.backend = engine::AudioBackendKind::Loopback;
    settings.loopbackSampleRate = kRate;
    settings.soundFolders = {VILLAGE_SOUND_DIR};
    auto& audio = world.AddSubsystem<engine::AudioSystem>(settings);
    auto* device = dynamic_cast<engine::OpenALBackend*>(&audio.backend());
    if (!device) GTEST_SKIP() << "loopback device could not be opened";

    world.CreateObject("Listener").AddComponent<engine::AudioListener>();
    engine::GameObject& root = world.CreateObject("Tractor");
    root.SetActive(false);
    auto& drive = root.AddComponent<ScriptedVehicle>();
    auto& sound = root.AddComponent<AdvancedVehicleSoundSystem>();
    sound.vehicleControllerReference = &drive;
    sound.engineClip = audio.clips().Find("engine_loop");
    ASSERT_TRUE(sound.engineClip);
    root.transform().SetPosition({0.0f, 0.0f, 3.0f});
    root.SetActive(true);
    sound.StartEngine();

    auto renderAt = [&](float throttle) {
        drive.input = throttle;
        world.Frame(0.02f);
        device->RenderSamples(kRate / 10);  // let the mixer settle on the new pitch
        return device->RenderSamples(kRate / 2);
    };
    const std::vector<float> idle = renderAt(0.0f);
    const std::vector<float> full = renderAt(1.0f);
    const int channels = device->outputChannels();
    const float idleHz = DominantFrequency(idle, channels, 20, 600);
    const float fullHz = DominantFrequency(full, channels, 20, 600);
    // Pitch 0.9 at idle and 1.1 at full throttle: the same partial sits 22 % higher.
    EXPECT_GT(fullHz, idleHz * 1.1f) << "idle " << idleHz << " Hz, full " << fullHz << " Hz";
    EXPECT_LT(fullHz, idleHz * 1.35f) << "idle " << idleHz << " Hz, full " << fullHz << " Hz";
    engine::log::SetConsoleEnabled(true);
}

}  // namespace
}  // namespace game::testing

// soundcheck: plays every generated clip through the OpenAL loopback device, the mixer the game hears, and
// writes what comes out as 16-bit stereo WAV files, so the clips can be listened to and plotted. Loops play twice
// round (the seam sits at the clip's length); the engine loops also play at the idle and top-speed pitches.
#include "platform/audio/AudioClipLibrary.h"
#include "platform/audio/OpenALBackend.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 48000;
// Pitches the game gives an engine at rest and above 100 km/h at full throttle (curve 0.9 to 2.2, + 0.2).
constexpr float kIdlePitch = 0.9f;
constexpr float kTopPitch = 2.4f;

const std::set<std::string> kLoops = {"engine_loop",  "engine_car_loop", "engine_truck_loop", "gear_whine",
                                      "brake_squeal", "reverse_beep",    "drift_screech",     "music_loop"};

bool WriteWav(const std::filesystem::path& path, const std::vector<float>& samples) {
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.string().c_str(), SFM_WRITE, &info);
    if (!file) return false;
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size() / 2));
    return sf_close(file) == 0;
}

// Plays `clip` once (or `seconds` of it looping) at `pitch` with the listener on the voice.
std::vector<float> Render(engine::OpenALBackend& mixer, const engine::AudioClipPtr& clip, bool loop, float pitch) {
    const engine::VoiceId voice = mixer.CreateVoice();
    engine::VoiceSettings settings;
    settings.loop = loop;
    settings.pitch = pitch;
    mixer.SetClip(voice, clip);
    mixer.SetSettings(voice, settings);
    mixer.Play(voice);
    const float seconds = loop ? 2.0f * clip->length() / pitch : clip->length() / pitch + 0.1f;
    std::vector<float> out = mixer.RenderSamples(static_cast<int>(seconds * kRate));
    mixer.DestroyVoice(voice);
    mixer.Update(0.0f);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: soundcheck <sounds folder> <output folder>\n");
        return 2;
    }
    auto mixer = engine::OpenALBackend::CreateLoopback(kRate, 2);  // stereo, as the game's device
    if (!mixer) {
        std::fprintf(stderr, "soundcheck: no OpenAL loopback device on this machine\n");
        return 1;
    }
    engine::AudioClipLibrary library;
    if (library.AddFolder(argv[1]) == 0) {
        std::fprintf(stderr, "soundcheck: no clips in %s\n", argv[1]);
        return 1;
    }
    const std::filesystem::path out = argv[2];
    std::filesystem::create_directories(out);
    int written = 0;
    for (const std::string& name : library.Names()) {
        const engine::AudioClipPtr clip = library.Find(name);
        const bool loop = kLoops.contains(name);
        std::vector<std::pair<std::string, float>> takes = {{name, 1.0f}};
        if (name.rfind("engine_", 0) == 0 && loop) {
            takes = {{name + "@idle", kIdlePitch}, {name + "@top", kTopPitch}};
        }
        for (const auto& [take, pitch] : takes) {
            if (!WriteWav(out / (take + ".wav"), Render(*mixer, clip, loop, pitch))) {
                std::fprintf(stderr, "soundcheck: cannot write %s\n", (out / (take + ".wav")).string().c_str());
                return 1;
            }
            ++written;
        }
    }
    std::printf("soundcheck: rendered %d takes into %s\n", written, out.string().c_str());
    return 0;
}

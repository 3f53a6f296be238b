// Shared pieces of the audio tests: a temporary folder, tones made in memory or written as files, and an engine
// with a headless audio system.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace engine::testing {

class AudioTempDir {
public:
    AudioTempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "audio-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~AudioTempDir() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    AudioTempDir(const AudioTempDir&) = delete;
    AudioTempDir& operator=(const AudioTempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A sine tone of `seconds` at `frequency` Hz, amplitude 0.5, mono unless told.
inline std::vector<float> ToneSamples(float seconds, float frequency = 440.0f, int sampleRate = 48000,
                                      int channels = 1) {
    const auto frames = static_cast<size_t>(std::lround(seconds * static_cast<float>(sampleRate)));
    std::vector<float> samples(frames * static_cast<size_t>(channels));
    for (size_t f = 0; f < frames; ++f) {
        const float value = 0.5f * std::sin(6.2831853f * frequency * static_cast<float>(f) / sampleRate);
        for (int c = 0; c < channels; ++c) samples[f * static_cast<size_t>(channels) + static_cast<size_t>(c)] = value;
    }
    return samples;
}

inline AudioClipPtr MakeTone(const std::string& name, float seconds, float frequency = 440.0f, int sampleRate = 48000) {
    return std::make_shared<AudioClip>(name, sampleRate, 1, ToneSamples(seconds, frequency, sampleRate));
}

// Writes a tone as a sound file of libsndfile `format` (SF_FORMAT_WAV | SF_FORMAT_PCM_16, ...); false when
// this libsndfile cannot write that format.
inline bool WriteTone(const std::filesystem::path& path, int format, float seconds, int sampleRate = 44100,
                      int channels = 1) {
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = format;
    if (!sf_format_check(&info)) return false;
    SNDFILE* file = sf_open(path.string().c_str(), SFM_WRITE, &info);
    if (!file) return false;
    const std::vector<float> samples = ToneSamples(seconds, 440.0f, sampleRate, channels);
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size() / static_cast<size_t>(channels)));
    sf_close(file);
    return true;
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A headless engine with an audio system; frames advance the audio clock by `dt` game seconds.
class AudioWorld {
public:
    explicit AudioWorld(const AudioSettings& settings = HeadlessSettings()) {
        engine.time().maximumDeltaTime = 1.0f;
        audio = &engine.AddSubsystem<AudioSystem>(settings);
    }
    static AudioSettings HeadlessSettings() {
        AudioSettings settings;
        settings.backend = AudioBackendKind::Headless;
        return settings;
    }
    void Step(float seconds, float dt = 0.02f) {
        for (float t = 0.0f; t < seconds - 1e-6f; t += dt) engine.Frame(dt);
    }

    Engine engine;
    AudioSystem* audio = nullptr;
};

}  // namespace engine::testing

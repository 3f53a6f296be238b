// The audio backend on OpenAL Soft: a real sound device, or a loopback device that renders into memory on
// request (ALC_SOFT_loopback), which is how tests hear what the mixer makes, sample for sample.
#pragma once

#include "platform/audio/AudioBackend.h"
#include "platform/audio/MasterLimiter.h"

#include <AL/alc.h>

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

// Distances use AL_INVERSE_DISTANCE_CLAMPED (logarithmic roll-off) or AL_LINEAR_DISTANCE_CLAMPED per source,
// reference distance = minDistance, AL_MAX_DISTANCE = maxDistance, roll-off factor 1. Gains are heard up to
// audio::kMaxGain (AL_MAX_GAIN is raised per source). Pitch is clamped to [kMinPitch, kMaxPitch].
//
// A mono clip at the listener is raised 4.5 dB, to the level of the same sound in stereo (OpenAL pans it to
// the centre at that much less). Spatial blend: 0 plays the clip at the listener (source relative, no
// attenuation, stereo kept); 1 is fully
// positional (the clip is spatialised, stereo clips folded by OpenAL). Values in between are approximated: the
// gain is mixed as (1 - blend) + blend x distance gain, computed here, and the direction is pulled toward
// straight ahead in proportion, so the voice is partly panned and partly attenuated; no Doppler in that case.
//
// The game's axes (x right, y up, z forward) map to OpenAL's (x right, y up, -z forward) by negating z.
// Each clip is uploaded once into one buffer shared by every voice playing it; a buffer is freed at the first
// Update after its clip has no owner left. Long music is uploaded whole (no streaming of buffers).
//
// Clicks: a voice stopped, paused or restarted while sounding hands its next kFadeSeconds to a short tail
// that fades to silence (a buffer of its own on the voice's settings, started at the sample where the voice
// stopped); a loop starts, and a paused voice continues, at the quietest sample of its next 10 ms. All of it
// is core OpenAL 1.1, so it works where no extension is offered (the browser's OpenAL).
//
// The master output goes through MasterLimiter (-1 dBFS) where this backend renders the mix itself: on the
// loopback device, and on the desktop, where the sound device is SDL's and OpenAL mixes into it through the
// loopback device. Without ALC_SOFT_loopback or an SDL audio device the plain OpenAL device plays unlimited
// (one log line says so).
class OpenALBackend final : public AudioBackend {
public:
    // The default sound device, or null when none can be opened (nothing is logged here; the caller decides).
    static std::unique_ptr<OpenALBackend> OpenDevice();
    // A device that mixes only when RenderSamples is called, at `sampleRate` Hz with 1 or 2 output channels;
    // null (with one warning) when the loopback extension or the format is not available.
    static std::unique_ptr<OpenALBackend> CreateLoopback(int sampleRate, int channels);

    ~OpenALBackend() override;
    OpenALBackend(const OpenALBackend&) = delete;
    OpenALBackend& operator=(const OpenALBackend&) = delete;

    // Loopback only: mixes the next `frames` frames, through the master limiter, and returns them as
    // interleaved floats (frames x channels). Playback time of every voice advances by frames / sampleRate.
    // Empty on a real device.
    std::vector<float> RenderSamples(int frames);
    bool isLoopback() const { return isLoopback_; }
    // Seconds of the fade-out tail a sounding voice gets when it is stopped, paused or restarted.
    static constexpr float kFadeSeconds = 0.008f;
    int outputChannels() const { return outputChannels_; }

    std::string_view name() const override { return isLoopback_ ? "openal-loopback" : "openal"; }
    VoiceId CreateVoice() override;
    void DestroyVoice(VoiceId voice) override;
    void SetClip(VoiceId voice, std::shared_ptr<const AudioClip> clip) override;
    void SetSettings(VoiceId voice, const VoiceSettings& settings) override;
    void SetPose(VoiceId voice, const Vector3& position, const Vector3& velocity) override;
    void Play(VoiceId voice) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void Stop(VoiceId voice) override;
    void SetTime(VoiceId voice, float seconds) override;
    void PlayOneShot(VoiceId voice, std::shared_ptr<const AudioClip> clip, float volumeScale) override;
    VoiceState State(VoiceId voice) const override;
    VoiceTransport Transport(VoiceId voice) const override;
    void SetListener(const ListenerPose& pose) override;
    ListenerPose listener() const override { return listener_; }
    void Update(float deltaSeconds) override;
    // From ALC_EXT_disconnect, checked at every Update: the device reports it is no longer connected.
    bool deviceLost() const override { return deviceLost_; }

private:
    struct DeviceCloser {
        void operator()(ALCdevice* device) const;
    };
    struct ContextDestroyer {
        void operator()(ALCcontext* context) const;
    };
    struct OneShot {
        unsigned source = 0;
        std::shared_ptr<const AudioClip> clip;
        float volumeScale = 1.0f;
    };
    struct Voice {
        unsigned source = 0;
        std::shared_ptr<const AudioClip> clip;
        VoiceSettings settings;
        Vector3 position{0.0f};
        Vector3 velocity{0.0f};
        std::vector<OneShot> oneShots;
    };
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        unsigned buffer = 0;
    };
    // A fading copy of a voice's next few milliseconds, playing on after the voice stopped.
    struct Tail {
        unsigned source = 0;
        unsigned buffer = 0;
    };
    struct SdlOutput;
    using DeviceHandle = std::unique_ptr<ALCdevice, DeviceCloser>;
    using ContextHandle = std::unique_ptr<ALCcontext, ContextDestroyer>;

    OpenALBackend(DeviceHandle device, ContextHandle context, bool isLoopback, int channels);
    void MakeCurrent() const;
    void ConfigureContext();
    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;
    unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip);
    unsigned NewSource();
    // Settings of `voice` on one of its sources playing `clip` (the voice's own, a one-shot's or a tail's).
    void Apply(unsigned source, const Voice& voice, float volumeScale, const AudioClip* clip) const;
    void ApplyToAll(const Voice& voice) const;
    void ReapOneShots(Voice& voice);
    void ReapTails();
    void PurgeBuffers();
    // The voice's clip from where it plays now, faded out over kFadeSeconds, on a tail source; nothing when
    // the voice is silent.
    void FadeOut(const Voice& voice);
    // Moves a voice about to start (at `frame`) to the quietest frame of its next 10 ms.
    void StartQuietly(const Voice& voice, std::int64_t frame) const;
    // The desktop output: the loopback device mixed into an SDL audio device through the limiter; null when
    // either is missing.
    static std::unique_ptr<OpenALBackend> OpenSdlOutput();

    DeviceHandle device_;
    bool deviceLost_ = false;
    ContextHandle context_;
    bool isLoopback_;
    int outputChannels_;
    bool hasSourceDistanceModel_ = false;
    bool hasSpatialize_ = false;
    bool hasFloat32_ = false;
    bool warnedSourceLimit_ = false;
    std::unordered_map<VoiceId, Voice> voices_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    std::vector<Tail> tails_;
    MasterLimiter limiter_{48000};
    // The SDL device the loopback mix plays through, closed first at destruction so no callback outlives us.
    std::unique_ptr<SdlOutput> sdlOutput_;
    VoiceId nextVoice_ = 1;
    ListenerPose listener_;
};

}  // namespace engine

// The audio backend without a device: keeps every voice's state and advances it on the game clock, so the game
// runs the same on a machine without sound and tests can read what plays, at what pitch and volume.
#pragma once

#include "platform/audio/AudioBackend.h"

#include <unordered_map>

namespace engine {

// Time advances only in Update (the audio system passes the frame's real time), by deltaSeconds x the voice's
// pitch (clamped as OpenAL would): a looping voice wraps around its clip, a non-looping one stops at its end, a
// one-shot ends after length / pitch.
class HeadlessBackend final : public AudioBackend {
public:
    std::string_view name() const override { return "headless"; }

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
    void SetListener(const ListenerPose& pose) override { listener_ = pose; }
    ListenerPose listener() const override { return listener_; }
    void Update(float deltaSeconds) override;

    // Internal, for tests: makes this backend report a lost device, as a real one does when it is unplugged.
    void SimulateDeviceLoss() { deviceLost_ = true; }
    bool deviceLost() const override { return deviceLost_; }

    // Voices alive now (tests check that destroyed sources give theirs back).
    size_t voiceCount() const { return voices_.size(); }
    // World position last given to the voice (m).
    Vector3 VoicePosition(VoiceId voice) const;
    Vector3 VoiceVelocity(VoiceId voice) const;

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        VoiceSettings settings;
        Vector3 position{0.0f};
        Vector3 velocity{0.0f};
        bool isPlaying = false;
        bool isPaused = false;
        float time = 0.0f;
        std::vector<OneShotState> oneShots;
    };

    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;
    static void Advance(Voice& voice, float deltaSeconds);

    std::unordered_map<VoiceId, Voice> voices_;
    VoiceId nextVoice_ = 1;
    ListenerPose listener_;
    bool deviceLost_ = false;
};

}  // namespace engine

// A sound emitter on a scene object: one clip with loop, pitch, volume and distance settings, transport
// (play, pause, stop) and one-shots layered on top. It plays through a voice of the engine's AudioSystem.
#pragma once

#include "platform/audio/AudioClipFieldTraits.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/Component.h"

namespace engine {

// The player's volume controls: every source follows the master volume and one of these.
enum class AudioMixGroup { Effects, Music };

template <>
struct EnumNames<AudioMixGroup> {
    static constexpr const char* names[] = {"Effects", "Music"};
};

template <>
struct EnumNames<RolloffMode> {
    static constexpr const char* names[] = {"Logarithmic", "Linear"};
};

class AudioSystem;

// Fields are plain members the game sets freely; they reach the voice at the next Play, UnPause or
// PlayOneShot and in every late frame step, so a pitch written in a frame step is heard that frame.
// Positional sound follows the object's world position, read in the late frame step.
//
// Without an AudioSystem in the engine the source keeps its fields, logs one warning, and reports that
// nothing plays.
class AudioSource : public Behaviour {
public:
    ENGINE_COMPONENT(AudioSource, Behaviour)
    static void Reflect(TypeBuilder<AudioSource>& type);

    AudioSource() = default;
    ~AudioSource() override = default;

    // The clip Play plays; changing it stops the source at the next sync, like assigning a new tape.
    AudioClipPtr clip;
    // Start again from the beginning at the clip's end.
    bool loop = false;
    // Playback rate factor (1 = recorded pitch); heard within [0.01, 8], never reversed.
    float pitch = 1.0f;
    // Linear gain; values above 1 are louder, up to a cap of 4.
    float volume = 1.0f;
    // 0 = plain stereo at the listener, 1 = fully positional at the object's position.
    float spatialBlend = 0.0f;
    // Distance (m) up to which a positional source plays at full gain.
    float minDistance = 5.0f;
    // Distance (m) beyond which the gain falls no further (logarithmic) or is zero (linear).
    float maxDistance = 80.0f;
    RolloffMode rolloffMode = RolloffMode::Logarithmic;
    // Start the clip when the source is enabled (on creation, and again after being switched back on).
    bool playOnAwake = true;
    // Silent, while still playing and advancing.
    bool mute = false;
    // Which of the player's volume controls this source follows besides the master volume.
    AudioMixGroup mixGroup = AudioMixGroup::Effects;

    // Plays `clip` from its start; a paused source continues where it was paused instead.
    void Play();
    // Holds the clip at its current time; one-shots on the source play on.
    void Pause();
    // Continues a paused clip; no effect when not paused.
    void UnPause();
    // Stops the clip and rewinds it; one-shots already playing finish.
    void Stop();
    // Plays `oneShot` once from this source's position and settings at volume x volumeScale, overlapping the
    // clip and other one-shots. A null clip is ignored.
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);

    // The clip is playing now (false while paused or stopped; one-shots do not count).
    bool isPlaying() const;
    bool isPaused() const;
    // Seconds into the clip, at its own rate (advances by pitch x elapsed time).
    float time() const;
    void SetTime(float seconds);
    // Everything the voice is doing: clip, settings as applied, time, one-shots playing.
    VoiceState state() const;
    // The settings the fields stand for now.
    VoiceSettings settings() const;
    // The backend voice this source plays on; kNoVoice before its first use or without an audio system.
    VoiceId voice() const { return voice_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;

    // Makes sure this source has a voice; false when there is no audio system.
    bool EnsureVoice();
    // Sends clip, settings and pose to the voice when they changed. `dt` (game s) estimates velocity; 0 keeps
    // the last velocity estimate.
    void Sync(float dt);
    // The audio system is going away: forget the voice without touching it.
    void DetachFromSystem() {
        system_ = nullptr;
        voice_ = kNoVoice;
    }

    AudioSystem* system_ = nullptr;  // not owned; the system outlives every object of its engine
    VoiceId voice_ = kNoVoice;
    AudioClipPtr appliedClip_;
    VoiceSettings appliedSettings_;
    bool settingsApplied_ = false;
    Vector3 lastPosition_{0.0f};
    Vector3 velocity_{0.0f};
    bool hasPose_ = false;
    // Set by every call that may start sound and cleared once the voice is found silent: a silent voice (a
    // vehicle's brake, reverse and drift loops most of the time) is not synced each frame, so a fleet's frame
    // reads neither its pose nor the backend. The call that starts it again syncs it first.
    bool maySound_ = false;
};

}  // namespace engine

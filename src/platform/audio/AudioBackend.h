// The one contract every audio backend keeps: voices with a clip, settings, pose and transport, one-shots on a
// voice, a listener, and a per-frame update. OpenAL (device or loopback) and headless implement it.
#pragma once

#include "platform/audio/AudioTypes.h"

#include <memory>
#include <string_view>

namespace engine {

// All calls are main-thread only. Unknown voice ids are ignored (queries answer a default VoiceState), so a
// source destroyed mid-frame cannot take the frame down.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // "openal", "openal-loopback" or "headless", for the log and tests.
    virtual std::string_view name() const = 0;

    virtual VoiceId CreateVoice() = 0;
    // Stops the voice and its one-shots and forgets it.
    virtual void DestroyVoice(VoiceId voice) = 0;

    // Replaces the voice's clip; stops it (time back to 0). A null clip leaves the voice silent.
    virtual void SetClip(VoiceId voice, std::shared_ptr<const AudioClip> clip) = 0;
    // Applies at once, also to one-shots playing on the voice (volume, pitch, mute, distances).
    virtual void SetSettings(VoiceId voice, const VoiceSettings& settings) = 0;
    // World-space position (m) and velocity (m/s) of the voice; used when spatialBlend > 0.
    virtual void SetPose(VoiceId voice, const Vector3& position, const Vector3& velocity) = 0;

    // Starts the voice's clip from its beginning (restarts a playing voice).
    virtual void Play(VoiceId voice) = 0;
    // Holds the voice at its current time; one-shots on it keep playing.
    virtual void Pause(VoiceId voice) = 0;
    // Continues a paused voice from where it was paused; no effect otherwise.
    virtual void Resume(VoiceId voice) = 0;
    // Stops the voice's clip and rewinds it; one-shots already playing finish.
    virtual void Stop(VoiceId voice) = 0;
    // Seconds into the clip, wrapped into its length.
    virtual void SetTime(VoiceId voice, float seconds) = 0;

    // Plays `clip` once on the voice's pose and settings with gain volume x volumeScale, overlapping the
    // voice's own clip and other one-shots.
    virtual void PlayOneShot(VoiceId voice, std::shared_ptr<const AudioClip> clip, float volumeScale) = 0;

    virtual VoiceState State(VoiceId voice) const = 0;
    // The transport part of State alone: no clip, settings or one-shots copied (the question asked every frame).
    virtual VoiceTransport Transport(VoiceId voice) const = 0;

    virtual void SetListener(const ListenerPose& pose) = 0;
    virtual ListenerPose listener() const = 0;

    // Once a frame with the real time elapsed (seconds): the headless clock advances by it; OpenAL, which mixes
    // on its own clock, reaps finished one-shots and frees buffers no clip needs any more.
    virtual void Update(float deltaSeconds) = 0;

    // The sound device went away (unplugged, its server stopped) and this backend can play nothing more. Read
    // after Update; the audio system then moves every voice to the headless backend.
    virtual bool deviceLost() const { return false; }
};

// Opens the default sound device. When that fails (a machine without sound), logs one warning and returns the
// headless backend, so the game runs the same, silently.
std::unique_ptr<AudioBackend> CreateAudioBackend();

}  // namespace engine

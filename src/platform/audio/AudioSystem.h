// The engine's audio facility: owns the backend chosen at start-up, the clip library and the queue that brings
// file-request results to the main thread, and each late frame moves every source and the listener.
#pragma once

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClipLibrary.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/core/Subsystem.h"
#include "platform/services/MainThreadQueue.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace engine {

class AudioFileRequest;
class AudioListener;
class AudioSource;

enum class AudioBackendKind {
    Auto,      // the sound device; without one, one warning and headless
    Headless,  // no device: state and clock only (tests, --headless)
    Loopback,  // OpenAL mixing into memory on request (mixing tests); without the extension, headless
};

struct AudioSettings {
    AudioBackendKind backend = AudioBackendKind::Auto;
    // Folders whose sound files become the named clips, first folder winning on equal names.
    std::vector<std::filesystem::path> soundFolders;
    // Loopback output format.
    int loopbackSampleRate = 48000;
    int loopbackChannels = 2;
    // A file request's decode is waited for at the end of the frame that sent it, so the song is there in the
    // next frame on every machine (headless runs, like their scene reads); a window run decodes while the
    // frames go on.
    bool waitForDecodesEachFrame = false;
};

class AudioSystem final : public Subsystem {
public:
    AudioSystem(Engine& engine, const AudioSettings& settings = {});
    ~AudioSystem() override;

    // The running audio system of `engine`, or of the calling thread's current engine; null when none.
    static AudioSystem* Of(const Engine& engine);
    static AudioSystem* Current();

    AudioBackend& backend() { return *backend_; }
    const AudioBackend& backend() const { return *backend_; }
    AudioClipLibrary& clips() { return clips_; }
    // Completions of file requests run here, drained at the start of every frame.
    MainThreadQueue& mainThread() { return mainThread_; }

    // Sends `request` with its completion on this system's queue: it resumes waiting sequences in the frame
    // after the decode finishes. The request must not outlive this system.
    void Send(AudioFileRequest& request);

    // Frees every library clip nothing uses and every backend buffer whose clip is gone. Returns how many
    // library clips were dropped; a dropped clip is decoded again when next asked for by name.
    size_t UnloadUnusedAssets();

    // The player's volumes, each in [0, 1] (clamped; NaN reads 1): master over everything, music and effects
    // over the sources of their group. Sources take the change at the next late frame.
    void SetMixVolumes(float master, float music, float effects);
    // master x the group's volume, and x the paused mix while the world is paused.
    float MixGain(AudioMixGroup group) const;
    // The game's pause: the world's sounds (the Effects group, one-shots included) fall silent where they are
    // and the music plays on kPausedMusicGain quieter. Sources take the change at the next late frame.
    void SetWorldPaused(bool paused) { worldPaused_ = paused; }
    bool isWorldPaused() const { return worldPaused_; }
    // The music's gain under the pause menu (-6 dB).
    static constexpr float kPausedMusicGain = 0.5f;

    // The listener heard through now, or null (then the listener stays where it last was).
    AudioListener* activeListener() const;

    // Runs the file-request completions that arrived since the last frame.
    void OnFrameBegin(float realDt) override;
    // With waitForDecodesEachFrame: waits for the decodes sent in this frame.
    void OnFrameEnd() override;

    // Internal, for AudioFileRequest: a request sent on this system, and the same request going away.
    void TrackDecode(AudioFileRequest& request);
    void ForgetDecode(AudioFileRequest& request);
    // Moves the listener and every source to their objects' poses, applies changed fields, and advances the
    // backend by the frame's real time (sound does not stop when the game's time scale is 0).
    void OnLateFrame(float dt) override;

private:
    // Waits for the tracked decodes (with waitForDecodesEachFrame) and stops tracking them.
    void FinishTrackedDecodes();

    friend class AudioSource;
    friend class AudioListener;

    VoiceId AddSource(AudioSource& source);
    void RemoveSource(AudioSource& source);
    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);
    void UpdateListener(float dt);
    void WarnOfExtraListeners();
    // The device went away: every voice moves to a headless backend with its clip, settings, pose and time.
    void ContinueWithoutDevice();

    std::unique_ptr<AudioBackend> backend_;
    AudioClipLibrary clips_;
    MainThreadQueue mainThread_;
    std::vector<AudioSource*> sources_;          // registered between a source's first voice and its destruction
    std::vector<Ref<AudioListener>> listeners_;  // live listeners, most recently switched on last
    bool warnedListeners_ = false;
    Vector3 lastListenerPosition_{0.0f};
    bool hasListenerPose_ = false;
    float masterVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    bool worldPaused_ = false;
    bool waitForDecodes_ = false;
    std::vector<AudioFileRequest*> decoding_;  // sent and not yet waited for; each removes itself when destroyed
};

}  // namespace engine

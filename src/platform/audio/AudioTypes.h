// Plain data shared by the audio backends and components: voice settings, voice state, listener pose.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/math/Types.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

// A voice is one playing channel of a backend; an audio source owns one.
using VoiceId = std::uint32_t;
inline constexpr VoiceId kNoVoice = 0;

// How gain falls with distance for a positional voice.
enum class RolloffMode {
    Logarithmic,  // inverse distance, clamped: minDistance / distance between minDistance and maxDistance
    Linear,       // 1 at minDistance down to 0 at maxDistance
};

// What the game asks of a voice. Values are stored as given; backends clamp when they apply them.
struct VoiceSettings {
    float volume = 1.0f;  // linear gain; heard up to kMaxGain (AudioMath.h)
    float pitch = 1.0f;   // playback rate factor; applied within [kMinPitch, kMaxPitch]
    bool loop = false;
    bool mute = false;          // silent but still playing and advancing
    float spatialBlend = 0.0f;  // 0 = plain stereo at the listener, 1 = fully positional
    float minDistance = 5.0f;   // metres; full gain up to here
    float maxDistance = 80.0f;  // metres; attenuation stops here
    RolloffMode rolloff = RolloffMode::Logarithmic;

    bool operator==(const VoiceSettings&) const = default;
};

// A one-shot playing on a voice: the voice's pose and settings, its own clip and volume scale.
struct OneShotState {
    std::shared_ptr<const AudioClip> clip;
    float volumeScale = 1.0f;
    float time = 0.0f;  // seconds into the clip
};

// What a voice is doing, as tests and the game read it back.
// Where a voice's own clip stands: what a source asks in every frame, without copying the rest of VoiceState.
struct VoiceTransport {
    bool isPlaying = false;        // audible now (false while paused)
    bool isPaused = false;         // started, then paused
    float time = 0.0f;             // seconds into the voice's clip
    bool oneShotsPlaying = false;  // one-shots started on the voice are still sounding
};

struct VoiceState {
    bool isPlaying = false;  // the voice's own clip is audible now (false while paused; one-shots listed apart)
    bool isPaused = false;   // started, then paused: Resume continues from `time`
    float time = 0.0f;       // seconds into the voice's clip
    std::shared_ptr<const AudioClip> clip;
    VoiceSettings settings;
    std::vector<OneShotState> oneShots;
};

// The listener in world space: x right, y up, z forward (metres, m/s).
struct ListenerPose {
    Vector3 position{0.0f};
    Quaternion rotation = kQuaternionIdentity;
    Vector3 velocity{0.0f};
};

}  // namespace engine

// Limits and distance laws applied by every audio backend, so headless and OpenAL agree on what is heard.
#pragma once

#include "platform/audio/AudioTypes.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {

// Loudest gain a voice can reach; game volumes of 2 (an engine at full throttle) and one-shot scales of 1.5
// are heard as louder, not clipped to 1.
inline constexpr float kMaxGain = 4.0f;
// Pitch stays positive (no reverse playback) and bounded so a runaway curve cannot stall or shriek.
inline constexpr float kMinPitch = 0.01f;
inline constexpr float kMaxPitch = 8.0f;

inline float ClampPitch(float pitch) {
    if (!std::isfinite(pitch)) return 1.0f;
    return std::clamp(pitch, kMinPitch, kMaxPitch);
}

inline float ClampGain(float gain) {
    if (!std::isfinite(gain) || gain <= 0.0f) return 0.0f;
    return std::min(gain, kMaxGain);
}

// Gain of the voice itself, before distance: volume (x one-shot scale), mute, cap.
inline float VoiceGain(const VoiceSettings& settings, float volumeScale = 1.0f) {
    return settings.mute ? 0.0f : ClampGain(settings.volume * volumeScale);
}

// Usable distances: minDistance > 0, maxDistance >= minDistance.
inline float SafeMinDistance(const VoiceSettings& settings) {
    return std::isfinite(settings.minDistance) ? std::max(settings.minDistance, 0.01f) : 5.0f;
}
inline float SafeMaxDistance(const VoiceSettings& settings) {
    const float maxDistance = std::isfinite(settings.maxDistance) ? settings.maxDistance : 80.0f;
    return std::max(maxDistance, SafeMinDistance(settings));
}

// Distance factor in [0, 1] at `distance` metres, the law OpenAL applies with the clamped distance models
// (roll-off factor 1).
inline float DistanceGain(const VoiceSettings& settings, float distance) {
    const float minDistance = SafeMinDistance(settings);
    const float maxDistance = SafeMaxDistance(settings);
    const float d = std::clamp(std::isfinite(distance) ? distance : maxDistance, minDistance, maxDistance);
    if (settings.rolloff == RolloffMode::Linear) {
        if (maxDistance <= minDistance) return 1.0f;
        return 1.0f - (d - minDistance) / (maxDistance - minDistance);
    }
    return minDistance / d;
}

// Faster than any vehicle: a pose change this quick is a teleport and gets no Doppler shift.
inline constexpr float kMaxTrackedSpeed = 150.0f;

// Velocity (m/s) from two positions `dt` game seconds apart; zero for a paused frame or a teleport.
inline Vector3 EstimateVelocity(const Vector3& from, const Vector3& to, float dt) {
    if (!(dt > 0.0f)) return Vector3{0.0f};
    const Vector3 velocity = (to - from) / dt;
    const float speed = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z);
    return std::isfinite(speed) && speed <= kMaxTrackedSpeed ? velocity : Vector3{0.0f};
}

inline float ClampBlend(float blend) { return std::isfinite(blend) ? std::clamp(blend, 0.0f, 1.0f) : 0.0f; }

}  // namespace engine::audio

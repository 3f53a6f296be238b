// The audio backend without a device: voice state on the game clock.
#include "platform/audio/HeadlessBackend.h"

#include "platform/audio/AudioMath.h"

#include <cmath>

namespace engine {
namespace {

// As OpenAL's backend starts a loop or continues a paused voice: at the quietest frame of the next 10 ms.
float QuietTime(const AudioClip& clip, float from) {
    // Works in frames and back to seconds: at 48000 Hz a start of 0.5 s is frame 24000, and the
    // search window is 480 frames. The products are done in double so that frame numbers deep into
    // a long clip are not rounded to float precision first.
    const double rate = clip.sampleRate();
    const auto frame = static_cast<std::int64_t>(static_cast<double>(from) * rate);
    const auto quiet = clip.QuietFrameNear(frame, static_cast<std::int64_t>(0.01 * rate));
    return static_cast<float>(static_cast<double>(quiet) / rate);
}

}  // namespace

VoiceId HeadlessBackend::CreateVoice() {
    // Ids count up and are not handed out again, so an id kept after DestroyVoice finds nothing
    // instead of another voice.
    const VoiceId id = nextVoice_++;
    voices_.emplace(id, Voice{});
    return id;
}

void HeadlessBackend::DestroyVoice(VoiceId voice) { voices_.erase(voice); }

// Null for an unknown id; the callers then do nothing or return a default. The pointer stays good
// while other voices come and go, because an unordered_map does not move its elements, but not
// past the erase of this voice.
HeadlessBackend::Voice* HeadlessBackend::Find(VoiceId voice) {
    const auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

const HeadlessBackend::Voice* HeadlessBackend::Find(VoiceId voice) const {
    const auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

void HeadlessBackend::SetClip(VoiceId voice, std::shared_ptr<const AudioClip> clip) {
    if (Voice* v = Find(voice)) {
        v->clip = std::move(clip);
        // Clearing the flags here keeps the rule Advance depends on: a voice marked as playing has
        // a clip with frames in it. One-shots hold their own clips and carry on.
        v->isPlaying = false;
        v->isPaused = false;
        v->time = 0.0f;
    }
}

void HeadlessBackend::SetSettings(VoiceId voice, const VoiceSettings& settings) {
    if (Voice* v = Find(voice)) v->settings = settings;
}

void HeadlessBackend::SetPose(VoiceId voice, const Vector3& position, const Vector3& velocity) {
    if (Voice* v = Find(voice)) {
        v->position = position;
        v->velocity = velocity;
    }
}

void HeadlessBackend::Play(VoiceId voice) {
    Voice* v = Find(voice);
    // An empty clip is refused because Advance takes the time modulo the clip's length, which must
    // not be zero.
    if (!v || !v->clip || v->clip->frameCount() == 0) return;
    v->isPlaying = true;
    v->isPaused = false;
    v->time = v->settings.loop ? QuietTime(*v->clip, 0.0f) : 0.0f;
}

void HeadlessBackend::Pause(VoiceId voice) {
    // isPlaying stays true under a pause; State and Transport combine the two flags, so a paused
    // voice is reported as paused and not as playing.
    if (Voice* v = Find(voice); v && v->isPlaying) v->isPaused = true;
}

void HeadlessBackend::Resume(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v || !v->isPlaying || !v->isPaused) return;
    v->isPaused = false;
    v->time = QuietTime(*v->clip, v->time);
}

void HeadlessBackend::Stop(VoiceId voice) {
    if (Voice* v = Find(voice)) {
        v->isPlaying = false;
        v->isPaused = false;
        v->time = 0.0f;
    }
}

void HeadlessBackend::SetTime(VoiceId voice, float seconds) {
    Voice* v = Find(voice);
    if (!v || !v->clip || !std::isfinite(seconds)) return;
    const float length = v->clip->length();
    // Past the end wraps and below zero becomes the start: with a 2 s clip, 5 s gives 1 s and -3 s
    // gives 0.
    v->time = length > 0.0f ? std::fmod(std::max(seconds, 0.0f), length) : 0.0f;
}

void HeadlessBackend::PlayOneShot(VoiceId voice, std::shared_ptr<const AudioClip> clip, float volumeScale) {
    Voice* v = Find(voice);
    if (!v || !clip || clip->frameCount() == 0) return;
    v->oneShots.push_back(OneShotState{std::move(clip), volumeScale, 0.0f});
}

VoiceState HeadlessBackend::State(VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v) return {};
    return VoiceState{
        v->isPlaying && !v->isPaused, v->isPlaying && v->isPaused, v->time, v->clip, v->settings, v->oneShots};
}

VoiceTransport HeadlessBackend::Transport(VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v) return {};
    return VoiceTransport{v->isPlaying && !v->isPaused, v->isPlaying && v->isPaused, v->time, !v->oneShots.empty()};
}

Vector3 HeadlessBackend::VoicePosition(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->position : Vector3{0.0f};
}

Vector3 HeadlessBackend::VoiceVelocity(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->velocity : Vector3{0.0f};
}

void HeadlessBackend::Update(float deltaSeconds) {
    if (!std::isfinite(deltaSeconds) || deltaSeconds <= 0.0f) return;
    for (auto& [id, voice] : voices_) Advance(voice, deltaSeconds);
}

void HeadlessBackend::Advance(Voice& voice, float deltaSeconds) {
    const float step = deltaSeconds * audio::ClampPitch(voice.settings.pitch);
    if (voice.isPlaying && !voice.isPaused) {
        const float length = voice.clip->length();
        voice.time += step;
        if (voice.settings.loop) {
            // The modulo copes with a step longer than the whole clip. With a 1 s clip at 0.9 s, a
            // frame of 0.1 s at pitch 2 steps 0.2 s and lands at 0.1 s; without looping the same
            // step stops the voice and resets its time to 0.
            voice.time = std::fmod(voice.time, length);
        } else if (voice.time >= length) {
            voice.isPlaying = false;
            voice.time = 0.0f;
        }
    }
    // Outside the playing check on purpose of order: one-shots run on at the voice's current pitch
    // while its main clip is paused or stopped.
    std::erase_if(voice.oneShots, [step](OneShotState& shot) {
        shot.time += step;
        return shot.time >= shot.clip->length();
    });
}

}  // namespace engine

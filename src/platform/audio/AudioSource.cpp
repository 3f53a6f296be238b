// A sound emitter on a scene object.
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioMath.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"

namespace engine {
namespace {

// One warning per game when sources are used in an engine that runs no audio system.
const ProcessValue<bool> warnedNoAudioSystem{false};

}  // namespace

// Turns the component's fields and calls into commands to one backend voice, created at first need
// and released in OnDestroy. Calls that start sound raise maySound_ and run Sync with dt 0, so the
// voice has the current clip, settings and pose before it sounds. The audio system then runs Sync
// in each late frame, which clears maySound_ once the voice is silent. Queries read the voice back
// and create none.
ENGINE_REGISTER_AS(AudioSource, "AudioSource")

void AudioSource::Reflect(TypeBuilder<AudioSource>& type) {
    type.Field("clip", &AudioSource::clip)
        .Field("loop", &AudioSource::loop)
        .Field("pitch", &AudioSource::pitch)
        .Field("volume", &AudioSource::volume)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance)
        .Field("rolloffMode", &AudioSource::rolloffMode)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("mute", &AudioSource::mute)
        .Field("mixGroup", &AudioSource::mixGroup)
        .Method("Play", &AudioSource::Play)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause)
        .Method("Stop", &AudioSource::Stop);
}

VoiceSettings AudioSource::settings() const {
    // The mix is folded into volume, so a mix change reaches the voice as changed settings: volume
    // 0.8 in Music with master 1 and music 0.5 gives 0.4, or 0.2 while the world is paused.
    const float gain = system_ ? system_->MixGain(mixGroup) : 1.0f;
    return VoiceSettings{volume * gain, pitch, loop, mute, spatialBlend, minDistance, maxDistance, rolloffMode};
}

bool AudioSource::EnsureVoice() {
    if (voice_ != kNoVoice) return true;
    // A failed lookup is not remembered, so a source used before the audio system exists gets its
    // voice at a later call.
    if (!system_) system_ = AudioSystem::Of(engine());
    if (!system_) {
        if (!*warnedNoAudioSystem) {
            warnedNoAudioSystem.Set(true);
            log::Warning("Audio source on '{0}' has no audio system to play through; sources stay silent",
                         gameObject().name());
        }
        return false;
    }
    voice_ = system_->AddSource(*this);
    return true;
}

void AudioSource::Sync(float dt) {
    if (dt > 0.0f && !maySound_) {
        hasPose_ = false;  // the pose it had when it fell silent says nothing of its velocity when it next sounds
        return;
    }
    if (!EnsureVoice()) return;
    AudioBackend& backend = system_->backend();
    if (clip != appliedClip_) {
        backend.SetClip(voice_, clip);
        appliedClip_ = clip;
    }
    const VoiceSettings wanted = settings();
    // The flag forces the first send, since settings equal to the defaults in appliedSettings_
    // would otherwise not be sent.
    if (!settingsApplied_ || wanted != appliedSettings_) {
        backend.SetSettings(voice_, wanted);
        appliedSettings_ = wanted;
        settingsApplied_ = true;
    }
    const Vector3 position = transform().position();
    if (!hasPose_ || position != lastPosition_ || dt > 0.0f) {
        // Velocity needs elapsed time: 0.5 m in 0.02 s gives 25 m/s, while 10 m in 0.02 s gives
        // 500, over the limit of 150, and so zero.
        if (dt > 0.0f || !hasPose_) {
            velocity_ = hasPose_ ? audio::EstimateVelocity(lastPosition_, position, dt) : Vector3{0.0f};
        }
        backend.SetPose(voice_, position, velocity_);
        lastPosition_ = position;
        hasPose_ = true;
    }
    if (dt > 0.0f) {
        const VoiceTransport transport = backend.Transport(voice_);
        // One-shots count here, so a voice whose own clip has ended still follows the object; a
        // paused voice without them counts as silent.
        maySound_ = transport.isPlaying || transport.oneShotsPlaying;
    }
}

void AudioSource::Play() {
    if (!EnsureVoice()) return;
    maySound_ = true;
    // Syncing comes before the pause test: a newly assigned clip stops the voice, so it is started
    // below instead of resumed.
    Sync(0.0f);
    AudioBackend& backend = system_->backend();
    if (backend.Transport(voice_).isPaused) {
        backend.Resume(voice_);
    } else {
        backend.Play(voice_);
    }
}

void AudioSource::Pause() {
    // A set voice_ implies a set system_, as DetachFromSystem clears both, so testing voice_ is
    // enough.
    if (voice_ != kNoVoice) system_->backend().Pause(voice_);
}

void AudioSource::UnPause() {
    if (!EnsureVoice()) return;
    maySound_ = true;
    Sync(0.0f);
    system_->backend().Resume(voice_);
}

void AudioSource::Stop() {
    if (voice_ != kNoVoice) system_->backend().Stop(voice_);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!oneShot || !EnsureVoice()) return;
    maySound_ = true;
    Sync(0.0f);
    system_->backend().PlayOneShot(voice_, oneShot, volumeScale);
}

VoiceState AudioSource::state() const {
    if (voice_ == kNoVoice) return VoiceState{false, false, 0.0f, nullptr, settings(), {}};
    return system_->backend().State(voice_);
}

// Asked every frame by the vehicles' sound systems: the transport alone, so nothing is copied.
bool AudioSource::isPlaying() const { return voice_ != kNoVoice && system_->backend().Transport(voice_).isPlaying; }

bool AudioSource::isPaused() const { return voice_ != kNoVoice && system_->backend().Transport(voice_).isPaused; }

float AudioSource::time() const { return voice_ != kNoVoice ? system_->backend().Transport(voice_).time : 0.0f; }

void AudioSource::SetTime(float seconds) {
    if (!EnsureVoice()) return;
    Sync(0.0f);
    system_->backend().SetTime(voice_, seconds);
}

void AudioSource::Awake() { EnsureVoice(); }

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    // RemoveSource reads voice_ to destroy the voice, so the id is cleared only afterwards.
    if (voice_ != kNoVoice && system_) system_->RemoveSource(*this);
    voice_ = kNoVoice;
}

}  // namespace engine

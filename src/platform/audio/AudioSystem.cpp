// The engine's audio facility.
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioClipFieldTraits.h"
#include "platform/audio/AudioFileRequest.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMath.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/HeadlessBackend.h"
#include "platform/audio/OpenALBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace engine {
namespace {

std::unique_ptr<AudioBackend> MakeBackend(const AudioSettings& settings) {
    switch (settings.backend) {
        case AudioBackendKind::Headless:
            return std::make_unique<HeadlessBackend>();
        case AudioBackendKind::Loopback:
            if (auto loopback = OpenALBackend::CreateLoopback(settings.loopbackSampleRate, settings.loopbackChannels)) {
                return loopback;
            }
            log::Warning("Audio runs headless: the loopback device is not available");
            return std::make_unique<HeadlessBackend>();
        case AudioBackendKind::Auto:
            break;
    }
    return CreateAudioBackend();
}

}  // namespace

AudioClipPtr ResolveClipName(std::string_view name, std::string& error) {
    AudioSystem* system = AudioSystem::Current();
    if (!system) {
        error = fmt::format("a sound clip name, but no audio system is running to find '{0}'", name);
        return nullptr;
    }
    if (!system->clips().Contains(name)) {
        error = fmt::format("the name of a sound clip ('{0}' is not in the sound library)", name);
        return nullptr;
    }
    AudioClipPtr clip = system->clips().Find(name);
    if (!clip) error = fmt::format("a sound clip that decodes ('{0}' failed to load)", name);
    return clip;
}

AudioSystem::AudioSystem(Engine& engine, const AudioSettings& settings)
    : Subsystem(engine), waitForDecodes_(settings.waitForDecodesEachFrame) {
    backend_ = MakeBackend(settings);
    log::Info("Audio backend: {0}", backend_->name());
    for (const auto& folder : settings.soundFolders) clips_.AddFolder(folder);
    // Listeners switched on before the system existed are heard too.
    for (AudioListener* listener : engine.FindObjectsOfType<AudioListener>()) {
        if (listener->isActiveAndEnabled()) AddListener(*listener);
    }
}

AudioSystem::~AudioSystem() {
    // Objects normally go first; any source still registered must not reach back into a dead system.
    for (AudioSource* source : sources_) source->DetachFromSystem();
    for (AudioFileRequest* request : decoding_) request->system_ = nullptr;
}

AudioSystem* AudioSystem::Of(const Engine& engine) { return engine.GetSubsystem<AudioSystem>(); }

AudioSystem* AudioSystem::Current() {
    Engine* engine = Engine::Current();
    return engine ? Of(*engine) : nullptr;
}

void AudioSystem::Send(AudioFileRequest& request) { request.Send(mainThread_); }

size_t AudioSystem::UnloadUnusedAssets() {
    const size_t dropped = clips_.UnloadUnused();
    // The backend frees buffers of clips that are gone at its update; do it now so memory drops at once.
    backend_->Update(0.0f);
    return dropped;
}

VoiceId AudioSystem::AddSource(AudioSource& source) {
    sources_.push_back(&source);
    return backend_->CreateVoice();
}

void AudioSystem::RemoveSource(AudioSource& source) {
    std::erase(sources_, &source);
    backend_->DestroyVoice(source.voice_);
}

void AudioSystem::AddListener(AudioListener& listener) {
    RemoveListener(listener);
    listeners_.emplace_back(listener);
}

// Cameras hand over the listener inside one call (the new one on, then the old one off), so two listeners are
// only a problem when they are still both live once the frame's logic is done.
void AudioSystem::WarnOfExtraListeners() {
    size_t live = 0;
    for (const Ref<AudioListener>& ref : listeners_) {
        if (ref && ref->isActiveAndEnabled()) ++live;
    }
    if (live > 1 && !warnedListeners_) {
        warnedListeners_ = true;
        AudioListener* heard = activeListener();
        log::Warning("{0} audio listeners are live; hearing through the one on '{1}'", live,
                     heard ? heard->name() : std::string());
    }
}

void AudioSystem::RemoveListener(AudioListener& listener) {
    std::erase_if(listeners_, [&](const Ref<AudioListener>& ref) { return !ref || ref.get() == &listener; });
}

AudioListener* AudioSystem::activeListener() const {
    for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
        if (AudioListener* listener = it->get(); listener && listener->isActiveAndEnabled()) return listener;
    }
    return nullptr;
}

// With waitForDecodesEachFrame a decode sent between two frames (by code outside the frame, as a test does) is
// waited for here, before the results are handed over, so it is there in this frame however fast the machine;
// one sent inside a frame is waited for at that frame's end. Either way the frame that sees it never depends on
// the decoder's speed.
void AudioSystem::OnFrameBegin(float /*realDt*/) {
    if (waitForDecodes_) FinishTrackedDecodes();
    mainThread_.Drain();
}

void AudioSystem::OnFrameEnd() { FinishTrackedDecodes(); }

void AudioSystem::FinishTrackedDecodes() {
    for (AudioFileRequest* request : decoding_) {
        if (waitForDecodes_) request->WaitForDecode();
        request->system_ = nullptr;  // no longer tracked: its destruction need not tell us
    }
    decoding_.clear();
}

void AudioSystem::TrackDecode(AudioFileRequest& request) { decoding_.push_back(&request); }

void AudioSystem::ForgetDecode(AudioFileRequest& request) { std::erase(decoding_, &request); }

void AudioSystem::OnLateFrame(float dt) {
    WarnOfExtraListeners();
    UpdateListener(dt);
    for (AudioSource* source : sources_) source->Sync(dt);
    // Sound plays in real time, as a device does: a game paused by time scale 0 still hears its music.
    backend_->Update(engine().time().unscaledDeltaTime);
    if (backend_->deviceLost()) ContinueWithoutDevice();
}

// What was playing goes on playing, silently, on the same clock: the game sees no difference but the sound.
void AudioSystem::ContinueWithoutDevice() {
    log::Warning("Sound device '{0}' lost: the game goes on without sound", backend_->name());
    auto headless = std::make_unique<HeadlessBackend>();
    headless->SetListener(backend_->listener());
    for (AudioSource* source : sources_) {
        if (source->voice_ == kNoVoice) continue;
        const VoiceState state = backend_->State(source->voice_);
        const VoiceId voice = headless->CreateVoice();
        headless->SetClip(voice, state.clip);
        headless->SetSettings(voice, state.settings);
        headless->SetPose(voice, source->lastPosition_, source->velocity_);
        if (state.isPlaying || state.isPaused) {
            headless->Play(voice);
            headless->SetTime(voice, state.time);
            if (state.isPaused) headless->Pause(voice);
        }
        source->voice_ = voice;
    }
    backend_ = std::move(headless);
}

void AudioSystem::UpdateListener(float dt) {
    AudioListener* listener = activeListener();
    if (!listener) {
        hasListenerPose_ = false;
        return;
    }
    ListenerPose pose;
    pose.position = listener->transform().position();
    pose.rotation = listener->transform().rotation();
    pose.velocity =
        hasListenerPose_ ? audio::EstimateVelocity(lastListenerPosition_, pose.position, dt) : Vector3{0.0f};
    lastListenerPosition_ = pose.position;
    hasListenerPose_ = true;
    backend_->SetListener(pose);
}

namespace {
float Volume(float value) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 1.0f; }
}  // namespace

void AudioSystem::SetMixVolumes(float master, float music, float effects) {
    masterVolume_ = Volume(master);
    musicVolume_ = Volume(music);
    effectsVolume_ = Volume(effects);
}

float AudioSystem::MixGain(AudioMixGroup group) const {
    if (group == AudioMixGroup::Music) return masterVolume_ * musicVolume_ * (worldPaused_ ? kPausedMusicGain : 1.0f);
    return worldPaused_ ? 0.0f : masterVolume_ * effectsVolume_;
}

}  // namespace engine

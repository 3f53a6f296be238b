// The audio backend on OpenAL Soft, for the sound device and for the loopback device tests render through.
#define AL_ALEXT_PROTOTYPES
#include "platform/audio/OpenALBackend.h"

#include "platform/audio/AudioMath.h"
#include "platform/core/Log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <SDL.h>
#include <glm/gtx/norm.hpp>

#include <cmath>

namespace engine {
namespace {

// Blends this close to 0 or 1 take the exact 2D or 3D path.
constexpr float kBlendEpsilon = 0.001f;

// OpenAL pans a mono voice at the listener to the centre, 4.5 dB under the same sound as a stereo clip: a mono
// song, step or click played there is raised by this much, so every clip is heard at the level it was made.
constexpr float kMonoAtListener = 1.6788f;

// A loop or a continued voice starts at the quietest frame of this window.
constexpr float kQuietSearchSeconds = 0.01f;
// The desktop mix: 48 kHz stereo float, in blocks of about 10 ms.
constexpr int kOutputRate = 48000;
// 512 frames at 48 kHz last 10.7 ms.
constexpr Uint16 kOutputBlock = 512;

// Game axes (z forward) to OpenAL axes (-z forward).
void SetVector(ALuint source, ALenum parameter, const Vector3& v) { alSource3f(source, parameter, v.x, v.y, -v.z); }

}  // namespace

void OpenALBackend::DeviceCloser::operator()(ALCdevice* device) const { alcCloseDevice(device); }

void OpenALBackend::ContextDestroyer::operator()(ALCcontext* context) const {
    // A context has to be released before it is destroyed. The check leaves another backend's
    // context current if that is the one in use.
    if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
}

// SDL's audio thread asks for blocks; OpenAL mixes them on that thread (its loopback render is meant to be
// called from an audio callback) and the limiter keeps them under -1 dBFS.
struct OpenALBackend::SdlOutput {
    // Zero means no device was opened, which the destructor checks.
    SDL_AudioDeviceID device = 0;
    ALCdevice* mixer = nullptr;  // not owned: the backend's loopback device
    int channels = 2;
    MasterLimiter limiter{kOutputRate};

    // Runs on SDL's audio thread, with this object as the user data, so the object must stay at
    // one address and outlive the device. The mixer and channel count have to be set before the
    // device is unpaused.
    static void Render(void* self, Uint8* stream, int bytes) {
        auto* output = static_cast<SdlOutput*>(self);
        // SDL gives the size in bytes for all channels together: 4096 bytes of stereo float are
        // 512 frames.
        const int frames = bytes / static_cast<int>(sizeof(float)) / output->channels;
        auto* samples = reinterpret_cast<float*>(stream);
        alcRenderSamplesSOFT(output->mixer, samples, frames);
        output->limiter.Process(samples, static_cast<size_t>(frames), output->channels);
    }
    ~SdlOutput() {
        // Closing the device comes first, as it ends the callback that uses this object. The quit
        // then balances the SDL_InitSubSystem in OpenSdlOutput, which is why an SdlOutput is
        // created only after that call has succeeded.
        if (device != 0) SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

// Returns null when a step fails, and OpenDevice then falls back to a plain OpenAL device. From
// the moment the SdlOutput exists, its destructor undoes the SDL setup on each early return.
std::unique_ptr<OpenALBackend> OpenALBackend::OpenSdlOutput() {
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
        log::Info("Sound plays without the output limiter: OpenAL has no loopback device");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::Info("Sound plays without the output limiter: SDL audio is not available ({0})", SDL_GetError());
        return nullptr;
    }
    auto output = std::make_unique<SdlOutput>();
    SDL_AudioSpec want{};
    want.freq = kOutputRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kOutputBlock;
    want.callback = &SdlOutput::Render;
    want.userdata = output.get();
    SDL_AudioSpec have{};
    // With no changes allowed, SDL converts to the hardware's format itself and the callback gets
    // the format asked for. The device opens paused, so Render does not run before the mixer is
    // filled in below.
    output->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (output->device == 0) {
        log::Info("Sound plays without the output limiter: no SDL audio device ({0})", SDL_GetError());
        return nullptr;
    }
    auto backend = CreateLoopback(have.freq, have.channels);
    if (!backend) return nullptr;
    output->mixer = backend->device_.get();
    output->channels = have.channels;
    output->limiter = MasterLimiter(have.freq);
    // The id is copied because output is empty after the move. The object itself stays where it is
    // on the heap, so the user data pointer given to SDL remains valid.
    const SDL_AudioDeviceID device = output->device;
    backend->isLoopback_ = false;  // mixed by the device's clock, not on request
    backend->sdlOutput_ = std::move(output);
    // Must come last: from here on the audio thread calls Render, which reads the mixer, the
    // channel count and the limiter.
    SDL_PauseAudioDevice(device, 0);
    return backend;
}

std::unique_ptr<OpenALBackend> OpenALBackend::OpenDevice() {
    // The limited output is preferred; the plain device below is mixed by OpenAL itself, and its
    // sound does not pass through a MasterLimiter here.
    if (auto limited = OpenSdlOutput()) return limited;
    DeviceHandle device(alcOpenDevice(nullptr));
    if (!device) return nullptr;
    ContextHandle context(alcCreateContext(device.get(), nullptr));
    if (!context) {
        log::Warning("The sound device opened but refused an audio context");
        return nullptr;
    }
    return std::unique_ptr<OpenALBackend>(new OpenALBackend(std::move(device), std::move(context), false, 2));
}

std::unique_ptr<OpenALBackend> OpenALBackend::CreateLoopback(int sampleRate, int channels) {
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
        log::Warning("OpenAL has no loopback device (ALC_SOFT_loopback missing)");
        return nullptr;
    }
    if (channels != 1 && channels != 2) {
        log::Warning("A loopback device renders 1 or 2 channels, not {0}", channels);
        return nullptr;
    }
    DeviceHandle device(alcLoopbackOpenDeviceSOFT(nullptr));
    const ALCenum layout = channels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT;
    // The device is tested before the format query, which needs an open device. Asking first gives
    // a clear log line, where an unsupported format would otherwise show up as a refused context.
    if (!device || alcIsRenderFormatSupportedSOFT(device.get(), sampleRate, layout, ALC_FLOAT_SOFT) != ALC_TRUE) {
        log::Warning("The loopback device cannot render {0} Hz with {1} float channels", sampleRate, channels);
        return nullptr;
    }
    // HRTF off: the loopback output must be plain panning so distance gains can be measured.
    const ALCint attributes[] = {ALC_FREQUENCY,
                                 sampleRate,
                                 ALC_FORMAT_CHANNELS_SOFT,
                                 layout,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 0};
    ContextHandle context(alcCreateContext(device.get(), attributes));
    if (!context) {
        log::Warning("The loopback device refused an audio context");
        return nullptr;
    }
    return std::unique_ptr<OpenALBackend>(new OpenALBackend(std::move(device), std::move(context), true, channels));
}

OpenALBackend::OpenALBackend(DeviceHandle device, ContextHandle context, bool isLoopback, int channels)
    : device_(std::move(device)), context_(std::move(context)), isLoopback_(isLoopback), outputChannels_(channels) {
    ConfigureContext();
}

OpenALBackend::~OpenALBackend() {
    // The SDL device goes first: its callback renders from the loopback device on another thread
    // and must have ended before the sources, the buffers and the context are torn down.
    sdlOutput_.reset();
    MakeCurrent();
    // In each case the source is deleted before its buffer, because OpenAL refuses to delete a
    // buffer that is still attached to a source. For the same reason the shared clip buffers go
    // last, after the voices and their one-shots.
    for (const Tail& tail : tails_) {
        alDeleteSources(1, &tail.source);
        alDeleteBuffers(1, &tail.buffer);
    }
    for (auto& [id, voice] : voices_) {
        for (const OneShot& shot : voice.oneShots) alDeleteSources(1, &shot.source);
        if (voice.source != 0) alDeleteSources(1, &voice.source);
    }
    for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer.buffer);
}

void OpenALBackend::ConfigureContext() {
    MakeCurrent();
    // Extensions are asked for once, with the context current, and the answers steer BufferFor and
    // Apply.
    hasSourceDistanceModel_ = alIsExtensionPresent("AL_EXT_source_distance_model") == AL_TRUE;
    hasSpatialize_ = alIsExtensionPresent("AL_SOFT_source_spatialize") == AL_TRUE;
    hasFloat32_ = alIsExtensionPresent("AL_EXT_float32") == AL_TRUE;
    // This model holds for the whole context. Where sources can have their own model, Apply picks
    // one per voice; without that extension a voice with linear rolloff that is fully 3D follows
    // this inverse curve too.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    if (hasSourceDistanceModel_) alEnable(AL_SOURCE_DISTANCE_MODEL);
    // Sends the stored pose to OpenAL with its z axis turned, so both sides agree before the first
    // voice is made.
    SetListener(listener_);
}

void OpenALBackend::MakeCurrent() const {
    // Several backends may live in one process (tests); each call works on its own context.
    if (alcGetCurrentContext() != context_.get()) alcMakeContextCurrent(context_.get());
}

std::vector<float> OpenALBackend::RenderSamples(int frames) {
    // A backend mixed by SDL has isLoopback_ cleared and returns nothing here, so that a caller
    // cannot pull blocks out of the stream the audio thread is rendering.
    if (!isLoopback_ || frames <= 0) return {};
    MakeCurrent();
    std::vector<float> samples(static_cast<size_t>(frames) * static_cast<size_t>(outputChannels_));
    alcRenderSamplesSOFT(device_.get(), samples.data(), frames);
    // The same kind of limiter as on the SDL output, so rendered samples show the ceiling as well.
    // Its gain carries over from one call to the next.
    limiter_.Process(samples.data(), static_cast<size_t>(frames), outputChannels_);
    return samples;
}

// Null for an unknown or destroyed id. The pointer holds until that voice is erased; adding other
// voices does not move it.
OpenALBackend::Voice* OpenALBackend::Find(VoiceId voice) {
    const auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

const OpenALBackend::Voice* OpenALBackend::Find(VoiceId voice) const {
    const auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

unsigned OpenALBackend::NewSource() {
    // Clears an error left by an earlier call, which would otherwise be taken for a failure of
    // alGenSources.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        // Logged once per backend, since a full source pool would otherwise repeat the line for
        // each new sound. Zero is returned as the mark for no source, and callers test for it.
        if (!warnedSourceLimit_) log::Warning("OpenAL ran out of sources; further sounds stay silent");
        warnedSourceLimit_ = true;
        return 0;
    }
    return source;
}

VoiceId OpenALBackend::CreateVoice() {
    MakeCurrent();
    const VoiceId id = nextVoice_++;
    Voice voice;
    // May be 0 when sources have run out. The voice still exists and keeps its clip, settings and
    // pose, but its main clip stays silent.
    voice.source = NewSource();
    voices_.emplace(id, std::move(voice));
    ApplyToAll(voices_.at(id));
    return id;
}

void OpenALBackend::DestroyVoice(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v) return;
    MakeCurrent();
    // The sources go before the voice is erased. Erasing drops the clip references, and a clip's
    // buffer can be deleted by PurgeBuffers only once no source uses it.
    for (const OneShot& shot : v->oneShots) alDeleteSources(1, &shot.source);
    if (v->source != 0) alDeleteSources(1, &v->source);
    voices_.erase(voice);
}

// One OpenAL buffer per clip, shared by the voices and one-shots that play it. The key is the
// clip's address and the entry holds a weak reference, so the cache does not keep a clip alive.
unsigned OpenALBackend::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    if (auto it = buffers_.find(clip.get()); it != buffers_.end()) {
        // The address alone does not prove it is the same clip: a new one may be allocated where a
        // freed one was. An expired reference gives that away, and the stale samples are replaced.
        if (!it->second.clip.expired()) return it->second.buffer;
        alDeleteBuffers(1, &it->second.buffer);  // an old clip freed at the same address
        buffers_.erase(it);
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const int channels = clip->channels();
    const auto frames = static_cast<size_t>(clip->frameCount());
    // 16-bit mono and stereo go up as they are, with no trip through float.
    if (channels <= 2 && clip->format() == SampleFormat::Int16) {
        const auto samples = clip->int16Samples();
        alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples.data(),
                     static_cast<ALsizei>(samples.size_bytes()), clip->sampleRate());
    } else {
        // Float data (and any clip of more than two channels, folded to mono) goes up as 32-bit float, or as
        // 16-bit when the float extension is missing.
        std::vector<float> samples = clip->ToFloat();
        if (channels > 2) {
            std::vector<float> mono(frames);
            for (size_t f = 0; f < frames; ++f) {
                float sum = 0.0f;
                for (int c = 0; c < channels; ++c) sum += samples[f * static_cast<size_t>(channels) + c];
                // The average and not the sum, so the fold cannot get louder than the loudest
                // channel: samples of 0.9, 0.3 and 0.0 become 0.4.
                mono[f] = sum / static_cast<float>(channels);
            }
            samples = std::move(mono);
        }
        const bool stereo = channels == 2;
        if (hasFloat32_) {
            alBufferData(buffer, stereo ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32, samples.data(),
                         static_cast<ALsizei>(samples.size() * sizeof(float)), clip->sampleRate());
        } else {
            std::vector<ALshort> shorts(samples.size());
            for (size_t i = 0; i < samples.size(); ++i) {
                // Clamped before scaling, because a value such as 1.2 would come to 39321 and not
                // fit in 16 bits.
                shorts[i] = static_cast<ALshort>(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f);
            }
            alBufferData(buffer, stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, shorts.data(),
                         static_cast<ALsizei>(shorts.size() * sizeof(ALshort)), clip->sampleRate());
        }
    }
    buffers_.emplace(clip.get(), Buffer{clip, buffer});
    return buffer;
}

// Writes volume, pitch, distance settings and placement to one source. It serves the voice's main
// source, its one-shots and the fade tails, so looping is left to the callers. A source moves
// between the three blend cases as settings change, so each case sets the full group of placement
// values and leaves none over from another.
void OpenALBackend::Apply(unsigned source, const Voice& voice, float volumeScale, const AudioClip* clip) const {
    if (source == 0) return;
    const VoiceSettings& s = voice.settings;
    const float blend = audio::ClampBlend(s.spatialBlend);
    float gain = audio::VoiceGain(s, volumeScale);
    // Clips of more than two channels count as mono here, since BufferFor folds them. A stereo
    // clip is left at its own level.
    if (blend <= kBlendEpsilon && clip && clip->channels() != 2) gain *= kMonoAtListener;

    alSourcef(source, AL_PITCH, audio::ClampPitch(s.pitch));
    alSourcef(source, AL_MIN_GAIN, 0.0f);
    // OpenAL limits a source's gain to this value, which is 1 unless set.
    alSourcef(source, AL_MAX_GAIN, audio::kMaxGain);
    alSourcef(source, AL_REFERENCE_DISTANCE, audio::SafeMinDistance(s));
    alSourcef(source, AL_MAX_DISTANCE, audio::SafeMaxDistance(s));
    if (hasSourceDistanceModel_) {
        alSourcei(source, AL_DISTANCE_MODEL,
                  s.rolloff == RolloffMode::Linear ? AL_LINEAR_DISTANCE_CLAMPED : AL_INVERSE_DISTANCE_CLAMPED);
    }

    // 2D: the source sits on the listener and moves with it, and a rolloff of 0 takes distance out
    // of the gain. Automatic spatialization lets a stereo clip keep its own left and right.
    if (blend <= kBlendEpsilon) {
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        SetVector(source, AL_POSITION, kVector3Zero);
        SetVector(source, AL_VELOCITY, kVector3Zero);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        if (hasSpatialize_) alSourcei(source, AL_SOURCE_SPATIALIZE_SOFT, AL_AUTO_SOFT);
    } else if (blend >= 1.0f - kBlendEpsilon) {
        alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
        SetVector(source, AL_POSITION, voice.position);
        SetVector(source, AL_VELOCITY, voice.velocity);
        alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
        if (hasSpatialize_) alSourcei(source, AL_SOURCE_SPATIALIZE_SOFT, AL_TRUE);
    } else {
        // In between, OpenAL has no setting for a partial blend, so direction and distance gain
        // are worked out here and given to it as a point one unit from the listener, with its own
        // rolloff off.
        const Vector3 offset = voice.position - listener_.position;
        const float distance = glm::length(offset);
        // Undoing the listener's rotation turns the world offset into one seen from the listener,
        // which is what a relative source needs.
        const Vector3 local = glm::inverse(listener_.rotation) * offset;
        // Closer than 0.0001 there is no usable direction to divide out, so straight ahead is
        // taken.
        const Vector3 direction = distance > 1e-4f ? local / distance : kVector3Forward;
        // Pulls the direction towards straight ahead: at blend 0.5 a sound on the right, (1, 0,
        // 0), gives (0.5, 0, 0.5), which is 45 degrees to the right once normalized. A sound
        // exactly behind at 0.5 cancels to zero length, which cannot be normalized, hence the
        // fallback.
        Vector3 pulled = glm::mix(kVector3Forward, direction, blend);
        pulled = glm::length2(pulled) > 1e-8f ? glm::normalize(pulled) : kVector3Forward;
        // Only the blended share fades with distance: at blend 0.5 and a distance gain of 0.2 the
        // factor is 0.5 + 0.5 x 0.2 = 0.6.
        gain *= (1.0f - blend) + blend * audio::DistanceGain(s, distance);
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        SetVector(source, AL_POSITION, pulled);
        SetVector(source, AL_VELOCITY, kVector3Zero);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        if (hasSpatialize_) alSourcei(source, AL_SOURCE_SPATIALIZE_SOFT, AL_TRUE);
    }
    // Set last, since the mono raise and the partial blend both change the gain on the way here.
    alSourcef(source, AL_GAIN, gain);
}

void OpenALBackend::ApplyToAll(const Voice& voice) const {
    Apply(voice.source, voice, 1.0f, voice.clip.get());
    // Looping belongs to the main source alone; a looping one-shot would never reach the stopped
    // state that ReapOneShots waits for.
    if (voice.source != 0) alSourcei(voice.source, AL_LOOPING, voice.settings.loop ? AL_TRUE : AL_FALSE);
    for (const OneShot& shot : voice.oneShots) Apply(shot.source, voice, shot.volumeScale, shot.clip.get());
}

void OpenALBackend::SetClip(VoiceId voice, std::shared_ptr<const AudioClip> clip) {
    Voice* v = Find(voice);
    if (!v) return;
    MakeCurrent();
    if (v->source != 0) {
        // The fade reads the old clip and the playing position, so it must run before the stop and
        // before v->clip is replaced.
        FadeOut(*v);
        // OpenAL does not accept a new buffer on a playing or paused source. Detaching the old one
        // also leaves the source empty when the new clip is null or has no frames.
        alSourceStop(v->source);
        alSourcei(v->source, AL_BUFFER, 0);
        if (clip && clip->frameCount() > 0) alSourcei(v->source, AL_BUFFER, static_cast<ALint>(BufferFor(clip)));
    }
    v->clip = std::move(clip);
    Apply(v->source, *v, 1.0f, v->clip.get());  // a mono clip at the listener is raised (kMonoAtListener)
}

void OpenALBackend::SetSettings(VoiceId voice, const VoiceSettings& settings) {
    Voice* v = Find(voice);
    if (!v) return;
    MakeCurrent();
    v->settings = settings;
    // One-shots are included, so a change of volume, pitch or blend reaches those already
    // sounding.
    ApplyToAll(*v);
}

void OpenALBackend::SetPose(VoiceId voice, const Vector3& position, const Vector3& velocity) {
    Voice* v = Find(voice);
    if (!v) return;
    MakeCurrent();
    v->position = position;
    v->velocity = velocity;
    ApplyToAll(*v);
}

void OpenALBackend::Play(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v || v->source == 0 || !v->clip || v->clip->frameCount() == 0) return;
    MakeCurrent();
    // A restart cuts the sound that is playing, so its tail is made first; after the rewind the
    // position would be gone. A voice that is not playing gets no tail.
    FadeOut(*v);
    alSourceRewind(v->source);
    if (v->settings.loop) StartQuietly(*v, 0);
    alSourcePlay(v->source);
}

void OpenALBackend::Pause(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v || v->source == 0) return;
    MakeCurrent();
    ALint state = AL_STOPPED;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    // Acts on a playing source alone, so a second pause neither fades again nor touches a stopped
    // voice. One-shots have sources of their own and keep playing.
    if (state == AL_PLAYING) {
        FadeOut(*v);
        alSourcePause(v->source);
    }
}

void OpenALBackend::Resume(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v || v->source == 0) return;
    MakeCurrent();
    ALint state = AL_STOPPED;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    // A stopped or never started voice is not set going by Resume. A paused one continues from the
    // quietest frame near where it stopped, so the position can move on slightly.
    if (state == AL_PAUSED) {
        ALint offset = 0;
        alGetSourcei(v->source, AL_SAMPLE_OFFSET, &offset);
        if (v->clip) StartQuietly(*v, offset);
        alSourcePlay(v->source);
    }
}

void OpenALBackend::Stop(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v || v->source == 0) return;
    MakeCurrent();
    FadeOut(*v);
    alSourceRewind(v->source);
}

void OpenALBackend::SetTime(VoiceId voice, float seconds) {
    Voice* v = Find(voice);
    if (!v || v->source == 0 || !v->clip || !std::isfinite(seconds)) return;
    MakeCurrent();
    const float length = v->clip->length();
    // The finite check above keeps NaN out of the modulo. Times past the end wrap and negative
    // ones become 0: in a 2 s clip, 5 s means 1 s.
    alSourcef(v->source, AL_SEC_OFFSET, length > 0.0f ? std::fmod(std::max(seconds, 0.0f), length) : 0.0f);
}

void OpenALBackend::PlayOneShot(VoiceId voice, std::shared_ptr<const AudioClip> clip, float volumeScale) {
    Voice* v = Find(voice);
    if (!v || !clip || clip->frameCount() == 0) return;
    MakeCurrent();
    const unsigned source = NewSource();
    // Without a free source this shot is dropped, not queued for later.
    if (source == 0) return;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(BufferFor(clip)));
    alSourcei(source, AL_LOOPING, AL_FALSE);
    // Taken before the move empties clip. The list entry now owns a reference, which keeps the
    // clip and its cached buffer alive until the shot is reaped.
    const AudioClip* shown = clip.get();
    v->oneShots.push_back(OneShot{source, std::move(clip), volumeScale});
    Apply(source, *v, volumeScale, shown);
    alSourcePlay(source);
}

VoiceState OpenALBackend::State(VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v) return {};
    MakeCurrent();
    VoiceState state;
    state.clip = v->clip;
    state.settings = v->settings;
    if (v->source != 0) {
        ALint sourceState = AL_STOPPED;
        alGetSourcei(v->source, AL_SOURCE_STATE, &sourceState);
        state.isPlaying = sourceState == AL_PLAYING;
        state.isPaused = sourceState == AL_PAUSED;
        alGetSourcef(v->source, AL_SEC_OFFSET, &state.time);
    }
    for (const OneShot& shot : v->oneShots) {
        ALint shotState = AL_STOPPED;
        alGetSourcei(shot.source, AL_SOURCE_STATE, &shotState);
        // A finished shot stays in the list until the next Update, so it is skipped here.
        if (shotState != AL_PLAYING) continue;
        OneShotState entry{shot.clip, shot.volumeScale, 0.0f};
        alGetSourcef(shot.source, AL_SEC_OFFSET, &entry.time);
        state.oneShots.push_back(std::move(entry));
    }
    return state;
}

VoiceTransport OpenALBackend::Transport(VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v) return {};
    VoiceTransport transport;
    // Goes by the list and not by the sources' states, so a shot that has just ended still counts
    // until Update reaps it. In exchange, no shot is queried and no clip or settings are copied,
    // unlike in State.
    transport.oneShotsPlaying = !v->oneShots.empty();
    if (v->source == 0) return transport;
    MakeCurrent();
    ALint sourceState = AL_STOPPED;
    alGetSourcei(v->source, AL_SOURCE_STATE, &sourceState);
    transport.isPlaying = sourceState == AL_PLAYING;
    transport.isPaused = sourceState == AL_PAUSED;
    alGetSourcef(v->source, AL_SEC_OFFSET, &transport.time);
    return transport;
}

void OpenALBackend::SetListener(const ListenerPose& pose) {
    MakeCurrent();
    // Stored before the loop below, because Apply reads listener_ for the partly blended voices.
    listener_ = pose;
    const Vector3 forward = pose.rotation * kVector3Forward;
    const Vector3 up = pose.rotation * kVector3Up;
    alListener3f(AL_POSITION, pose.position.x, pose.position.y, -pose.position.z);
    alListener3f(AL_VELOCITY, pose.velocity.x, pose.velocity.y, -pose.velocity.z);
    const ALfloat orientation[] = {forward.x, forward.y, -forward.z, up.x, up.y, -up.z};
    alListenerfv(AL_ORIENTATION, orientation);
    // Part-blended voices carry a listener-relative direction and gain; they follow the listener here.
    for (const auto& [id, voice] : voices_) {
        const float blend = audio::ClampBlend(voice.settings.spatialBlend);
        // Plain 2D and 3D voices are skipped: OpenAL itself moves them with the listener or pans
        // them against it.
        if (blend > kBlendEpsilon && blend < 1.0f - kBlendEpsilon) ApplyToAll(voice);
    }
}

void OpenALBackend::ReapOneShots(Voice& voice) {
    // Deleting the source while dropping the entry keeps the two in step. Erasing the entry also
    // releases its clip.
    std::erase_if(voice.oneShots, [](const OneShot& shot) {
        ALint state = AL_STOPPED;
        alGetSourcei(shot.source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING || state == AL_PAUSED) return false;
        alDeleteSources(1, &shot.source);
        return true;
    });
}

void OpenALBackend::StartQuietly(const Voice& voice, std::int64_t frame) const {
    if (!voice.clip || voice.source == 0) return;
    const auto within = static_cast<std::int64_t>(kQuietSearchSeconds * static_cast<float>(voice.clip->sampleRate()));
    // The offset is set on a source that is not playing and takes effect at the alSourcePlay that
    // follows in Play and Resume.
    alSourcei(voice.source, AL_SAMPLE_OFFSET, static_cast<ALint>(voice.clip->QuietFrameNear(frame, within)));
}

// Stopping a source mid-wave clicks. This copies the next stretch of the clip, fades it to silence
// and plays it on a source of its own, so the caller can stop, pause or rewind the voice at once.
// It must be called while the voice is still playing, with its old clip in place.
void OpenALBackend::FadeOut(const Voice& voice) {
    if (voice.source == 0 || !voice.clip || voice.clip->frameCount() == 0) return;
    ALint state = AL_STOPPED;
    alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) return;
    ALint offset = 0;
    alGetSourcei(voice.source, AL_SAMPLE_OFFSET, &offset);
    const AudioClip& clip = *voice.clip;
    const int channels = std::min(clip.channels(), 2);
    const std::int64_t frames = clip.frameCount();
    const auto length = static_cast<std::int64_t>(kFadeSeconds * static_cast<float>(clip.sampleRate()));
    std::vector<float> tail;
    tail.reserve(static_cast<size_t>(length * channels));
    for (std::int64_t i = 0; i < length; ++i) {
        std::int64_t frame = offset + i;
        if (frame >= frames) {
            // With 1000 frames and a position of 990, step 15 asks for frame 1005: a loop takes
            // frame 5, while a clip that plays once ends its tail after the 10 frames it has left.
            if (!voice.settings.loop) break;
            frame %= frames;
        }
        // A raised-cosine fade: no corner at either end.
        const float fade = 0.5f + 0.5f * std::cos(3.14159265f * static_cast<float>(i) / static_cast<float>(length));
        for (int c = 0; c < channels; ++c) {
            float sample = 0.0f;
            if (clip.channels() > 2) {  // folded to mono, as the clip's own buffer is
                for (int k = 0; k < clip.channels(); ++k) sample += clip.Sample(frame, k);
                sample /= static_cast<float>(clip.channels());
            } else {
                sample = clip.Sample(frame, c);
            }
            tail.push_back(sample * fade);
        }
    }
    if (tail.empty()) return;
    // The source is asked for before the buffer is made, so running out leaves nothing to free;
    // the sound then just stops without a fade.
    const unsigned source = NewSource();
    if (source == 0) return;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    std::vector<ALshort> shorts(tail.size());
    for (size_t i = 0; i < tail.size(); ++i)
        shorts[i] = static_cast<ALshort>(std::clamp(tail[i], -1.0f, 1.0f) * 32767.0f);
    alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, shorts.data(),
                 static_cast<ALsizei>(shorts.size() * sizeof(ALshort)), clip.sampleRate());
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_LOOPING, AL_FALSE);
    // The tail gets the voice's volume, pitch and place as they are now. It is not part of the
    // voice, so later changes to the voice do not reach it.
    Apply(source, voice, 1.0f, voice.clip.get());
    alSourcePlay(source);
    // From here tails_ owns both, and the tail can outlast the voice and its clip because its
    // samples are a copy. ReapTails or the destructor frees them.
    tails_.push_back(Tail{source, buffer});
}

void OpenALBackend::ReapTails() {
    std::erase_if(tails_, [](const Tail& tail) {
        ALint state = AL_STOPPED;
        alGetSourcei(tail.source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) return false;
        // Source first, as its buffer cannot be deleted while attached.
        alDeleteSources(1, &tail.source);
        alDeleteBuffers(1, &tail.buffer);
        return true;
    });
}

void OpenALBackend::PurgeBuffers() {
    std::erase_if(buffers_, [](const auto& entry) {
        // An expired reference means that no voice or one-shot holds the clip, so no source still
        // uses this buffer.
        if (!entry.second.clip.expired()) return false;
        alDeleteBuffers(1, &entry.second.buffer);
        return true;
    });
}

// The frame time is not needed, because OpenAL advances the voices as it mixes. This call watches
// for a lost device and frees what has finished.
void OpenALBackend::Update(float /*deltaSeconds*/) {
    if (deviceLost_) return;
    if (alcIsExtensionPresent(device_.get(), "ALC_EXT_disconnect") == ALC_TRUE) {
        ALCint connected = ALC_TRUE;
        alcGetIntegerv(device_.get(), ALC_CONNECTED, 1, &connected);
        if (connected == ALC_FALSE) {
            // The flag is kept, so later updates return at once and clean-up is left to the
            // destructor.
            deviceLost_ = true;
            return;
        }
    }
    MakeCurrent();
    // One-shots go before the buffers: a reaped shot may hold the last reference to its clip, and
    // PurgeBuffers can then free that buffer in the same update.
    for (auto& [id, voice] : voices_) ReapOneShots(voice);
    ReapTails();
    PurgeBuffers();
}

}  // namespace engine

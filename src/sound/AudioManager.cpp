// The music player's single instance and its transport.
#include "sound/AudioManager.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace game {

// Gives the scene one music player and drives its audio source. Awake claims the registry slot
// that Instance hands out, SetClipAndPlay puts a song on the source, and PlayPauseToggle then acts
// on whatever clip is there.
engine::Ref<AudioManager>& AudioManager::Instance(engine::Engine& engine) {
    return engine.registry().Single<AudioManager>();
}

void AudioManager::Awake() {
    AudioManager* live = Instance(engine()).get();
    // The first player keeps the slot: a duplicate returns before the assignment below could
    // replace it.
    if (live && live != this) {
        engine().Destroy(gameObject());
        return;
    }
    Instance(engine()) = engine::Ref<AudioManager>(this);
}

void AudioManager::SetClipAndPlay(const engine::AudioClipPtr& clip) {
    if (!clip || !audioSource) return;
    // Play continues a paused clip, so the stop makes the new song start from its beginning even
    // when the old one was paused.
    audioSource->Stop();
    audioSource->clip = nullptr;
    audioSource->clip = clip;
    audioSource->Play();
}

// AudioSource::Play continues a paused clip and starts a stopped one from the beginning.
void AudioManager::PlayPauseToggle() {
    if (!audioSource || !audioSource->clip) return;
    if (audioSource->isPlaying()) {
        audioSource->Pause();
    } else {
        audioSource->Play();
    }
}

void AudioManager::Reflect(engine::TypeBuilder<AudioManager>& type) {
    type.Field("audioSource", &AudioManager::audioSource).Method("PlayPauseToggle", &AudioManager::PlayPauseToggle);
}

ENGINE_REGISTER_AS(AudioManager, "AudioManager")

}  // namespace game

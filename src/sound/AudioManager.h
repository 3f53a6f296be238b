// The scene's music player: the one audio source songs play on, a new song from its start and one
// play/pause toggle.
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"

namespace game {

class AudioManager final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(AudioManager, engine::Behaviour)

    // The live music player; a second one destroys its own object at creation. Not kept across scenes.
    // Kept in the engine's registry.
    static engine::Ref<AudioManager>& Instance(engine::Engine& engine);

    // The source songs play on; set in the scene (its volume and looping come from there).
    engine::Ref<engine::AudioSource> audioSource;

    // Plays `clip` from its start in place of the current song; a missing clip changes nothing.
    void SetClipAndPlay(const engine::AudioClipPtr& clip);
    // Pauses a playing song, continues a paused one, plays an ended one again from its start; nothing
    // without a song.
    void PlayPauseToggle();

    static void Reflect(engine::TypeBuilder<AudioManager>& type);

protected:
    void Awake() override;
};

}  // namespace game

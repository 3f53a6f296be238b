// The ears of the scene.
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"

namespace engine {

// Enabling the behaviour adds it to the engine's audio system and disabling removes it; both do
// nothing while no such system runs.
ENGINE_REGISTER_AS(AudioListener, "AudioListener")

void AudioListener::OnEnable() {
    if (AudioSystem* system = Facility<AudioSystem>()) system->AddListener(*this);
}

void AudioListener::OnDisable() {
    if (AudioSystem* system = Facility<AudioSystem>()) system->RemoveListener(*this);
}

}  // namespace engine

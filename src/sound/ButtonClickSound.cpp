// The interface's click sound.
#include "sound/ButtonClickSound.h"

#include "platform/core/GameObject.h"
#include "platform/ui/EventSystem.h"

namespace game {

// Plays one clip for each button click the event system reports. Awake makes the source that Click
// plays on, while OnEnable and OnDisable add and remove the listener, so clicks are heard only
// while the component is enabled.
void ButtonClickSound::Awake() {
    auto& made = gameObject().AddComponent<engine::AudioSource>();
    made.playOnAwake = false;
    made.spatialBlend = 0.0f;
    source.Reset(&made);
}

void ButtonClickSound::OnEnable() {
    auto* events = Facility<engine::EventSystem>();
    // A listener of 0 or more means already subscribed; a second subscription would play each
    // click twice.
    if (!events || listener >= 0) return;
    const engine::Ref<ButtonClickSound> self(this);
    listener = events->onButtonClick.AddListener([self] {
        if (ButtonClickSound* sound = self.get()) sound->Click();
    });
}

void ButtonClickSound::OnDisable() {
    if (auto* events = Facility<engine::EventSystem>(); events && listener >= 0) {
        events->onButtonClick.RemoveListener(listener);
    }
    // Back to -1 even when the event system is gone, so the next OnEnable can subscribe again.
    listener = -1;
}

void ButtonClickSound::Click() {
    if (!source || !clickClip) return;
    // Copied at each click, so a changed volume field counts from the next click on.
    source->volume = volume;
    source->PlayOneShot(clickClip, 1.0f);
}

void ButtonClickSound::Reflect(engine::TypeBuilder<ButtonClickSound>& type) {
    type.Field("clickClip", &ButtonClickSound::clickClip).Field("volume", &ButtonClickSound::volume);
}

ENGINE_REGISTER_AS(ButtonClickSound, "ButtonClickSound")

}  // namespace game

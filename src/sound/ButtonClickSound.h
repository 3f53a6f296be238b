// The interface's click: every button pressed in the scene (by a tap, a key or a script) is heard, from one
// source at the listener.
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"

namespace game {

class ButtonClickSound final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(ButtonClickSound, engine::Behaviour)

    engine::AudioClipPtr clickClip;
    float volume = 0.5f;

    static void Reflect(engine::TypeBuilder<ButtonClickSound>& type);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Click();

    engine::Ref<engine::AudioSource> source;
    int listener = -1;  // our listener on the event system's click event while live
};

}  // namespace game

// The horn control of the driving canvas: pressing it sounds the horn of the vehicle the player is in. The
// canvas is shared by every vehicle, so the press goes to the roster's current vehicle, not a fixed one.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Button.h"

namespace game {

class HornButton final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(HornButton, engine::Behaviour)

    // The control; the Button on this object when not set.
    engine::Ref<engine::Button> hornButton;

    // Sounds the current vehicle's horn (nothing on foot or without a sound system).
    void Honk();

    static void Reflect(engine::TypeBuilder<HornButton>& type);

protected:
    void Start() override;
};

}  // namespace game

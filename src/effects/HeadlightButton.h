// The light control of the driving canvas: a click switches the headlights of the vehicle the player is in.
// The canvas is shared by every vehicle, so the click goes to the roster's current vehicle, not a fixed one.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Button.h"

namespace game {

class HeadlightButton final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(HeadlightButton, engine::Behaviour)
    static void Reflect(engine::TypeBuilder<HeadlightButton>& type);

    // The control; the Button on this object when not set.
    engine::Ref<engine::Button> lightButton;

    // Toggles the current vehicle's headlights (both kinds of light component, whichever it carries); nothing
    // on foot.
    void ToggleCurrentVehicleLights();

protected:
    void Start() override;
    // Shows on the control whether the current vehicle's headlights are on.
    void Update() override;
};

}  // namespace game

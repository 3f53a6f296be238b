// The "turn the screen" notice: the game's controls are laid out for a landscape screen, so while the window is
// taller than it is wide a full-screen panel asks the player to turn it, over everything else and taking every
// touch. Turning back hides it; the game underneath keeps its state.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace game {

class PortraitNotice final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(PortraitNotice, engine::Behaviour)
    static void Reflect(engine::TypeBuilder<PortraitNotice>& type);

    // The panel shown while the screen stands upright (height above width).
    engine::Ref<engine::GameObject> panel;

    // Whether the panel is up now.
    bool isShown() const { return panel && panel->activeSelf(); }

protected:
    void Start() override { Refresh(); }
    void Update() override { Refresh(); }

private:
    void Refresh();
};

}  // namespace game

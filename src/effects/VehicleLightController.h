// The plain headlight switch: a designer-given list of existing lights switched on and off together by an
// on-screen control.
#pragma once

#include "platform/core/Component.h"
#include "platform/render/Light.h"

#include <vector>

namespace game {

class VehicleLightController final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(VehicleLightController, engine::Behaviour)
    static void Reflect(engine::TypeBuilder<VehicleLightController>& type);

    // The lights switched together.
    std::vector<engine::Ref<engine::Light>> frontLights;
    bool isHeadlightOn = false;

    // The on-screen control's action: flips the state and switches every existing light to it.
    void ToggleHeadlights();
};

}  // namespace game

// Steps the whole driving interface through a list of opacities, so the player can fade the on-screen
// controls to see more of the scene. Faded controls keep taking touches.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"

#include <vector>

namespace game {

class OpacityCycler final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(OpacityCycler, engine::Behaviour)

    engine::Ref<engine::GameObject> vehicleCanvas;    // root of the interface to fade; required
    engine::Ref<engine::Button> toggleOpacityButton;  // steps the opacity; required
    // One opacity group per graphic element below vehicleCanvas, without duplicates (filled at the first frame).
    std::vector<engine::Ref<engine::CanvasGroup>> canvasGroups;
    int currentStep = 0;
    // The cycle's first steps; the step after the last level is fully opaque.
    std::vector<float> opacityLevels{1.0f, 0.5f, 0.0f};

    // The next step of the cycle: 0.5, 0, 1, 1, 0.5, ... with the default levels.
    void CycleOpacity();

    static void Reflect(engine::TypeBuilder<OpacityCycler>& type);

protected:
    void Start() override;
};

}  // namespace game

// Collecting the interface's opacity groups and stepping their alpha.
#include "menus/OpacityCycler.h"

#include "platform/core/Log.h"
#include "platform/ui/Graphic.h"

#include <algorithm>

namespace game {

// Fades the interface by writing one alpha to a list of opacity groups. Start gives each graphic
// under the canvas a group if it has none and lists it once, then hooks the button to
// CycleOpacity. Without a canvas or button it logs an error and does neither. No alpha is set
// until the first press, whatever currentStep says.
void OpacityCycler::Start() {
    if (!vehicleCanvas || !toggleOpacityButton) {
        engine::log::Error("Canvas or Toggle Button is not assigned.");
        return;
    }
    for (engine::Graphic* graphic : vehicleCanvas->GetComponentsInChildren<engine::Graphic>(true)) {
        engine::GameObject& element = graphic->gameObject();
        engine::CanvasGroup* group = element.GetComponent<engine::CanvasGroup>();
        if (!group) group = &element.AddComponent<engine::CanvasGroup>();
        group->blocksRaycasts = true;
        group->interactable = true;
        const bool listed = std::any_of(canvasGroups.begin(), canvasGroups.end(),
                                        [group](const auto& listedGroup) { return listedGroup.get() == group; });
        if (!listed) canvasGroups.emplace_back(group);
    }
    // The listener holds a reference rather than a bare pointer, so a press after this component
    // is gone does nothing.
    const engine::Ref<OpacityCycler> self(this);
    toggleOpacityButton->onClick.AddListener([self] {
        if (OpacityCycler* cycler = self.get()) cycler->CycleOpacity();
    });
}

void OpacityCycler::CycleOpacity() {
    // Three levels make a cycle of four steps, the last being full opacity. Since % keeps the sign
    // of a negative number, the length is added and the remainder taken again: a step of -7 gives
    // -6, then -2, then 2. An empty list leaves one step, fully opaque.
    const int levels = static_cast<int>(opacityLevels.size());
    // A step the designer set outside the cycle comes back into it rather than reading past the levels.
    currentStep = ((currentStep + 1) % (levels + 1) + levels + 1) % (levels + 1);
    const float alpha = currentStep == levels ? 1.0f : opacityLevels[static_cast<size_t>(currentStep)];
    for (const auto& group : canvasGroups) {
        if (group) group->alpha = alpha;
    }
}

void OpacityCycler::Reflect(engine::TypeBuilder<OpacityCycler>& type) {
    using O = OpacityCycler;
    type.Field("vehicleCanvas", &O::vehicleCanvas)
        .Field("toggleOpacityButton", &O::toggleOpacityButton)
        .Field("canvasGroups", &O::canvasGroups)
        .Field("currentStep", &O::currentStep)
        .Field("opacityLevels", &O::opacityLevels)
        .Method("CycleOpacity", &O::CycleOpacity);
}

ENGINE_REGISTER_AS(OpacityCycler, "OpacityCycler")

}  // namespace game

// Shared state of the interactive controls.
#include "platform/ui/Selectable.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace engine {

// Answers whether a control can be worked at this moment; the answer is worked out on each call,
// so handlers ask again at every event.
void Selectable::Reflect(TypeBuilder<Selectable>& type) { type.Field("interactable", &Selectable::interactable); }
ENGINE_REGISTER_AS(Selectable, "Selectable")

bool Selectable::IsInteractable() const {
    return interactable && IsLive() && CanvasGroup::AllowsInteraction(gameObject());
}

// Null when the object has no RectTransform; Slider checks for that.
RectTransform* Selectable::rectTransform() const { return gameObject().GetComponent<RectTransform>(); }

}  // namespace engine

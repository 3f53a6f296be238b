// The push button's press, release and click.
#include "platform/ui/Button.h"

namespace engine {

// Keeps the ids of the pointers holding the button: an accepted press adds one, a lift or
// OnDisable() removes it. Clicks go through Press(), which checks IsInteractable() itself.
void Button::Reflect(TypeBuilder<Button>& type) {
    type.Field("onClick", &Button::onClick)
        .Field("onPointerDown", &Button::onPointerDown)
        .Field("onPointerUp", &Button::onPointerUp)
        .Field("pressedColor", &Button::pressedColor)
        .Method("Press", &Button::Press);
}
ENGINE_REGISTER_AS(Button, "Button")

void Button::Press() {
    if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerDown(const PointerEventData& data) {
    if (!IsInteractable()) return;
    heldPointers_.insert(data.pointerId);
    onPointerDown.Invoke();
}

void Button::OnPointerUp(const PointerEventData& data) {
    // A press that was refused, or a hold cleared by OnDisable(), left no id here, so its lift
    // sends no onPointerUp.
    if (heldPointers_.erase(data.pointerId) == 0) return;
    onPointerUp.Invoke();
}

void Button::OnPointerClick(const PointerEventData& /*data*/) { Press(); }

}  // namespace engine

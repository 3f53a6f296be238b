// The on/off control.
#include "platform/ui/Toggle.h"

namespace engine {

// Keeps the on/off state and the set of pointers holding the control. Down and up only track the
// hold; the flip waits for the click and goes through SetIsOn, which updates the check mark before
// notifying.
void Toggle::Reflect(TypeBuilder<Toggle>& type) {
    type.Field("isOn", &Toggle::isOn_)
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Field("graphic", &Toggle::graphic)
        .Field("pressedColor", &Toggle::pressedColor)
        .Method("SetIsOn", &Toggle::SetIsOn);
}
ENGINE_REGISTER_AS(Toggle, "Toggle")

void Toggle::SetIsOn(bool on) {
    if (isOn_ == on) return;
    isOn_ = on;
    ShowState();
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowState();
}

void Toggle::ShowState() {
    if (graphic) graphic->SetEnabled(isOn_);
}

void Toggle::OnPointerDown(const PointerEventData& data) {
    if (IsInteractable()) heldPointers_.insert(data.pointerId);
}

// Erased without asking IsInteractable, so a toggle disabled in mid-press does not stay held.
void Toggle::OnPointerUp(const PointerEventData& data) { heldPointers_.erase(data.pointerId); }

void Toggle::OnPointerClick(const PointerEventData& /*data*/) {
    if (IsInteractable()) SetIsOn(!isOn_);
}

}  // namespace engine

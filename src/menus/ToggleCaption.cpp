// The caption of a toggle, written from the toggle's state.
#include "menus/ToggleCaption.h"

#include "platform/core/GameObject.h"

namespace game {

void ToggleCaption::Start() {
    if (!toggle) toggle = gameObject().GetComponent<engine::Toggle>();
    Refresh();
}

void ToggleCaption::Refresh() {
    if (!toggle || !caption) return;
    const std::string& wanted = toggle->isOn() ? textWhenOn : textWhenOff;
    if (caption->text != wanted) caption->text = wanted;
}

void ToggleCaption::Reflect(engine::TypeBuilder<ToggleCaption>& type) {
    using T = ToggleCaption;
    type.Field("toggle", &T::toggle)
        .Field("caption", &T::caption)
        .Field("textWhenOn", &T::textWhenOn)
        .Field("textWhenOff", &T::textWhenOff)
        .Method("Refresh", &T::Refresh);
}

ENGINE_REGISTER_AS(ToggleCaption, "ToggleCaption")

}  // namespace game

// Shared state of drawn interface elements.
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"

#include <algorithm>

namespace engine {

void Graphic::Reflect(TypeBuilder<Graphic>& type) {
    type.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}
ENGINE_REGISTER_AS(Graphic, "Graphic")

// A control under a resting mouse pointer is drawn a little lighter, so that a desktop player sees what a click
// would press before pressing it.
Color Graphic::drawnColor() const {
    Color drawn = color;
    const Button* button = gameObject().GetComponent<Button>();
    const Toggle* toggle = button ? nullptr : gameObject().GetComponent<Toggle>();
    if (button && button->isHeld()) {
        drawn = button->pressedColor;
    } else if (toggle && toggle->isHeld()) {
        drawn = toggle->pressedColor;
    } else if (const Selectable* control = button ? static_cast<const Selectable*>(button) : toggle;
               control && control->IsInteractable()) {
        const EventSystem* events = EventSystem::current();
        if (events && events->hoveredControl() == &gameObject()) {
            constexpr float kHoverLighten = 0.25f;
            const float alpha = drawn.a;
            drawn = Color::Lerp(drawn, Color{}, kHoverLighten);
            drawn.a = std::min(1.0f, alpha + kHoverLighten);
        }
    }
    drawn.a *= CanvasGroup::GroupAlpha(gameObject());
    return drawn;
}

RectTransform* Graphic::rectTransform() const { return gameObject().GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return gameObject().GetComponentInParent<Canvas>(true); }

}  // namespace engine

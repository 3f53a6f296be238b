// Shared state of drawn interface elements.
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"

namespace engine {

void Graphic::Reflect(TypeBuilder<Graphic>& type) {
    type.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}
ENGINE_REGISTER_AS(Graphic, "Graphic")

Color Graphic::drawnColor() const {
    Color drawn = color;
    // A held button takes precedence over a held toggle. The pressed colour replaces `color`
    // entirely, alpha included, before the groups are applied: a pressed alpha of 0.8 under a
    // group alpha of 0.5 draws at 0.4.
    if (const Button* button = gameObject().GetComponent<Button>(); button && button->isHeld()) {
        drawn = button->pressedColor;
    } else if (const Toggle* toggle = gameObject().GetComponent<Toggle>(); toggle && toggle->isHeld()) {
        drawn = toggle->pressedColor;
    }
    drawn.a *= CanvasGroup::GroupAlpha(gameObject());
    return drawn;
}

// Looked up on each call rather than kept, so a rectangle added or removed later is noticed.
RectTransform* Graphic::rectTransform() const { return gameObject().GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return gameObject().GetComponentInParent<Canvas>(true); }

}  // namespace engine

// Base of every drawn interface element (image, text): a colour and whether it takes part in the hit test.
// The hit test finds graphics; an element without one (an empty layout box) is never hit.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Types.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Behaviour {
public:
    ENGINE_COMPONENT(Graphic, Behaviour)
    static void Reflect(TypeBuilder<Graphic>& type);

    // Tint, linear RGBA 0..1.
    Color color = kColorWhite;
    // Takes touches: the hit test reports this element's object when a point falls on its rectangle.
    bool raycastTarget = true;

    // The colour as drawn: `color` (the button's pressed colour while a button on this object is held down)
    // with its alpha multiplied by the opacity groups above.
    Color drawnColor() const;
    // The rectangle on the same object; nullptr when the object has none (such a graphic is never hit).
    RectTransform* rectTransform() const;
    Canvas* canvas() const;

protected:
    Graphic() = default;
};

}  // namespace engine

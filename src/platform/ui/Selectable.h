// Base of the interactive controls (button, toggle, slider): the interactable flag, combined with the opacity
// groups above.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Types.h"

namespace engine {

class RectTransform;

class Selectable : public Behaviour {
    ENGINE_COMPONENT(Selectable, Behaviour)
    static void Reflect(TypeBuilder<Selectable>& type);

    bool interactable = true;
    // Colour in which the graphic on the control's own object is drawn while the control is held down (by a
    // finger, the mouse or a shortcut key), so that every press shows on screen.
    Color pressedColor{0.45f, 0.62f, 0.8f, 0.9f};

    // Live, interactable, and no opacity group above forbids it.
    bool IsInteractable() const;
    RectTransform* rectTransform() const;
    // Whether a pointer or a shortcut holds the control down at present.
    virtual bool IsPressed() const { return false; }

protected:
    Selectable() = default;
};

}  // namespace engine

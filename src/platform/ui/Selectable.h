// Base of the interactive controls (button, toggle, slider): the interactable flag, combined with the opacity
// groups above.
#pragma once

#include "platform/core/Component.h"

namespace engine {

class RectTransform;

class Selectable : public Behaviour {
public:
    ENGINE_COMPONENT(Selectable, Behaviour)
    static void Reflect(TypeBuilder<Selectable>& type);

    bool interactable = true;

    // Live, interactable, and no opacity group above forbids it.
    bool IsInteractable() const;
    RectTransform* rectTransform() const;

protected:
    Selectable() = default;
};

}  // namespace engine

// An opacity group: its alpha applies to every element below it (nested groups multiply), and it can stop the
// elements below from taking touches or from being interactable. A switched-off group has no effect.
#pragma once

#include "platform/core/Component.h"

namespace engine {

class GameObject;

class CanvasGroup final : public Behaviour {
public:
    ENGINE_COMPONENT(CanvasGroup, Behaviour)
    static void Reflect(TypeBuilder<CanvasGroup>& type);

    // 0 (invisible) .. 1 (as drawn); values outside are clamped when read.
    float alpha = 1.0f;
    // Elements below take part in the hit test (they still do at alpha 0).
    bool blocksRaycasts = true;
    bool interactable = true;
    // Groups above this one are not applied to the elements below it.
    bool ignoreParentGroups = false;

    // The product of the alphas of every live group at or above `object` (up to one that ignores its parents).
    static float GroupAlpha(const GameObject& object);
    // False when a live group at or above `object` has blocksRaycasts off.
    static bool AllowsRaycasts(const GameObject& object);
    // False when a live group at or above `object` has interactable off.
    static bool AllowsInteraction(const GameObject& object);
};

}  // namespace engine

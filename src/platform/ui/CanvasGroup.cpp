// Opacity groups: the walks up the hierarchy that combine alpha, touch blocking and interactable.
#include "platform/ui/CanvasGroup.h"

#include "platform/core/GameObject.h"

#include <algorithm>

namespace engine {
namespace {

// Calls `visit` on every live group from `object` up, stopping after the object whose group ignores parents.
template <typename F>
void ForEachGroup(const GameObject& object, F&& visit) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        bool stop = false;
        // Asked every frame for every control: the components are read in place, no list is built.
        for (const auto& component : t->gameObject().components()) {
            const auto* group = dynamic_cast<const CanvasGroup*>(component.get());
            if (!group || !group->IsAlive() || !group->IsLive()) continue;
            visit(*group);
            stop = stop || group->ignoreParentGroups;
        }
        if (stop) return;
    }
}

}  // namespace

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& type) {
    type.Field("alpha", &CanvasGroup::alpha)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}
ENGINE_REGISTER_AS(CanvasGroup, "CanvasGroup")

float CanvasGroup::GroupAlpha(const GameObject& object) {
    float product = 1.0f;
    ForEachGroup(object, [&](const CanvasGroup& group) { product *= std::clamp(group.alpha, 0.0f, 1.0f); });
    return product;
}

bool CanvasGroup::AllowsRaycasts(const GameObject& object) {
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& group) { allowed = allowed && group.blocksRaycasts; });
    return allowed;
}

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& group) { allowed = allowed && group.interactable; });
    return allowed;
}

}  // namespace engine

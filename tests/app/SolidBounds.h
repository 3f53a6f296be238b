// The space a body takes: the box around every solid collider of an object and its children, and the gap
// between two such boxes, for the village tests that check what stands clear of what.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <optional>

namespace village {

// The box around every solid collider of `object` and its children, world space; none without any.
inline std::optional<engine::Bounds> SolidBounds(const engine::GameObject& object) {
    std::optional<engine::Vector3> low, high;
    for (const engine::Collider* part : object.GetComponentsInChildren<engine::Collider>()) {
        if (part->isTrigger) continue;
        const engine::Bounds box = part->bounds();
        low = low ? glm::min(*low, box.min()) : box.min();
        high = high ? glm::max(*high, box.max()) : box.max();
    }
    if (!low) return std::nullopt;
    return engine::Bounds{(*low + *high) * 0.5f, (*high - *low) * 0.5f};
}

// Gap between two boxes, metres (0 when they touch or overlap).
inline float Gap(const engine::Bounds& a, const engine::Bounds& b) {
    return glm::length(glm::max(glm::max(a.min() - b.max(), b.min() - a.max()), engine::Vector3{0.0f}));
}

}  // namespace village

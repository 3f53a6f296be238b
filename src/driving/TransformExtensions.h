// Small searches over the scene hierarchy that game code shares.
#pragma once

#include "platform/core/Transform.h"

#include <string_view>

namespace game {

class TransformExtensions {
public:
    // The first descendant of `parent` named exactly `name` (case-sensitive), depth-first and pre-order: a
    // child is tested before its own descendants, and an earlier child's whole subtree before the next child.
    // `parent` itself is never tested. Destroyed objects are passed over.
    static engine::Transform* FindDeepChild(const engine::Transform& parent, std::string_view name);
};

}  // namespace game

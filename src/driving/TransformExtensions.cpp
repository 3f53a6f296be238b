// The hierarchy searches of game code. The depth-first walk itself is the engine's (Transform::FindDeep), so
// there is one search and one order for engine and game alike.
#include "driving/TransformExtensions.h"

namespace game {

engine::Transform* TransformExtensions::FindDeepChild(const engine::Transform& parent, std::string_view name) {
    return parent.FindDeep(name);
}

}  // namespace game

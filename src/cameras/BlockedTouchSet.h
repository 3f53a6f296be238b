// Touches that began over the interface (or over an ignored object): a camera never turns with them, and they
// stay blocked until they end or are cancelled, wherever they slide.
#pragma once

#include "platform/input/Touch.h"

#include <set>

namespace game {

class BlockedTouchSet {
public:
    // Steps one and two of a camera's touch walk: blocks a touch that begins where `beganOverUi` says, forgets a
    // blocked touch when it ends; true when the touch is free to turn the camera.
    template <typename OverUi>
    bool Passes(const engine::Touch& touch, OverUi&& beganOverUi) {
        if (touch.phase == engine::TouchPhase::Began && beganOverUi(touch.position)) ids_.insert(touch.id);
        return PassesBlocked(touch);
    }
    void Clear() { ids_.clear(); }
    bool Contains(int touchId) const { return ids_.count(touchId) > 0; }
    size_t size() const { return ids_.size(); }
    bool empty() const { return ids_.empty(); }

private:
    bool PassesBlocked(const engine::Touch& touch);

    std::set<int> ids_;
};

}  // namespace game

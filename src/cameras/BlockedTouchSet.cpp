// The blocked-touch bookkeeping shared by the orbit and cab cameras.
#include "cameras/BlockedTouchSet.h"

namespace game {

bool BlockedTouchSet::PassesBlocked(const engine::Touch& touch) {
    if (!Contains(touch.id)) return true;
    if (touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled) ids_.erase(touch.id);
    return false;
}

}  // namespace game

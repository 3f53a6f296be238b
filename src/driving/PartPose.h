// Poses of animated visual parts (hitch links, trailer beds, rams, covers): one local Euler angle driven while
// the other two stay as the scene set them.
#pragma once

#include "platform/core/Transform.h"

namespace game {

class PartPose {
public:
    // Sets the part's local x Euler angle (degrees), keeping its present local y and z Euler angles.
    static void SetLocalXKeepingYZ(engine::Transform& part, float xDegrees);
};

}  // namespace game

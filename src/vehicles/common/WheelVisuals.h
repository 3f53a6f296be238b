// Wheel meshes that show the simulated wheels: each mesh takes its wheel collider's world pose (the wheel
// centre at its present compression, with steer and spin). Shared by every drive controller.
#pragma once

#include "platform/core/Transform.h"
#include "platform/physics/WheelCollider.h"

namespace game {

class WheelVisuals {
public:
    // Sets `mesh`'s world position and rotation to `wheel`'s pose of the last physics step; either missing
    // skips it.
    static void UpdateWheelPose(const engine::WheelCollider* wheel, engine::Transform* mesh);
};

}  // namespace game

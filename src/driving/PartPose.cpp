// Driving one local Euler angle of a visual part.
#include "driving/PartPose.h"

namespace game {

void PartPose::SetLocalXKeepingYZ(engine::Transform& part, float xDegrees) {
    const engine::Vector3 euler = part.localEulerAngles();
    part.SetLocalEulerAngles({xDegrees, euler.y, euler.z});
}

}  // namespace game

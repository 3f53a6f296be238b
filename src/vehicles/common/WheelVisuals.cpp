// Wheel meshes that follow the simulated wheels.
#include "vehicles/common/WheelVisuals.h"

namespace game {

void WheelVisuals::UpdateWheelPose(const engine::WheelCollider* wheel, engine::Transform* mesh) {
    if (!wheel || !mesh) return;
    engine::Vector3 position{0.0f};
    engine::Quaternion rotation = engine::kQuaternionIdentity;
    wheel->GetWorldPose(position, rotation);
    mesh->SetPositionAndRotation(position, rotation);
}

}  // namespace game

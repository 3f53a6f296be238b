// Copies each wheel collider's simulated world pose onto the wheel mesh at the same index.
#include "implements/TrailerWheelRotator.h"

namespace game {

void TrailerWheelRotator::Update() {
    for (std::size_t i = 0; i < wheelColliders.size(); ++i) {
        engine::WheelCollider* wheel = wheelColliders[i].get();
        engine::Transform* mesh = i < wheelMeshes.size() ? wheelMeshes[i].get() : nullptr;
        if (!wheel || !mesh) continue;
        engine::Vector3 position;
        engine::Quaternion rotation;
        wheel->GetWorldPose(position, rotation);
        mesh->SetPositionAndRotation(position, rotation);
    }
}

void TrailerWheelRotator::Reflect(engine::TypeBuilder<TrailerWheelRotator>& type) {
    type.Field("wheelColliders", &TrailerWheelRotator::wheelColliders)
        .Field("wheelMeshes", &TrailerWheelRotator::wheelMeshes);
}

ENGINE_REGISTER_AS(TrailerWheelRotator, "TrailerWheelRotator")

}  // namespace game

// Makes a trailer's wheel meshes follow its wheel colliders (suspension travel and spin).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/physics/WheelCollider.h"

#include <vector>

namespace game {

class TrailerWheelRotator final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(TrailerWheelRotator, engine::Behaviour)

    std::vector<engine::Ref<engine::WheelCollider>> wheelColliders;
    std::vector<engine::Ref<engine::Transform>> wheelMeshes;  // same order; a collider without a mesh is skipped

    static void Reflect(engine::TypeBuilder<TrailerWheelRotator>& type);

protected:
    void Update() override;
};

}  // namespace game

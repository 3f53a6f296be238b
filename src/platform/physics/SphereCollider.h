// A sphere collider of `radius` around `center`, in the object's local frame.
#pragma once

#include "platform/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
public:
    ENGINE_COMPONENT(SphereCollider, Collider)

    Vector3 center{0.0f};  // local frame, metres
    float radius = 0.5f;   // metres, scaled by the largest axis of the object's scale

    static void Reflect(TypeBuilder<SphereCollider>& type);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale, Vector3& offset) override;
};

}  // namespace engine

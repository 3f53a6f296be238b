// A box collider: a box of `size` around `center`, in the object's local frame.
#pragma once

#include "platform/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
public:
    ENGINE_COMPONENT(BoxCollider, Collider)

    Vector3 center{0.0f};  // local frame, metres
    Vector3 size{1.0f};    // full size along the local axes, metres

    static void Reflect(TypeBuilder<BoxCollider>& type);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale, Vector3& offset) override;
};

}  // namespace engine

// A capsule collider: `height` end to end (caps included) along one local axis, `radius` across.
#pragma once

#include "platform/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
public:
    ENGINE_COMPONENT(CapsuleCollider, Collider)

    Vector3 center{0.0f};  // local frame, metres
    float radius = 0.5f;   // metres
    float height = 2.0f;   // total length including both caps, metres
    int direction = 1;     // axis of the length: 0 = x, 1 = y, 2 = z

    static void Reflect(TypeBuilder<CapsuleCollider>& type);

    // A Bullet capsule along `axis` with the given total height and radius (clamped to stay a capsule).
    static std::unique_ptr<btCollisionShape> MakeCapsule(int axis, float radius, float height);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale, Vector3& offset) override;
};

}  // namespace engine

// Capsule collider shape building.
#include "platform/physics/CapsuleCollider.h"

#include "platform/physics/internal/BulletMath.h"

#include <algorithm>

namespace engine {

// Builds a Bullet capsule from a total height, a radius and an axis; MakeCapsule is static, and
// the character mover shapes itself with it too.
ENGINE_REGISTER_AS(CapsuleCollider, "CapsuleCollider")

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& type) {
    type.Field("center", &CapsuleCollider::center)
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeCapsule(int axis, float radius, float height) {
    const float r = std::max(radius, kMinimumExtent);
    // Bullet wants the length between the cap centres: height 2 with radius 0.5 leaves 1, and a
    // height below the diameter leaves 0, a sphere.
    const float cylinder = std::max(height - 2.0f * r, 0.0f);
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
    return std::make_unique<btCapsuleShape>(r, cylinder);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const Vector3& scale, Vector3& offset) {
    offset = center * scale;
    const int axis = std::clamp(direction, 0, 2);
    // A capsule's section stays round, so the larger cross scale widens it; for axis 1 that is z
    // or x.
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    return MakeCapsule(axis, CheckedExtent(radius, "radius") * across, CheckedExtent(height, "height") * scale[axis]);
}

}  // namespace engine

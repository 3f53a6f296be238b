// Sphere collider shape building.
#include "platform/physics/SphereCollider.h"

#include "platform/physics/internal/BulletMath.h"

#include <algorithm>

namespace engine {

// Places a Bullet sphere in the object's scaled frame: the centre scales per axis, the radius by
// one factor, since the shape must stay round.
ENGINE_REGISTER_AS(SphereCollider, "SphereCollider")

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& type) {
    type.Field("center", &SphereCollider::center).Field("radius", &SphereCollider::radius);
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const Vector3& scale, Vector3& offset) {
    offset = center * scale;
    const float s = std::max({scale.x, scale.y, scale.z});
    // The minimum applies after scaling, so a zero radius still gives a sphere.
    return std::make_unique<btSphereShape>(std::max(CheckedExtent(radius, "radius") * s, kMinimumExtent));
}

}  // namespace engine

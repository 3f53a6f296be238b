// Box collider shape building.
#include "platform/physics/BoxCollider.h"

#include "platform/physics/internal/BulletMath.h"

namespace engine {

// Turns the size and center settings into a Bullet box, with the object's world scale applied.
ENGINE_REGISTER_AS(BoxCollider, "BoxCollider")

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& type) {
    type.Field("center", &BoxCollider::center).Field("size", &BoxCollider::size);
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const Vector3& scale, Vector3& offset) {
    offset = center * scale;
    const Vector3 checked{CheckedExtent(size.x, "size.x"), CheckedExtent(size.y, "size.y"),
                          CheckedExtent(size.z, "size.z")};
    // btBoxShape takes half sizes, and abs keeps a mirrored scale positive: size 2 with scale -3
    // gives 3.
    const Vector3 half = glm::max(glm::abs(checked * scale) * 0.5f, Vector3{kMinimumExtent});
    return std::make_unique<btBoxShape>(ToBullet(half));
}

}  // namespace engine

// Primitive meshes chosen per object, built lazily and cached until the choice or size changes.
#include "platform/render/MeshFilter.h"

#include "platform/core/GameObject.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/render/Terrain.h"

namespace engine {

// Hands out the mesh for the chosen primitive, either from the Terrain component on the same
// object or from a one-entry cache of generated shapes.
ENGINE_REGISTER_AS(MeshFilter, "MeshFilter")

void MeshFilter::Reflect(TypeBuilder<MeshFilter>& type) {
    type.Field("primitive", &MeshFilter::primitive)
        .Field("size", &MeshFilter::size)
        .Field("center", &MeshFilter::center);
}

std::shared_ptr<const Mesh> MeshFilter::mesh() const {
    if (primitive == PrimitiveType::Terrain) {
        const Terrain* terrain = gameObject().GetComponent<Terrain>();
        return terrain ? terrain->mesh() : nullptr;
    }
    // The centre is not compared because it does not go into the mesh. Any size component counts,
    // so changing z rebuilds even a cylinder, which does not use it.
    if (cached_ && cachedPrimitive_ == primitive && cachedSize_ == size) return cached_;
    const float radius = size.x * 0.5f;
    switch (primitive) {
        case PrimitiveType::Box:
            cached_ = primitives::Box(size);
            break;
        case PrimitiveType::Cylinder:
            cached_ = primitives::Cylinder(radius, size.y);
            break;
        case PrimitiveType::Sphere:
            cached_ = primitives::Sphere(radius);
            break;
        case PrimitiveType::Capsule:
            // The total height is never less than the diameter: size x 1 and y 0.5 gives radius
            // 0.5 and height 1, a sphere's proportions.
            cached_ = primitives::Capsule(radius, std::max(size.y, size.x));
            break;
        case PrimitiveType::Plane:
            cached_ = primitives::Plane(size.x, size.z);
            break;
        case PrimitiveType::Tyre:
            cached_ = primitives::Tyre(radius, size.y);
            break;
        case PrimitiveType::Bale:
            cached_ = primitives::Bale(radius, size.y);
            break;
        // Returned above already; listed so that the switch names each enumerator.
        case PrimitiveType::Terrain:
            break;
    }
    cachedPrimitive_ = primitive;
    cachedSize_ = size;
    return cached_;
}

}  // namespace engine

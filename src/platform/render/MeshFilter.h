// Which mesh an object shows: one of the procedural primitives, sized in metres in the object's frame.
// The "Terrain" primitive is the height grid of the Terrain component on the same object.
#pragma once

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

#include <memory>

namespace engine {

enum class PrimitiveType { Box, Cylinder, Sphere, Capsule, Plane, Terrain, Tyre, Bale };
template <>
struct EnumNames<PrimitiveType> {
    static constexpr const char* names[] = {"Box", "Cylinder", "Sphere", "Capsule", "Plane", "Terrain", "Tyre", "Bale"};
};

class MeshFilter final : public Component {
public:
    ENGINE_COMPONENT(MeshFilter, Component)
    static void Reflect(TypeBuilder<MeshFilter>& type);

    PrimitiveType primitive = PrimitiveType::Box;
    // Box: full size x, y, z. Cylinder, capsule, tyre (lugged tread) and bale (rounded edges): diameter x, height
    // (or width) y along the axis. Sphere: diameter x. Plane: x by z.
    Vector3 size{1.0f, 1.0f, 1.0f};
    // Offset of the mesh in the object's frame, metres.
    Vector3 center{0.0f, 0.0f, 0.0f};

    // The mesh for the present primitive and size, built on first use and rebuilt after a change (a new mesh
    // id then). Empty for a Terrain primitive without a Terrain component.
    std::shared_ptr<const Mesh> mesh() const;

private:
    mutable std::shared_ptr<const Mesh> cached_;
    mutable PrimitiveType cachedPrimitive_ = PrimitiveType::Box;
    mutable Vector3 cachedSize_{0.0f};
};

}  // namespace engine

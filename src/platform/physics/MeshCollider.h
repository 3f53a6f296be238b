// A static triangle-mesh collider: solid surfaces for buildings, fences and roads. Meshes collide only as
// static colliders; under a rigid body they are left out of its compound (Bullet has no moving triangle meshes).
#pragma once

#include "platform/physics/Collider.h"

#include <vector>

namespace engine {

class MeshCollider final : public Collider {
public:
    ENGINE_COMPONENT(MeshCollider, Collider)

    // Vertices in the object's local frame (metres) and three vertex indices per triangle.
    std::vector<Vector3> vertices;
    std::vector<int> triangles;

    // Replaces the mesh and rebuilds the shape at the next step.
    void SetMesh(std::vector<Vector3> meshVertices, std::vector<int> meshTriangles);

    static void Reflect(TypeBuilder<MeshCollider>& type);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale, Vector3& offset) override;

private:
    // Bullet reads the triangles in place: the shape keeps its own copy so edits of the fields cannot move them.
    std::vector<Vector3> shapeVertices_;
    std::vector<int> shapeTriangles_;
};

}  // namespace engine

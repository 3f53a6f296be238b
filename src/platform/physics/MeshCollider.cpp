// Triangle-mesh shape building, with checks on the mesh data so that bad content cannot index out of range.
#include "platform/physics/MeshCollider.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/internal/BulletMath.h"

namespace engine {

// Turns the vertex and index lists into a Bullet triangle-mesh shape, after checking that each
// index is in range. Bullet reads the mesh through raw pointers, so the collider owns the copied
// data and the interface object describing it.
ENGINE_REGISTER_AS(MeshCollider, "MeshCollider")

void MeshCollider::Reflect(TypeBuilder<MeshCollider>& type) {
    type.Field("vertices", &MeshCollider::vertices).Field("triangles", &MeshCollider::triangles);
}

void MeshCollider::SetMesh(std::vector<Vector3> meshVertices, std::vector<int> meshTriangles) {
    vertices = std::move(meshVertices);
    triangles = std::move(meshTriangles);
    RefreshShape();
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const Vector3& scale, Vector3& offset) {
    offset = Vector3{0.0f};
    const int vertexCount = static_cast<int>(vertices.size());
    bool valid = !vertices.empty() && triangles.size() >= 3 && triangles.size() % 3 == 0;
    // Negative indices fail too; with 4 vertices only 0 to 3 pass, and one bad index rejects the
    // whole mesh.
    for (int index : triangles) valid = valid && index >= 0 && index < vertexCount;
    if (!valid) {
        log::Error(
            "Mesh collider on '{0}': needs vertices and whole triangles with indices below {1}; "
            "it has no collision",
            gameObject().Path(), vertexCount);
        return nullptr;
    }
    shapeVertices_ = vertices;
    shapeTriangles_ = triangles;
    // The strides are in bytes: three ints per triangle and one Vector3 per vertex.
    auto array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(shapeTriangles_.size() / 3), shapeTriangles_.data(), static_cast<int>(3 * sizeof(int)),
        vertexCount, &shapeVertices_[0].x, static_cast<int>(sizeof(Vector3)));
    auto shape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
    shape->setLocalScaling(ToBullet(scale));
    // The shape keeps a raw pointer to the array. Moving the unique_ptr leaves the array at the
    // same address.
    meshInterface_ = std::move(array);
    return shape;
}

}  // namespace engine

// Primitive meshes: closed shells wound outward with unit normals, and the plane's and grid's layout.
#include "platform/render/PrimitiveMeshes.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace engine {
namespace {

// Vertices welded by position so that seams and poles count as shared.
std::vector<int> WeldedIds(const Mesh& mesh) {
    // The map hands out welded ids in order of first appearance; the result holds one id per
    // vertex, in vertex order, so it can be indexed with the mesh's own indices.
    std::map<std::tuple<long, long, long>, int> ids;
    std::vector<int> result;
    for (const Vector3& p : mesh.positions) {
        // Rounding to a 0.0001 grid absorbs float noise: x = 0.50001 and x = 0.5 both become 5000.
        // Exact comparison could split a seam and report it as open edges.
        auto key = std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
        // emplace leaves an existing entry alone, so a repeated position gets the id of its first
        // vertex and a new one gets the map's size before insertion: 0, 1, 2 and so on.
        result.push_back(ids.emplace(key, static_cast<int>(ids.size())).first->second);
    }
    return result;
}

// Every directed edge of a closed, consistently wound shell appears once, and its reverse once.
void ExpectClosedAndOutward(const char* name, const Mesh& mesh, const Vector3& inside) {
    // Keeps the reads of t + 1 and t + 2 below in range. A failed ASSERT leaves this function
    // only, so the caller still goes on to its next shape.
    ASSERT_EQ(mesh.indices.size() % 3, 0u) << name;
    ASSERT_EQ(mesh.normals.size(), mesh.positions.size()) << name;
    const std::vector<int> id = WeldedIds(mesh);
    std::map<std::pair<int, int>, int> edges;
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
        const uint32_t i[3] = {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]};
        // Triangle 0, 1, 2 adds the edges 0→1, 1→2 and 2→0; a neighbour sharing 1 and 2 must then
        // add 2→1.
        for (int k = 0; k < 3; ++k) ++edges[{id[i[k]], id[i[(k + 1) % 3]]}];
        const Vector3 a = mesh.positions[i[0]], b = mesh.positions[i[1]], c = mesh.positions[i[2]];
        const Vector3 faceNormal = glm::cross(b - a, c - a);
        ASSERT_GT(glm::length(faceNormal), 0.0f) << name << ": degenerate triangle " << t / 3;
        // Only the sign matters, so the face normal stays unnormalised. The test needs a point
        // from which each face is seen from behind; a correctly wound face turned towards that
        // point would fail too.
        EXPECT_GT(glm::dot(faceNormal, (a + b + c) / 3.0f - inside), 0.0f) << name << ": inward triangle " << t / 3;
    }
    for (const auto& [edge, count] : edges) {
        EXPECT_EQ(count, 1) << name << ": edge used twice the same way";
        EXPECT_EQ(edges.count({edge.second, edge.first}), 1u) << name << ": open edge";
    }
    for (size_t v = 0; v < mesh.normals.size(); ++v) {
        EXPECT_NEAR(glm::length(mesh.normals[v]), 1.0f, 1e-4f) << name << " vertex " << v;
    }
}

TEST(PrimitiveMeshesTest, SolidsAreClosedOutwardShellsWithUnitNormals) {
    ExpectClosedAndOutward("box", *primitives::Box({2, 1, 3}), kVector3Zero);
    ExpectClosedAndOutward("cylinder", *primitives::Cylinder(0.5f, 2.0f, 12), kVector3Zero);
    ExpectClosedAndOutward("sphere", *primitives::Sphere(1.0f, 12, 8), kVector3Zero);
    ExpectClosedAndOutward("capsule", *primitives::Capsule(0.5f, 3.0f, 12, 8), kVector3Zero);
    ExpectClosedAndOutward("bale", *primitives::Bale(0.7f, 1.2f, 16), kVector3Zero);
    ExpectClosedAndOutward("tyre", *primitives::Tyre(0.8f, 0.5f, 24), kVector3Zero);
}

TEST(PrimitiveMeshesTest, ShapesHaveTheirSize) {
    auto extent = [](const Mesh& mesh) {
        // The bounds start inverted so that the first position replaces both. A mesh without
        // positions gives a huge negative extent and fails the checks below.
        Vector3 low{1e9f}, high{-1e9f};
        for (const Vector3& p : mesh.positions) {
            low = glm::min(low, p);
            high = glm::max(high, p);
        }
        return high - low;
    };
    EXPECT_NEAR(extent(*primitives::Box({2, 1, 3})).z, 3.0f, 1e-5f);
    // The capsule's second argument is its whole height, caps included, not the length of the
    // straight part.
    EXPECT_NEAR(extent(*primitives::Capsule(0.5f, 3.0f)).y, 3.0f, 1e-5f);
    EXPECT_NEAR(extent(*primitives::Cylinder(0.5f, 2.0f)).x, 1.0f, 1e-5f);
    const auto plane = primitives::Plane(10, 4, 2);
    EXPECT_NEAR(extent(*plane).x, 10.0f, 1e-5f);
    EXPECT_NEAR(extent(*plane).y, 0.0f, 1e-5f);
    // Two by two cells of two triangles each: 4 * 6 = 24 indices.
    EXPECT_EQ(plane->indices.size(), 2u * 2u * 6u);
    for (const Vector3& n : plane->normals) EXPECT_EQ(n, kVector3Up);
    const Mesh& first = *plane;
    const Vector3 a = first.positions[first.indices[0]], b = first.positions[first.indices[1]],
                  c = first.positions[first.indices[2]];
    // The stored normals say nothing about winding, so the first triangle's own cross product is
    // checked as well.
    EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f) << "the plane faces up";
}

TEST(PrimitiveMeshesTest, HeightGridNormalsLeanAwayFromTheSlope) {
    // 2 x 2 samples, 1 m apart, rising 1 m toward +x: a 45 degree slope.
    const auto grid = primitives::HeightGrid(2, 2, 1, 1, {0, 1, 0, 1});
    ASSERT_EQ(grid->positions.size(), 4u);
    // A rise of 1 over a run of 1 gives the normal (-1, 1, 0) / sqrt(2), hence -0.7071 and 0.7071.
    EXPECT_NEAR(grid->normals[0].x, -0.7071f, 1e-4f);
    EXPECT_NEAR(grid->normals[0].y, 0.7071f, 1e-4f);
    EXPECT_TRUE(primitives::HeightGrid(3, 3, 1, 1, {0, 1})->positions.empty()) << "wrong sample count";
}

}  // namespace
}  // namespace engine

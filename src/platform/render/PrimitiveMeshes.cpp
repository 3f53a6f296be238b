// Procedural primitive meshes. Every triangle is wound so that Cross(b - a, c - a) points outward; degenerate
// triangles at the poles are left out so that the surfaces are closed, watertight shells.
#include "platform/render/PrimitiveMeshes.h"

#include "platform/math/MathUtil.h"
#include "platform/math/Vectors.h"

#include <algorithm>
#include <cmath>

namespace engine::primitives {
namespace {

// Builds box, cylinder, sphere, capsule, plane, height grid, bale and tyre meshes as positions,
// normals, uvs and triangle indices. Round shapes describe their outline as rows from top to
// bottom, which AddRevolution sweeps about the y axis; flat parts come from AddQuadFace and
// AddDisc, and HeightGrid lays out its own vertices. The helpers append to the mesh and offset
// their indices by the vertices already there, so one mesh can take several parts. Row order and
// the directions of u, v and phi decide the winding: a quad face points outward when Cross(u, v)
// equals its normal.
void AddQuadFace(Mesh& mesh, const Vector3& normal, const Vector3& u, const Vector3& v, const Vector3& half) {
    const Vector3 centre = normal * half;
    const Vector3 du = u * half;
    const Vector3 dv = v * half;
    const auto base = static_cast<std::uint32_t>(mesh.positions.size());
    const Vector3 corners[4] = {centre - du - dv, centre + du - dv, centre + du + dv, centre - du + dv};
    const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        mesh.positions.push_back(corners[i]);
        mesh.normals.push_back(normal);
        mesh.uvs.push_back(uvs[i]);
    }
    for (std::uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.indices.push_back(base + index);
}

// One row of a surface of revolution about y: the point at angle phi is (r cos phi, y, r sin phi).
struct RevolutionRow {
    float radius;
    float y;
    Vector3 normalAtPhiZero;  // normal at phi = 0; rotated about y for the other columns
    float v;
};

// Rows from top to bottom joined into quads; columns go round with increasing phi (from +x toward +z).
void AddRevolution(Mesh& mesh, const std::vector<RevolutionRow>& rows, int segments) {
    const auto base = static_cast<std::uint32_t>(mesh.positions.size());
    // The last column repeats the first one's position so that u can end at 1 there instead of
    // running back to 0 across the seam; 4 segments make 5 vertices per row.
    const auto columns = static_cast<std::uint32_t>(segments + 1);
    for (const RevolutionRow& row : rows) {
        for (int s = 0; s <= segments; ++s) {
            const float phi = 2.0f * math::kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float c = std::cos(phi);
            const float sn = std::sin(phi);
            mesh.positions.push_back({row.radius * c, row.y, row.radius * sn});
            const Vector3& n0 = row.normalAtPhiZero;
            mesh.normals.push_back(math::Normalized(Vector3{n0.x * c, n0.y, n0.x * sn}));
            mesh.uvs.push_back({static_cast<float>(s) / static_cast<float>(segments), row.v});
        }
    }
    for (std::uint32_t r = 0; r + 1 < rows.size(); ++r) {
        const bool topIsPole = rows[r].radius <= 0.0f;
        const bool bottomIsPole = rows[r + 1].radius <= 0.0f;
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            const std::uint32_t a = base + r * columns + s;
            const std::uint32_t d = a + 1;
            const std::uint32_t b = a + columns;
            const std::uint32_t c = b + 1;
            // At a pole the whole row falls on one point, so b and c (or a and d) coincide; the
            // triangle that uses both would have no area, and just the other one is kept.
            if (!bottomIsPole) mesh.indices.insert(mesh.indices.end(), {a, c, b});
            if (!topIsPole) mesh.indices.insert(mesh.indices.end(), {a, d, c});
        }
    }
}

// Fans triangles out from a centre vertex. The disc brings its own rim vertices instead of sharing
// those of the side, so the cap keeps a flat normal and its edge stays sharp.
void AddDisc(Mesh& mesh, float radius, float y, bool facingUp, int segments) {
    const auto centre = static_cast<std::uint32_t>(mesh.positions.size());
    const Vector3 normal = facingUp ? kVector3Up : kVector3Down;
    mesh.positions.push_back({0, y, 0});
    mesh.normals.push_back(normal);
    mesh.uvs.push_back({0.5f, 0.5f});
    for (int s = 0; s <= segments; ++s) {
        const float phi = 2.0f * math::kPi * static_cast<float>(s) / static_cast<float>(segments);
        mesh.positions.push_back({radius * std::cos(phi), y, radius * std::sin(phi)});
        mesh.normals.push_back(normal);
        mesh.uvs.push_back({0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
        const std::uint32_t rim = centre + 1 + s;
        // Phi turns from +x toward +z and Cross(+z, +x) is +y, so the upward disc takes the later
        // rim vertex first.
        if (facingUp) {
            mesh.indices.insert(mesh.indices.end(), {centre, rim + 1, rim});
        } else {
            mesh.indices.insert(mesh.indices.end(), {centre, rim, rim + 1});
        }
    }
}

// Hemisphere rows from the pole (theta 0) to the equator (theta pi/2), above (sign +1) or below (-1) `centreY`.
void AddHemisphereRows(std::vector<RevolutionRow>& rows, float radius, float centreY, int sign, int rings, float vFrom,
                       float vTo) {
    for (int r = 0; r <= rings; ++r) {
        // AddRevolution needs rows that run downward, so the lower half goes from the equator to
        // its pole: with 4 rings its steps are 4, 3, 2, 1, 0.
        const int step = sign > 0 ? r : rings - r;
        const float theta = 0.5f * math::kPi * static_cast<float>(step) / static_cast<float>(rings);
        // The pole's radius must be exactly zero, since AddRevolution recognises a pole by a
        // radius that is not above zero.
        const float ringRadius = step == 0 ? 0.0f : radius * std::sin(theta);
        const float y = static_cast<float>(sign) * radius * std::cos(theta);
        const float t = static_cast<float>(r) / static_cast<float>(rings);
        rows.push_back({ringRadius,
                        centreY + y,
                        {std::sin(theta), static_cast<float>(sign) * std::cos(theta), 0},
                        vFrom + (vTo - vFrom) * t});
    }
}

// Rows of an upright cylinder with rounded edges, top pole to bottom pole: flat caps, a quarter-round of `bevel`
// metres at each edge (`steps` rows), the straight side between. Smooth normals round the edges.
std::vector<RevolutionRow> RoundedCylinderRows(float radius, float height, float bevel, int steps) {
    const float h = height * 0.5f;
    // Staying below both the radius and half the height leaves some flat cap and some straight
    // side: radius 1 and height 1 allow at most 0.495.
    bevel = std::clamp(bevel, 0.0f, std::min(radius, h) * 0.99f);
    std::vector<RevolutionRow> rows;
    rows.push_back({0.0f, h, kVector3Up, 1.0f});
    for (int i = 0; i <= steps; ++i) {
        const float a = 0.5f * math::kPi * static_cast<float>(i) / static_cast<float>(steps);
        // The angle runs from the cap (normal up) to the side (normal outward): with radius 1,
        // height 2 and bevel 0.2 the rows go from radius 0.8 at y 1 to radius 1 at y 0.8.
        rows.push_back({radius - bevel + bevel * std::sin(a),
                        h - bevel + bevel * std::cos(a),
                        {std::sin(a), std::cos(a), 0.0f},
                        0.9f - 0.1f * static_cast<float>(i) / static_cast<float>(steps)});
    }
    for (int i = 0; i <= steps; ++i) {
        const float a = 0.5f * math::kPi * static_cast<float>(i) / static_cast<float>(steps);
        // The lower edge is walked from side to cap so that y keeps falling; the span between the
        // last upper row and the first of these becomes the straight side.
        rows.push_back({radius - bevel + bevel * std::cos(a),
                        -h + bevel - bevel * std::sin(a),
                        {std::cos(a), -std::sin(a), 0.0f},
                        0.2f - 0.1f * static_cast<float>(i) / static_cast<float>(steps)});
    }
    rows.push_back({0.0f, -h, kVector3Down, 0.0f});
    return rows;
}

}  // namespace

std::shared_ptr<const Mesh> Box(const Vector3& size) {
    auto mesh = std::make_shared<Mesh>();
    const Vector3 h = size * 0.5f;
    const Vector3 x = kVector3Right, y = kVector3Up, z = kVector3Forward;
    AddQuadFace(*mesh, x, y, z, h);
    AddQuadFace(*mesh, -x, z, y, h);
    AddQuadFace(*mesh, y, z, x, h);
    AddQuadFace(*mesh, -y, x, z, h);
    AddQuadFace(*mesh, z, x, y, h);
    AddQuadFace(*mesh, -z, y, x, h);
    return mesh;
}

std::shared_ptr<const Mesh> Cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    auto mesh = std::make_shared<Mesh>();
    const float h = height * 0.5f;
    AddRevolution(*mesh, {{radius, h, kVector3Right, 1.0f}, {radius, -h, kVector3Right, 0.0f}}, segments);
    AddDisc(*mesh, radius, h, true, segments);
    AddDisc(*mesh, radius, -h, false, segments);
    return mesh;
}

std::shared_ptr<const Mesh> Sphere(float radius, int segments, int rings) {
    // At this height Capsule finds no straight middle and joins its halves at a single equator
    // row; 16 rings give 9 + 8 = 17 rows.
    return Capsule(radius, 2.0f * radius, segments, rings);
}

std::shared_ptr<const Mesh> Capsule(float radius, float height, int segments, int rings) {
    segments = std::max(segments, 3);
    const int half = std::max(rings / 2, 1);
    // Half the length of the straight middle. A height below twice the radius gives 0, and the
    // result is a sphere of that radius.
    const float c = std::max(height * 0.5f - radius, 0.0f);
    std::vector<RevolutionRow> rows;
    AddHemisphereRows(rows, radius, c, +1, half, 1.0f, 0.5f);
    std::vector<RevolutionRow> lower;
    AddHemisphereRows(lower, radius, -c, -1, half, 0.5f, 0.0f);
    // A sphere shares its equator row; a capsule keeps both, and the pair forms the straight middle.
    rows.insert(rows.end(), lower.begin() + (c > 0.0f ? 0 : 1), lower.end());
    auto mesh = std::make_shared<Mesh>();
    AddRevolution(*mesh, rows, segments);
    return mesh;
}

std::shared_ptr<const Mesh> Plane(float sizeX, float sizeZ, int cells) {
    cells = std::max(cells, 1);
    std::vector<float> flat(static_cast<size_t>((cells + 1) * (cells + 1)), 0.0f);
    auto grid = HeightGrid(cells + 1, cells + 1, sizeX, sizeZ, flat);
    // HeightGrid returns a const mesh, so the vertices are moved on a copy, which then gets an id
    // of its own.
    auto mesh = std::make_shared<Mesh>(*grid);
    mesh->id = Mesh::NextId();
    for (Vector3& p : mesh->positions) p -= Vector3{sizeX * 0.5f, 0, sizeZ * 0.5f};
    return mesh;
}

std::shared_ptr<const Mesh> HeightGrid(int width, int depth, float sizeX, float sizeZ,
                                       const std::vector<float>& heights) {
    auto mesh = std::make_shared<Mesh>();
    // Input that does not fit yields an empty mesh, not a null pointer. A single sample along a
    // side would also make the spacing below divide by zero.
    if (width < 2 || depth < 2 || heights.size() != static_cast<size_t>(width * depth)) return mesh;
    const float dx = sizeX / static_cast<float>(width - 1);
    const float dz = sizeZ / static_cast<float>(depth - 1);
    auto at = [&](int x, int z) {
        x = std::clamp(x, 0, width - 1);
        z = std::clamp(z, 0, depth - 1);
        return heights[static_cast<size_t>(z * width + x)];
    };
    for (int z = 0; z < depth; ++z) {
        for (int x = 0; x < width; ++x) {
            mesh->positions.push_back({static_cast<float>(x) * dx, at(x, z), static_cast<float>(z) * dz});
            // Central difference; at a border the clamped neighbour is the sample itself, so the
            // divisor drops from two cells to one. Heights 0, 1, 4 spaced 5 m apart give slopes
            // 0.2, 0.4 and 0.6.
            const float slopeX = (at(x + 1, z) - at(x - 1, z)) /
                                 (dx * static_cast<float>(std::min(x + 1, width - 1) - std::max(x - 1, 0)));
            const float slopeZ = (at(x, z + 1) - at(x, z - 1)) /
                                 (dz * static_cast<float>(std::min(z + 1, depth - 1) - std::max(z - 1, 0)));
            mesh->normals.push_back(math::Normalized(Vector3{-slopeX, 1.0f, -slopeZ}));
            mesh->uvs.push_back({static_cast<float>(x) / static_cast<float>(width - 1),
                                 static_cast<float>(z) / static_cast<float>(depth - 1)});
        }
    }
    const auto w = static_cast<std::uint32_t>(width);
    for (std::uint32_t z = 0; z + 1 < static_cast<std::uint32_t>(depth); ++z) {
        for (std::uint32_t x = 0; x + 1 < w; ++x) {
            const std::uint32_t a = z * w + x, b = a + 1, d = a + w, c = d + 1;
            // Both triangles share the diagonal from a to c and are ordered to face up; with width
            // 3, the cell x = 1, z = 1 has a = 4, b = 5, d = 7, c = 8.
            mesh->indices.insert(mesh->indices.end(), {a, c, b, a, d, c});
        }
    }
    return mesh;
}

std::shared_ptr<const Mesh> Bale(float radius, float height, int segments) {
    auto mesh = std::make_shared<Mesh>();
    AddRevolution(*mesh, RoundedCylinderRows(radius, height, std::min(radius, height) * 0.18f, 4),
                  std::max(segments, 3));
    return mesh;
}

std::shared_ptr<const Mesh> Tyre(float radius, float width, int segments) {
    // Lugs come in blocks of two columns, so the seam column matches the first.
    segments = std::max(4, (segments + 3) / 4 * 4);
    auto mesh = std::make_shared<Mesh>();
    const std::vector<RevolutionRow> rows =
        RoundedCylinderRows(radius, width, std::min(radius * 0.3f, width * 0.3f), 4);
    AddRevolution(*mesh, rows, segments);
    // The tread (the rows on the outer radius) stands out in lugs; the two halves of the tread are offset by one
    // block, as a tractor tyre's chevrons are, and the grooves between sink by 5 % of the radius.
    const size_t columns = static_cast<size_t>(segments) + 1;
    for (size_t row = 0; row < rows.size(); ++row) {
        // The 0.1 % margin absorbs rounding in the row radii, which an exact comparison could trip
        // over.
        if (rows[row].radius < radius * 0.999f) continue;
        const int offset = rows[row].y >= 0.0f ? 0 : 1;
        for (size_t column = 0; column < columns; ++column) {
            // In the upper half columns 0 and 1 stay out while 2 and 3 sink; in the lower half it
            // is the other way round.
            if ((static_cast<int>(column) / 2 + offset) % 2 == 0) continue;
            Vector3& p = mesh->positions[row * columns + column];
            p.x *= 0.95f;
            p.z *= 0.95f;
        }
    }
    return mesh;
}

}  // namespace engine::primitives

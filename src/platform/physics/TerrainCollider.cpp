// Height-field shape building: Bullet centres a height field on its bounds, so the shape is offset to put
// sample (0, 0) at the object's origin.
#include "platform/physics/TerrainCollider.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/internal/BulletMath.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

// Keeps a grid of heights in two copies: heights, which callers edit, and shapeHeights_, which
// BuildShape takes and Bullet reads in place. SampleHeight answers from the first and so sees new
// heights at once; HighestPointIn answers from the second and so matches the surface bodies
// collide with. SetHeights swaps the grid and asks for the rebuild that brings the two together.
ENGINE_REGISTER_AS(TerrainCollider, "TerrainCollider")

void TerrainCollider::Reflect(TypeBuilder<TerrainCollider>& type) {
    type.Field("width", &TerrainCollider::width)
        .Field("depth", &TerrainCollider::depth)
        .Field("cellSize", &TerrainCollider::cellSize)
        .Field("heights", &TerrainCollider::heights);
}

void TerrainCollider::SetHeights(int samplesX, int samplesZ, float cellMetres, std::vector<float> heightsMetres) {
    width = samplesX;
    depth = samplesZ;
    cellSize = cellMetres;
    heights = std::move(heightsMetres);
    RefreshShape();
}

bool TerrainCollider::SampleHeight(const Vector3& worldPoint, float& height) const {
    // The fields can be set one by one, so the counts and the array may disagree; this check keeps
    // the lookups below inside heights.
    if (width < 2 || depth < 2 || heights.size() != static_cast<size_t>(width) * depth || cellSize <= 0) {
        return false;
    }
    const Vector3 local = transform().InverseTransformPoint(worldPoint);
    const float gx = local.x / cellSize;
    const float gz = local.z / cellSize;
    if (gx < 0 || gz < 0 || gx > width - 1 || gz > depth - 1) return false;
    // On the far edge the cell is held one back so that its right-hand samples exist: with width
    // 5, gx = 4 gives x0 = 3 and fx = 1, which reads sample 4 alone.
    const int x0 = std::min(static_cast<int>(gx), width - 2);
    const int z0 = std::min(static_cast<int>(gz), depth - 2);
    const float fx = gx - x0;
    const float fz = gz - z0;
    auto at = [&](int x, int z) { return heights[static_cast<size_t>(z) * width + x]; };
    const float h = (at(x0, z0) * (1 - fx) + at(x0 + 1, z0) * fx) * (1 - fz) +
                    (at(x0, z0 + 1) * (1 - fx) + at(x0 + 1, z0 + 1) * fx) * fz;
    height = transform().TransformPoint(Vector3{local.x, h, local.z}).y;
    return true;
}

bool TerrainCollider::HighestPointIn(float minX, float minZ, float maxX, float maxZ, float& height) const {
    if (shapeHeights_.size() != static_cast<size_t>(width) * depth || width < 2 || depth < 2) return false;
    const Transform& t = transform();
    if (t.rotation() != Quaternion{1.0f, 0.0f, 0.0f, 0.0f} || t.lossyScale() != Vector3{1.0f}) return false;
    const Vector3 origin = t.position();
    const auto first = [&](float world, float start, int count) {
        // Rounding down here and up in last takes in the corners of each cell touched, and no cell
        // rises above its corners. With cellSize 2 and origin 0, x from 3 to 5 reads samples 1 to
        // 3. A rectangle off the grid gets the nearest edge samples.
        return std::clamp(static_cast<int>(std::floor((world - start) / cellSize)), 0, count - 1);
    };
    const auto last = [&](float world, float start, int count) {
        return std::clamp(static_cast<int>(std::ceil((world - start) / cellSize)), 0, count - 1);
    };
    const int x0 = first(minX, origin.x, width);
    const int x1 = last(maxX, origin.x, width);
    const int z0 = first(minZ, origin.z, depth);
    const int z1 = last(maxZ, origin.z, depth);
    float highest = -std::numeric_limits<float>::infinity();
    for (int z = z0; z <= z1; ++z) {
        const float* row = shapeHeights_.data() + static_cast<size_t>(z) * width;
        for (int x = x0; x <= x1; ++x) highest = std::max(highest, row[x]);
    }
    height = highest + origin.y;
    return true;
}

std::unique_ptr<btCollisionShape> TerrainCollider::BuildShape(const Vector3& scale, Vector3& offset) {
    const bool sized = width >= 2 && depth >= 2 && cellSize > 0 && std::isfinite(cellSize);
    if (!sized || heights.size() != static_cast<size_t>(width) * depth) {
        log::Error(
            "Terrain collider on '{0}': needs at least 2 x 2 samples, a positive cell size and width x depth "
            "heights (has {1} x {2}, {3} heights); it has no collision",
            gameObject().Path(), width, depth, heights.size());
        return nullptr;
    }
    shapeHeights_ = heights;
    float low = shapeHeights_[0];
    float high = shapeHeights_[0];
    for (float h : shapeHeights_) {
        low = std::min(low, h);
        high = std::max(high, h);
    }
    // A flat grid would have no height range. The raised high also enters the offset below, so the
    // surface stays at its true height.
    if (high - low < kMinimumExtent) high = low + kMinimumExtent;
    // The shape keeps a pointer into shapeHeights_, so the vector must not be resized or freed
    // while the shape is in use.
    auto shape = std::make_unique<btHeightfieldTerrainShape>(width, depth, shapeHeights_.data(), 1.0f, low, high, 1,
                                                             PHY_FLOAT, false);
    // Bullet spaces samples one unit apart, so cellSize joins the scale. Five samples at cellSize
    // 2 span 8 m, and the x offset is 4.
    shape->setLocalScaling(btVector3(cellSize * scale.x, scale.y, cellSize * scale.z));
    // Bullet puts the grid's middle (and the middle of the height range) at the shape origin.
    offset = Vector3{(width - 1) * 0.5f * cellSize * scale.x, (low + high) * 0.5f * scale.y,
                     (depth - 1) * 0.5f * cellSize * scale.z};
    return shape;
}

}  // namespace engine

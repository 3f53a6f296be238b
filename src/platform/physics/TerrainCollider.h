// A height-field collider for terrain: a grid of heights the collider holds (the terrain renderer feeds it).
#pragma once

#include "platform/physics/Collider.h"

#include <vector>

namespace engine {

// Samples: `width` along +x by `depth` along +z, `cellSize` metres apart, heights in metres stored row by row
// (heights[z * width + x]); sample (0, 0) lies at the object's origin.
class TerrainCollider final : public Collider {
public:
    ENGINE_COMPONENT(TerrainCollider, Collider)

    int width = 0;
    int depth = 0;
    float cellSize = 1.0f;
    std::vector<float> heights;

    // Replaces the grid and rebuilds the shape at the next step.
    void SetHeights(int samplesX, int samplesZ, float cellMetres, std::vector<float> heightsMetres);
    // Height of the surface at a world point's x/z (bilinear in the grid), world y; false outside the grid.
    bool SampleHeight(const Vector3& worldPoint, float& height) const;

    // Highest point (world y) of the surface as it collides, over the world rectangle [minX, maxX] x [minZ, maxZ];
    // false when that cannot be told from the grid alone (a turned or scaled terrain, no shape yet). Cheap: it reads
    // the samples under the rectangle. Internal to the physics layer (its contact filter).
    bool HighestPointIn(float minX, float minZ, float maxX, float maxZ, float& height) const;

    static void Reflect(TypeBuilder<TerrainCollider>& type);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale, Vector3& offset) override;

private:
    std::vector<float> shapeHeights_;  // the copy Bullet reads in place
};

}  // namespace engine

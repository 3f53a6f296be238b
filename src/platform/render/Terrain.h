// Ground of a scene: a height map over a rectangle from the object's position along +x and +z, and a
// texture-weight map that says how much of each surface layer (dirt, grass, asphalt) covers each cell.
// The terrain ignores its object's rotation and scale, as ground does.
#pragma once

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

// A road painted on the terrain, which the renderer marks with edge lines and centre dashes: its centre line as
// world x, z points (closed when `loop`) and its width, metres.
struct TerrainRoad {
    std::vector<Vector2> points;
    bool loop = false;
    float width = 6.0f;
};

class Terrain final : public Behaviour {
public:
    ENGINE_COMPONENT(Terrain, Behaviour)
    static void Reflect(TypeBuilder<Terrain>& type);

    // Extent along x and z, metres; y scales the height map (a sample of 1 is size.y metres high).
    Vector3 size{100.0f, 20.0f, 100.0f};
    // Samples per side of the height map (>= 2), and the samples in 0..1, row by row along +x, rows along +z
    // (heights[z * heightmapResolution + x]). Empty heights give flat ground at the object's height.
    int heightmapResolution = 0;
    std::vector<float> heights;
    // Names of the surface layers, in weight-map order.
    std::vector<std::string> layerNames{"dirt", "grass", "asphalt"};
    // Cells per side of the texture-weight map, and the weights: for each cell (row by row along +x, rows along
    // +z) one weight per layer (weights[(row * alphamapResolution + column) * layers + layer]). Empty weights
    // mean the first layer everywhere.
    int alphamapResolution = 0;
    std::vector<float> weights;
    // Tint multiplied into the layer colours when drawn.
    MaterialPtr material;

    // ---- height map ----
    // Replaces the height map (`samples` in 0..1, resolution x resolution); returns false, changing nothing,
    // when the sizes do not match.
    bool SetHeights(int resolution, std::vector<float> samples);
    // Height of the ground above the terrain's own height at the world point's x and z, metres, bilinear between
    // samples; points outside the rectangle take the nearest edge.
    float SampleHeight(const Vector3& worldPosition) const;
    // World-space unit normal of the ground at the world point's x and z.
    Vector3 SampleNormal(const Vector3& worldPosition) const;
    // Height sample (x, z) in metres above the terrain's own height; 0 for a flat terrain.
    float HeightSample(int x, int z) const;
    // Samples along x and z actually in use (2 for a flat terrain) and the spacing between them, metres.
    int heightSamplesX() const;
    int heightSamplesZ() const;

    // ---- texture-weight map ----
    int alphamapWidth() const;
    int alphamapHeight() const;
    int alphamapLayers() const { return static_cast<int>(layerNames.size()); }
    // Replaces the weight map; false, changing nothing, when `cellWeights` does not hold resolution^2 x layers.
    bool SetWeights(int resolution, std::vector<float> cellWeights);
    // Weight of `layer` in map cell (column along x, row along z); cells outside the map take the nearest edge.
    float GetWeight(int column, int row, int layer) const;
    // The map cell under a world point: column = truncation of (x - terrain x) / size.x * map width, the row the
    // same with z; clamped to the map.
    void CellAt(const Vector3& worldPosition, int& column, int& row) const;
    // The weights of every layer in the cell under the world point.
    std::vector<float> GetWeightsAt(const Vector3& worldPosition) const;
    // The layer with the largest weight in the cell under the point; the first wins a tie; 0 when every weight
    // is 0 or there are no layers.
    int DominantLayerAt(const Vector3& worldPosition) const;

    // ---- road markings ----
    // Replaces the marked roads (set by whatever paints the roads into the weight map; not a file field).
    void SetRoads(std::vector<TerrainRoad> roads);
    const std::vector<TerrainRoad>& roads() const { return roads_; }
    std::uint64_t roadsVersion() const { return roadsVersion_; }

    // ---- drawing and physics ----
    // The surface as a mesh in the terrain's frame (uv = 0..1 across the rectangle), rebuilt after a change.
    std::shared_ptr<const Mesh> mesh() const;
    // Counts changes of the height map and of the weight map (backends re-upload on change).
    std::uint64_t heightsVersion() const { return heightsVersion_; }
    std::uint64_t weightsVersion() const { return weightsVersion_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool HeightsValid() const;
    bool WeightsValid() const;

    std::uint64_t heightsVersion_ = 1;
    std::uint64_t weightsVersion_ = 1;
    std::uint64_t roadsVersion_ = 1;
    std::vector<TerrainRoad> roads_;
    mutable std::shared_ptr<const Mesh> mesh_;
    mutable std::uint64_t meshVersion_ = 0;
    mutable Vector3 meshSize_{0.0f};
};

}  // namespace engine

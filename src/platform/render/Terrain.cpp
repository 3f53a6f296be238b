// Terrain height and texture-weight sampling, and the surface mesh for drawing.
#include "platform/render/Terrain.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/math/Vectors.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Answers ground queries from two square grids, one of heights and one of per-layer weights, and
// falls back to flat ground or the first layer when a grid's length does not fit its resolution.
// World points become grid positions relative to the object's position: heights are blended
// between samples, while weights are taken from a single cell. Replacing a grid through its setter
// raises that grid's version counter, and the cached mesh is rebuilt when the height counter or
// the size differs from what it was built with.
ENGINE_REGISTER_AS(Terrain, "Terrain")

void Terrain::Reflect(TypeBuilder<Terrain>& type) {
    // Nothing here checks that map lengths fit their resolutions; Awake does that.
    type.Field("size", &Terrain::size)
        .Field("heightmapResolution", &Terrain::heightmapResolution)
        .Field("heights", &Terrain::heights)
        .Field("layerNames", &Terrain::layerNames)
        .Field("alphamapResolution", &Terrain::alphamapResolution)
        .Field("weights", &Terrain::weights)
        .Field("material", &Terrain::material);
}

// Maps written in a scene file are checked once: a map of the wrong length is reported and ignored (flat
// ground, first layer everywhere) instead of being read past its end.
void Terrain::Awake() {
    // An empty map is a legitimate way to ask for flat ground, so only a non-empty one is
    // reported.
    if (!heights.empty() && !HeightsValid()) {
        log::Error("Terrain '{}': height map has {} samples, expected {} x {}; using flat ground.", gameObject().Path(),
                   heights.size(), heightmapResolution, heightmapResolution);
        heights.clear();
        // Dropping the samples changes the surface, so the counter must move or a mesh built
        // earlier would still count as current.
        ++heightsVersion_;
    }
    if (!weights.empty() && !WeightsValid()) {
        log::Error("Terrain '{}': weight map has {} values, expected {} x {} x {} layers; using the first layer.",
                   gameObject().Path(), weights.size(), alphamapResolution, alphamapResolution, layerNames.size());
        weights.clear();
        ++weightsVersion_;
    }
}

void Terrain::OnEnable() {
    // The facility may be absent, in which case the terrain still answers queries but is not
    // registered for drawing.
    if (auto* render = Facility<RenderSystem>()) render->Register(*this);
}

void Terrain::OnDisable() {
    if (auto* render = Facility<RenderSystem>()) render->Unregister(*this);
}

bool Terrain::HeightsValid() const {
    // Two samples per side are the least that enclose a cell, and sampling divides by resolution -
    // 1. Widening before the multiplication keeps a large resolution from overflowing int: 50000 x
    // 50000 is 2.5 billion.
    return heightmapResolution >= 2 &&
           heights.size() == static_cast<size_t>(heightmapResolution) * static_cast<size_t>(heightmapResolution);
}

bool Terrain::WeightsValid() const {
    // The layer test matters because with no layers the product is 0, which an empty weight map
    // would match. With three layers, a 4 x 4 map needs 48 values.
    return alphamapResolution >= 1 && !layerNames.empty() &&
           weights.size() ==
               static_cast<size_t>(alphamapResolution) * static_cast<size_t>(alphamapResolution) * layerNames.size();
}

bool Terrain::SetHeights(int resolution, std::vector<float> samples) {
    // Everything is checked before the first assignment, so a refused call leaves the old map and
    // its version intact.
    if (resolution < 2 || samples.size() != static_cast<size_t>(resolution) * static_cast<size_t>(resolution)) {
        return false;
    }
    heightmapResolution = resolution;
    heights = std::move(samples);
    ++heightsVersion_;
    return true;
}

bool Terrain::SetWeights(int resolution, std::vector<float> cellWeights) {
    // The expected length depends on the current layerNames, so set the layers before the weights.
    if (resolution < 1 || layerNames.empty() ||
        cellWeights.size() != static_cast<size_t>(resolution) * static_cast<size_t>(resolution) * layerNames.size()) {
        return false;
    }
    alphamapResolution = resolution;
    weights = std::move(cellWeights);
    ++weightsVersion_;
    return true;
}

// Flat ground still reports two samples per side, enough for mesh() to build one cell;
// HeightSample returns 0 for each.
int Terrain::heightSamplesX() const { return HeightsValid() ? heightmapResolution : 2; }
int Terrain::heightSamplesZ() const { return HeightsValid() ? heightmapResolution : 2; }

float Terrain::HeightSample(int x, int z) const {
    if (!HeightsValid()) return 0.0f;
    x = std::clamp(x, 0, heightmapResolution - 1);
    z = std::clamp(z, 0, heightmapResolution - 1);
    return heights[static_cast<size_t>(z) * static_cast<size_t>(heightmapResolution) + static_cast<size_t>(x)] * size.y;
}

float Terrain::SampleHeight(const Vector3& worldPosition) const {
    if (!HeightsValid()) return 0.0f;
    const Vector3 origin = transform().position();
    const float cells = static_cast<float>(heightmapResolution - 1);
    // The lower bound on size avoids dividing by zero. With 5 samples over 100 m, a point 30 m in
    // lies at 0.3 * 4 = 1.2.
    const float gx = std::clamp((worldPosition.x - origin.x) / std::max(size.x, 1e-6f), 0.0f, 1.0f) * cells;
    const float gz = std::clamp((worldPosition.z - origin.z) / std::max(size.z, 1e-6f), 0.0f, 1.0f) * cells;
    // Stopping at the second-to-last sample keeps x0 + 1 on the grid. At the far edge of 5 samples
    // gx is 4, so x0 becomes 3 and fx 1, which gives exactly the last sample.
    const int x0 = std::min(static_cast<int>(gx), heightmapResolution - 2);
    const int z0 = std::min(static_cast<int>(gz), heightmapResolution - 2);
    const float fx = gx - static_cast<float>(x0);
    const float fz = gz - static_cast<float>(z0);
    // Blend along x on the two rows around the point, then between the rows along z.
    const float near = HeightSample(x0, z0) + (HeightSample(x0 + 1, z0) - HeightSample(x0, z0)) * fx;
    const float far = HeightSample(x0, z0 + 1) + (HeightSample(x0 + 1, z0 + 1) - HeightSample(x0, z0 + 1)) * fx;
    return near + (far - near) * fz;
}

Vector3 Terrain::SampleNormal(const Vector3& worldPosition) const {
    if (!HeightsValid()) return kVector3Up;
    // A quarter cell either side stays within the cell for most points, so the slope is the cell's own.
    const float dx = 0.25f * size.x / static_cast<float>(heightmapResolution - 1);
    const float dz = 0.25f * size.z / static_cast<float>(heightmapResolution - 1);
    // Rise over run between two points 2 * dx apart.
    const float slopeX =
        (SampleHeight(worldPosition + Vector3{dx, 0, 0}) - SampleHeight(worldPosition - Vector3{dx, 0, 0})) /
        (2.0f * dx);
    const float slopeZ =
        (SampleHeight(worldPosition + Vector3{0, 0, dz}) - SampleHeight(worldPosition - Vector3{0, 0, dz})) /
        (2.0f * dz);
    // For a surface y = h(x, z) the upward normal is (-dh/dx, 1, -dh/dz) before scaling. Ground
    // rising 1 m per metre along x gives about (-0.71, 0.71, 0).
    return math::Normalized(Vector3{-slopeX, 1.0f, -slopeZ});
}

int Terrain::alphamapWidth() const { return WeightsValid() ? alphamapResolution : 1; }
int Terrain::alphamapHeight() const { return WeightsValid() ? alphamapResolution : 1; }

float Terrain::GetWeight(int column, int row, int layer) const {
    // Unlike cells, a layer out of range is not clamped: it has no weight. This also covers layer
    // 0 when there are no layers.
    if (layer < 0 || layer >= alphamapLayers()) return 0.0f;
    if (!WeightsValid()) return layer == 0 ? 1.0f : 0.0f;
    column = std::clamp(column, 0, alphamapResolution - 1);
    row = std::clamp(row, 0, alphamapResolution - 1);
    const size_t cell =
        static_cast<size_t>(row) * static_cast<size_t>(alphamapResolution) + static_cast<size_t>(column);
    return weights[cell * layerNames.size() + static_cast<size_t>(layer)];
}

void Terrain::CellAt(const Vector3& worldPosition, int& column, int& row) const {
    const Vector3 origin = transform().position();
    // Truncation toward zero, as the game's surface lookup defines it; then kept inside the map.
    const float u = (worldPosition.x - origin.x) / std::max(size.x, 1e-6f) * static_cast<float>(alphamapWidth());
    const float v = (worldPosition.z - origin.z) / std::max(size.z, 1e-6f) * static_cast<float>(alphamapHeight());
    const auto truncate = [](float value, int cells) {
        // Clamping would let NaN through, and converting that to int is undefined, so non-finite
        // values go to cell 0.
        if (!std::isfinite(value)) return 0;
        // On a 4-cell map 100 m wide, 60 m gives 2.4 and so cell 2; the far edge gives 4, held to
        // 3.
        const float limited = std::clamp(std::trunc(value), 0.0f, static_cast<float>(cells - 1));
        return static_cast<int>(limited);
    };
    column = truncate(u, alphamapWidth());
    row = truncate(v, alphamapHeight());
}

std::vector<float> Terrain::GetWeightsAt(const Vector3& worldPosition) const {
    int column = 0, row = 0;
    CellAt(worldPosition, column, row);
    std::vector<float> result(static_cast<size_t>(alphamapLayers()));
    for (int layer = 0; layer < alphamapLayers(); ++layer)
        result[static_cast<size_t>(layer)] = GetWeight(column, row, layer);
    return result;
}

int Terrain::DominantLayerAt(const Vector3& worldPosition) const {
    const std::vector<float> cell = GetWeightsAt(worldPosition);
    int best = 0;
    float bestWeight = 0.0f;
    for (size_t layer = 0; layer < cell.size(); ++layer) {
        // Starting from 0 with a strict comparison means negative weights cannot win; 0.2, 0.4,
        // 0.4 gives layer 1.
        if (cell[layer] > bestWeight) {
            bestWeight = cell[layer];
            best = static_cast<int>(layer);
        }
    }
    return best;
}

std::shared_ptr<const Mesh> Terrain::mesh() const {
    // Size is a public field without a counter, so its value is compared directly. Writing into
    // heights directly does not move the version either; use SetHeights to get a new mesh.
    if (mesh_ && meshVersion_ == heightsVersion_ && meshSize_ == size) return mesh_;
    const int nx = heightSamplesX();
    const int nz = heightSamplesZ();
    std::vector<float> metres(static_cast<size_t>(nx) * static_cast<size_t>(nz));
    for (int z = 0; z < nz; ++z) {
        for (int x = 0; x < nx; ++x)
            metres[static_cast<size_t>(z) * static_cast<size_t>(nx) + static_cast<size_t>(x)] = HeightSample(x, z);
    }
    // The heights already include size.y, so only the x and z extents are passed on.
    mesh_ = primitives::HeightGrid(nx, nz, size.x, size.z, metres);
    meshVersion_ = heightsVersion_;
    meshSize_ = size;
    return mesh_;
}

void Terrain::SetRoads(std::vector<TerrainRoad> roads) {
    roads_ = std::move(roads);
    // Roads have their own counter, so repainting them does not rebuild the mesh.
    ++roadsVersion_;
}

}  // namespace engine

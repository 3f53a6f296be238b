// Height and layer maps computed from hills, flats and paths.
#include "world/TerrainShaper.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/math/MathUtil.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/render/Terrain.h"
#include "world/RoundedPath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

using engine::Vector2;

ENGINE_REGISTER_AS(TerrainShaper, "TerrainShaper")

void TerrainHill::Reflect(engine::TypeBuilder<TerrainHill>& type) {
    type.Field("center", &TerrainHill::center)
        .Field("radius", &TerrainHill::radius)
        .Field("height", &TerrainHill::height);
}

void TerrainFlat::Reflect(engine::TypeBuilder<TerrainFlat>& type) {
    type.Field("center", &TerrainFlat::center)
        .Field("size", &TerrainFlat::size)
        .Field("height", &TerrainFlat::height)
        .Field("blend", &TerrainFlat::blend)
        .Field("layer", &TerrainFlat::layer);
}

void TerrainPath::Reflect(engine::TypeBuilder<TerrainPath>& type) {
    type.Field("points", &TerrainPath::points)
        .Field("loop", &TerrainPath::loop)
        .Field("width", &TerrainPath::width)
        .Field("edge", &TerrainPath::edge)
        .Field("layer", &TerrainPath::layer)
        .Field("flatten", &TerrainPath::flatten)
        .Field("cornerRadius", &TerrainPath::cornerRadius);
}

void TerrainShaper::Reflect(engine::TypeBuilder<TerrainShaper>& type) {
    type.Field("heightResolution", &TerrainShaper::heightResolution)
        .Field("weightResolution", &TerrainShaper::weightResolution)
        .Field("baseLayer", &TerrainShaper::baseLayer)
        .Field("baseHeight", &TerrainShaper::baseHeight)
        .Field("hills", &TerrainShaper::hills)
        .Field("flats", &TerrainShaper::flats)
        .Field("paths", &TerrainShaper::paths);
}

namespace {

float SmoothStep01(float t) {
    // Callers pass distances beyond the blend as they are; the clamp turns them into a full 1. The
    // curve is flat at both ends, so blended ground meets its surroundings without a crease.
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// 1 inside the rectangle, easing to 0 at `blend` metres outside it.
float FlatWeight(const TerrainFlat& flat, float x, float z) {
    // Distance outside the rectangle along each axis, zero within it, which makes the blend zone
    // round at the corners. With size 20 and blend 10, a point 15 m from the centre along x is 5 m
    // outside and weighs 0.5.
    const float dx = std::max(std::abs(x - flat.center.x) - flat.size.x * 0.5f, 0.0f);
    const float dz = std::max(std::abs(z - flat.center.y) - flat.size.y * 0.5f, 0.0f);
    const float outside = std::sqrt(dx * dx + dz * dz);
    // A blend of zero means a hard edge, and would divide by zero below.
    if (flat.blend <= 0.0f) return outside > 0.0f ? 0.0f : 1.0f;
    return 1.0f - SmoothStep01(outside / flat.blend);
}

// 1 across the strip, easing to 0 over its soft edge.
float StripWeight(const TerrainPath& path, float distance) {
    const float half = path.width * 0.5f;
    // For a width of 6 and an edge of 2, the weight is 1 up to 3 m from the centre line, 0.5 at 4
    // m and 0 from 5 m.
    if (distance <= half) return 1.0f;
    if (path.edge <= 0.0f) return 0.0f;
    return 1.0f - SmoothStep01((distance - half) / path.edge);
}

Vector2 NearestOnSegment(Vector2 a, Vector2 b, Vector2 p) {
    const Vector2 ab = b - a;
    const float length2 = ab.x * ab.x + ab.y * ab.y;
    // The clamp keeps the result between the ends. Two equal points give a itself instead of a
    // division by zero.
    const float t = length2 > 0.0f ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / length2, 0.0f, 1.0f) : 0.0f;
    return a + ab * t;
}

}  // namespace

void TerrainShaper::Awake() {
    auto* terrain = gameObject().GetComponent<engine::Terrain>();
    if (!terrain) {
        engine::log::Warning("TerrainShaper on '{0}' has no Terrain beside it; nothing shaped", gameObject().Path());
        return;
    }
    // Line() compares only the number of paths, so without this it would miss points that changed
    // while the count stayed the same.
    lines_.clear();  // the paths as loaded
    // The collider is optional; without one only the terrain's own heights are set.
    ShapeHeights(*terrain, gameObject().GetComponent<engine::TerrainCollider>());
    PaintLayers(*terrain);
}

// Returns a copy, empty for an index out of range, which RoadRoute::Build takes as no road. It
// works before Awake too, because Line() builds on demand.
std::vector<Vector2> TerrainShaper::CentreLine(size_t index) const {
    return index < paths.size() ? Line(index) : std::vector<Vector2>{};
}

const std::vector<Vector2>& TerrainShaper::Line(size_t index) const {
    // Rounds the paths together on first use and keeps them, since HeightAt and PathDistance ask
    // for a line at each sample. The index must be in range, and the reference holds only until
    // the next rebuild.
    if (lines_.size() != paths.size()) {
        lines_.clear();
        for (const TerrainPath& path : paths)
            lines_.push_back(RoundedPath::Build(path.points, path.loop, path.cornerRadius));
    }
    return lines_[index];
}

float TerrainShaper::PathDistance(size_t index, float x, float z) const {
    const std::vector<Vector2>& line = Line(index);
    const Vector2 p(x, z);
    // A path without points keeps this huge distance, so its strip weighs nothing.
    float best = std::numeric_limits<float>::max();
    const size_t count = line.size();
    if (count == 1) return glm::length(p - line[0]);
    const size_t segments = paths[index].loop ? count : count - 1;
    // The count test matters for an empty open path, where count - 1 wraps around to a huge
    // number.
    for (size_t i = 0; i < segments && count > 1; ++i) {
        const Vector2 nearest = NearestOnSegment(line[i], line[(i + 1) % count], p);
        best = std::min(best, glm::length(p - nearest));
    }
    return best;
}

float TerrainShaper::HeightAt(float x, float z) const {
    // The ground before any path is cut into it. Paths read it at two places: under the point
    // itself and at their centre line.
    auto natural = [this](float px, float pz) {
        float height = baseHeight;
        for (const TerrainHill& hill : hills) {
            if (hill.radius <= 0.0f) continue;
            const float d = std::hypot(px - hill.center.x, pz - hill.center.y) / hill.radius;
            // A cosine bell: the full height at the centre, half of it at half the radius, and 0
            // with no slope at the rim. Overlapping hills add up.
            if (d < 1.0f) height += hill.height * 0.5f * (1.0f + std::cos(d * 3.14159265f));
        }
        // Each flat pulls the height so far towards its own, so where two overlap the later one
        // has the last word. Ground at 6 and a flat at 2 with weight 0.5 give 4.
        for (const TerrainFlat& flat : flats) height += (flat.height - height) * FlatWeight(flat, px, pz);
        return height;
    };
    float height = natural(x, z);
    for (size_t index = 0; index < paths.size(); ++index) {
        const TerrainPath& path = paths[index];
        if (path.points.empty() || path.flatten <= 0.0f) continue;
        const float distance = PathDistance(index, x, z);
        const float weight = StripWeight(path, distance) * std::clamp(path.flatten, 0.0f, 1.0f);
        // Most useful far from the road: the second search along the line is made only for points
        // within the strip.
        if (weight <= 0.0f) continue;
        // Level across the strip: take the ground of the nearest point of the centre line.
        const Vector2 p(x, z);
        const std::vector<Vector2>& line = Line(index);
        // A path with points has at least one point in its rounded line, so this read is valid. It
        // is also the answer for a path of a single point.
        Vector2 nearest = line[0];
        float best = std::numeric_limits<float>::max();
        const size_t count = line.size();
        const size_t segments = count == 1 ? 0 : (path.loop ? count : count - 1);
        for (size_t i = 0; i < segments; ++i) {
            const Vector2 candidate = NearestOnSegment(line[i], line[(i + 1) % count], p);
            if (const float d = glm::length(p - candidate); d < best) {
                best = d;
                nearest = candidate;
            }
        }
        // The target is the natural ground at the centre line, untouched by other paths. With 8
        // here, 6 at the centre and weight 0.5, the result is 7. Where paths cross, a later one at
        // full weight replaces the earlier.
        height += (natural(nearest.x, nearest.y) - height) * weight;
    }
    return height;
}

void TerrainShaper::ShapeHeights(engine::Terrain& terrain, engine::TerrainCollider* collider) const {
    // At least 2, because the spacing below divides by resolution - 1.
    const int resolution = std::clamp(heightResolution, 2, 1025);
    const engine::Vector3 origin = transform().position();
    // Keeps a terrain of zero height from dividing by zero.
    const float top = std::max(terrain.size.y, 0.01f);
    std::vector<float> samples(static_cast<size_t>(resolution) * resolution);
    // The same heights twice: the terrain takes fractions of its top, the collider takes metres. A
    // height of 15 under a top of 60 is stored as 0.25 and 15.
    std::vector<float> metres(samples.size());
    for (int row = 0; row < resolution; ++row) {
        for (int column = 0; column < resolution; ++column) {
            // Samples lie on both borders: 5 across 100 m stand at 0, 25, 50, 75 and 100.
            const float x = origin.x + terrain.size.x * column / (resolution - 1);
            const float z = origin.z + terrain.size.z * row / (resolution - 1);
            const float height = std::clamp(HeightAt(x, z), 0.0f, top);  // the map holds 0..size.y only
            const size_t index = static_cast<size_t>(row) * resolution + column;
            samples[index] = height / top;
            metres[index] = height;
        }
    }
    terrain.heightmapResolution = resolution;
    terrain.SetHeights(resolution, samples);
    if (!collider) return;
    if (std::abs(terrain.size.x - terrain.size.z) > 1e-3f) {
        engine::log::Warning("Terrain '{0}' is not square; its collider follows the x spacing", gameObject().Path());
    }
    collider->SetHeights(resolution, resolution, terrain.size.x / (resolution - 1), std::move(metres));
}

// Gives -1 for a name the terrain lacks, with a warning unless the name is empty. PaintLayers
// skips features with that index.
int TerrainShaper::LayerIndex(const engine::Terrain& terrain, const std::string& name) const {
    const auto& names = terrain.layerNames;
    const auto found = std::find(names.begin(), names.end(), name);
    if (found != names.end()) return static_cast<int>(found - names.begin());
    if (!name.empty()) {
        engine::log::Warning("TerrainShaper on '{0}': unknown layer \"{1}\"", gameObject().Path(), name);
    }
    return -1;
}

void TerrainShaper::PaintLayers(engine::Terrain& terrain) const {
    const int resolution = std::clamp(weightResolution, 1, 2048);
    const int layers = terrain.alphamapLayers();
    // A terrain without layers has nothing to weigh, and its weights and roads stay as they were.
    if (layers == 0) return;
    // An unknown base layer falls back to layer 0, so each cell starts with some ground.
    const int base = std::max(LayerIndex(terrain, baseLayer), 0);
    // Names are looked up before the cell loop, so an unknown one warns once per feature and not
    // once per cell. A flat with no layer shapes the ground but paints nothing.
    std::vector<int> flatLayers;
    for (const TerrainFlat& flat : flats)
        flatLayers.push_back(flat.layer.empty() ? -1 : LayerIndex(terrain, flat.layer));
    std::vector<int> pathLayers;
    for (const TerrainPath& path : paths) pathLayers.push_back(LayerIndex(terrain, path.layer));

    const engine::Vector3 origin = transform().position();
    std::vector<float> weights(static_cast<size_t>(resolution) * resolution * layers, 0.0f);
    std::vector<float> cell(layers);
    for (int row = 0; row < resolution; ++row) {
        for (int column = 0; column < resolution; ++column) {
            // Weights are taken at cell centres, unlike the heights: 4 cells across 100 m sit at
            // 12.5, 37.5, 62.5 and 87.5.
            const float x = origin.x + terrain.size.x * (column + 0.5f) / resolution;
            const float z = origin.z + terrain.size.z * (row + 0.5f) / resolution;
            std::fill(cell.begin(), cell.end(), 0.0f);
            cell[base] = 1.0f;
            // Later features paint over earlier ones: flats, then paths.
            auto paint = [&](int layer, float amount) {
                if (layer < 0 || amount <= 0.0f) return;
                // Shrinking the others by the share the new layer gains keeps the cell's sum at 1:
                // {1, 0} painted with 0.25 on the second layer becomes {0.75, 0.25}.
                for (float& w : cell) w *= 1.0f - amount;
                cell[layer] += amount;
            };
            // Flats are painted with a hard edge, just short of halfway through their blend, where
            // the weight falls to 0.5. Paths fade out softly.
            for (size_t i = 0; i < flats.size(); ++i)
                paint(flatLayers[i], FlatWeight(flats[i], x, z) > 0.5f ? 1.0f : 0.0f);
            for (size_t i = 0; i < paths.size(); ++i) {
                if (!paths[i].points.empty()) paint(pathLayers[i], StripWeight(paths[i], PathDistance(i, x, z)));
            }
            // A cell's layers lie next to each other, cells along a row, then rows. With
            // resolution 4 and 3 layers, row 1, column 2 starts at 18.
            std::copy(cell.begin(), cell.end(),
                      weights.begin() + (static_cast<size_t>(row) * resolution + column) * layers);
        }
    }
    terrain.alphamapResolution = resolution;
    terrain.SetWeights(resolution, std::move(weights));

    // Asphalt paths are roads: the renderer paints their edge lines and centre dashes.
    std::vector<engine::TerrainRoad> roads;
    for (const TerrainPath& path : paths) {
        // Chosen by the path's layer name alone, and a single point makes no line to paint.
        if (path.layer == "asphalt" && path.points.size() > 1) roads.push_back({path.points, path.loop, path.width});
    }
    terrain.SetRoads(std::move(roads));
}

}  // namespace game

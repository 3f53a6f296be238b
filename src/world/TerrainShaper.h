// Shapes a terrain from a few designer-written features instead of a hand-written height map: gentle hills,
// flattened yards and painted paths (roads, tracks). Runs once when created, before the terrain and its
// collider read their maps, so the drawn ground and the driven ground are the same.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Types.h"

#include <string>
#include <vector>

namespace engine {
class Terrain;
class TerrainCollider;
}  // namespace engine

namespace game {

// A smooth bump: full `height` metres at the centre, falling to 0 at `radius` metres (cosine profile).
struct TerrainHill {
    static void Reflect(engine::TypeBuilder<TerrainHill>& type);
    engine::Vector2 center{0.0f, 0.0f};  // world x, z
    float radius = 40.0f;
    float height = 4.0f;  // negative digs a hollow
};

// A rectangle levelled to `height` metres (a yard, a car park), blending into the hills over `blend` metres,
// and optionally painted with a layer.
struct TerrainFlat {
    static void Reflect(engine::TypeBuilder<TerrainFlat>& type);
    engine::Vector2 center{0.0f, 0.0f};  // world x, z
    engine::Vector2 size{20.0f, 20.0f};  // metres along x, z
    float height = 0.0f;
    float blend = 10.0f;
    std::string layer;  // empty: keep the ground's layers
};

// A painted strip along a polyline of world x, z points (closed when `loop`), `width` metres wide with a soft
// edge of `edge` metres; `flatten` (0..1) pulls the ground across the strip level, so a road has no camber.
struct TerrainPath {
    static void Reflect(engine::TypeBuilder<TerrainPath>& type);
    std::vector<engine::Vector2> points;
    bool loop = false;
    float width = 6.0f;
    float edge = 1.5f;
    std::string layer = "asphalt";
    float flatten = 1.0f;
    // Corners become arcs of this radius, metres (0: sharp corners, the points as written).
    float cornerRadius = 0.0f;
};

class TerrainShaper final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(TerrainShaper, engine::Behaviour)
    static void Reflect(engine::TypeBuilder<TerrainShaper>& type);

    // Height samples per side (also the collider's grid) and weight-map cells per side.
    int heightResolution = 129;
    int weightResolution = 256;
    // Layer covering the ground where no feature paints another.
    std::string baseLayer = "grass";
    // Metres the ground stands above the terrain's origin where no feature shapes it. A terrain set lower than
    // the world's ground with this height can dig below the ground, which the height map alone cannot.
    float baseHeight = 0.0f;
    std::vector<TerrainHill> hills;
    std::vector<TerrainFlat> flats;
    std::vector<TerrainPath> paths;

    // World height of the shaped ground above the terrain's origin at world x, z (metres).
    float HeightAt(float x, float z) const;
    // The centre line of path `index` as painted: its points with the corners rounded (empty for no such path).
    std::vector<engine::Vector2> CentreLine(size_t index) const;

protected:
    void Awake() override;

private:
    void ShapeHeights(engine::Terrain& terrain, engine::TerrainCollider* collider) const;
    void PaintLayers(engine::Terrain& terrain) const;
    const std::vector<engine::Vector2>& Line(size_t index) const;
    float PathDistance(size_t index, float x, float z) const;
    int LayerIndex(const engine::Terrain& terrain, const std::string& name) const;

    // Rounded centre lines of `paths`, built when first needed.
    mutable std::vector<std::vector<engine::Vector2>> lines_;
};

}  // namespace game

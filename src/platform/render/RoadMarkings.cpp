// Road paint from the roads' centre lines: the nearest point of the line gives each texel its offset across
// the road and its distance along it.
#include "platform/render/RoadMarkings.h"

#include "platform/core/GameObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::road_markings {
namespace {

// Paints road markings into a two-channel texel grid laid over the terrain: edge lines in the
// first channel, centre dashes in the second. For each road, Build visits the texels in the road's
// bounding box and asks NearestOnRoad for the offset from the centre line and the distance along
// it. BandCoverage turns these into the share of the texel that is painted, and Byte scales that
// to 0..255. Overlapping roads are merged by keeping the larger value.
struct Nearest {
    float offset = std::numeric_limits<float>::max();  // metres from the centre line
    float along = 0.0f;                                // metres along the road from its first point
};

Nearest NearestOnRoad(const TerrainRoad& road, const Vector2& p) {
    Nearest best;
    const size_t count = road.points.size();
    // A loop adds the segment from the last point back to the first. An open road needs at least
    // one point here, or count - 1 wraps; Build skips roads with fewer than two.
    const size_t segments = road.loop ? count : count - 1;
    float start = 0.0f;
    for (size_t i = 0; i < segments; ++i) {
        const Vector2 a = road.points[i];
        const Vector2 b = road.points[(i + 1) % count];
        const Vector2 ab = b - a;
        const float length = std::sqrt(glm::dot(ab, ab));
        // Projects p onto the segment and clamps to its ends; repeated points give length 0 and
        // would divide by zero. For (0,0), (10,0), (10,10) and p = (12,4), the second segment wins
        // with t = 0.4, offset 2 and along 14.
        const float t = length > 0.0f ? std::clamp(glm::dot(p - a, ab) / (length * length), 0.0f, 1.0f) : 0.0f;
        const float offset = glm::length(p - (a + ab * t));
        if (offset < best.offset) best = {offset, start + t * length};
        start += length;
    }
    return best;
}

// Share of a texel `texel` metres wide that a band [low, high] covers along one axis, at position x.
float BandCoverage(float x, float low, float high, float texel) {
    const float half = texel * 0.5f;
    // Negative when the texel misses the band, which the clamp turns into 0. A 0.5 m texel at x =
    // 0.25 against the band [0, 0.25] is half covered.
    const float covered = std::min(x + half, high) - std::max(x - half, low);
    return std::clamp(covered / texel, 0.0f, 1.0f);
}

std::uint8_t Byte(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

std::vector<std::uint8_t> Build(const Terrain& terrain, int resolution) {
    std::vector<std::uint8_t> texels(static_cast<size_t>(resolution) * static_cast<size_t>(resolution) * 2, 0);
    const Vector3 origin = terrain.transform().position();
    const float texelX = terrain.size.x / static_cast<float>(resolution);
    const float texelZ = terrain.size.z / static_cast<float>(resolution);
    // Coverage uses one texel size for both directions; the larger one is taken when texels are
    // not square.
    const float texel = std::max(texelX, texelZ);
    for (const TerrainRoad& road : terrain.roads()) {
        if (road.points.size() < 2 || road.width <= 0.0f) continue;
        // Only the texels within the road's reach are visited.
        Vector2 low = road.points[0];
        Vector2 high = road.points[0];
        for (const Vector2& p : road.points) {
            low = glm::min(low, p);
            high = glm::max(high, p);
        }
        const float reach = road.width * 0.5f + texel;
        // The clamps keep the range inside the grid, and a road wholly off the terrain leaves it
        // empty. With origin 0, 0.5 m texels, low.x 10 and width 6, reach is 3.5 and x0 is 13.
        const int x0 = std::max(0, static_cast<int>(std::floor((low.x - reach - origin.x) / texelX)));
        const int x1 = std::min(resolution - 1, static_cast<int>(std::ceil((high.x + reach - origin.x) / texelX)));
        const int z0 = std::max(0, static_cast<int>(std::floor((low.y - reach - origin.z) / texelZ)));
        const int z1 = std::min(resolution - 1, static_cast<int>(std::ceil((high.y + reach - origin.z) / texelZ)));
        const float half = road.width * 0.5f;
        const float edgeOuter = half - kEdgeInset;
        const float dashHalf = kLineWidth * 0.5f;
        for (int row = z0; row <= z1; ++row) {
            for (int column = x0; column <= x1; ++column) {
                const Vector2 p{origin.x + (static_cast<float>(column) + 0.5f) * texelX,
                                origin.z + (static_cast<float>(row) + 0.5f) * texelZ};
                const Nearest nearest = NearestOnRoad(road, p);
                if (nearest.offset > reach) continue;
                const float edge = BandCoverage(nearest.offset, edgeOuter - kLineWidth, edgeOuter, texel);
                const float phase = std::fmod(nearest.along, kDashPeriod);
                // The second test, one period back, catches a texel at the end of a period that
                // already overlaps the start of the next dash.
                const float dash = BandCoverage(nearest.offset, -dashHalf, dashHalf, texel) *
                                   std::max(BandCoverage(phase, 0.0f, kDashLength, texel),
                                            BandCoverage(phase - kDashPeriod, 0.0f, kDashLength, texel));
                std::uint8_t* out =
                    &texels[(static_cast<size_t>(row) * static_cast<size_t>(resolution) + static_cast<size_t>(column)) *
                            2];
                out[0] = std::max(out[0], Byte(edge));
                out[1] = std::max(out[1], Byte(dash));
            }
        }
    }
    return texels;
}

}  // namespace engine::road_markings

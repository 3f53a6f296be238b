// Rounds the corners of a designer's polyline (a road, a track) into circular arcs, so that a road painted on
// the terrain and the route its traffic follows bend alike, and a driver meets bends it can take at speed.
#pragma once

#include "platform/math/Types.h"

#include <vector>

namespace game {

struct RoundedPath {
    // The polyline of world x, z `points` (closed when `loop`) with each corner replaced by an arc of `radius`
    // metres tangent to both of its sides, drawn as chords of at most `arcStep` metres. A corner whose sides are
    // too short for the radius gets the largest arc that fits (half of each side). Radius 0 returns the points.
    static std::vector<engine::Vector2> Build(const std::vector<engine::Vector2>& points, bool loop, float radius,
                                              float arcStep = 2.0f);
};

}  // namespace game

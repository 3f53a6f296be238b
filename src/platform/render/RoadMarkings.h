// The paint on a terrain's roads as a coverage map the renderer lays over the asphalt: white edge lines just
// inside each edge and white centre dashes, following each road's centre line.
#pragma once

#include "platform/render/Terrain.h"

#include <cstdint>
#include <vector>

namespace engine::road_markings {

inline constexpr float kLineWidth = 0.15f;  // metres, edge lines and dashes alike
inline constexpr float kEdgeInset = 0.25f;  // metres from the road's edge to the outer side of its edge line
inline constexpr float kDashLength = 3.0f;  // metres of paint, then as much of gap
inline constexpr float kDashPeriod = 7.0f;  // metres from the start of one dash to the next

// Coverage texels (`resolution` x `resolution`, row by row along +x, rows along +z, two bytes each: edge lines,
// centre dashes; 0..255) over the terrain's rectangle. Every texel is 0 without roads.
std::vector<std::uint8_t> Build(const Terrain& terrain, int resolution);

}  // namespace engine::road_markings

// Speeds shown to the player and reported by the vehicle contract are km/h; bodies move in metres per second.
#pragma once

namespace game {

// km/h in one metre per second.
inline constexpr float kKmhPerMetrePerSecond = 3.6f;

}  // namespace game

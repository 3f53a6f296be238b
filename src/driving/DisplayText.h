// Numbers shown to the player: rounded to the nearest integer with halves going to the even neighbour,
// then printed as decimal text with their suffix (" km/h", "%").
#pragma once

#include <string>
#include <string_view>

namespace game {

class DisplayText {
public:
    // "12 km/h" for (12.5, " km/h"); halves go to the even neighbour.
    static std::string Rounded(float value, std::string_view suffix);
    // Like Rounded, with at least `digits` digits (leading zeros): "045 km/h" for (45, 3, " km/h").
    static std::string RoundedPadded(float value, int digits, std::string_view suffix);
};

}  // namespace game

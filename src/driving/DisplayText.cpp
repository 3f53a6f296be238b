// Display texts of gauges and read-outs.
#include "driving/DisplayText.h"

#include "platform/math/MathUtil.h"

#include <fmt/format.h>

namespace game {

std::string DisplayText::Rounded(float value, std::string_view suffix) {
    return fmt::format("{}{}", engine::math::RoundToInt(value), suffix);
}

std::string DisplayText::RoundedPadded(float value, int digits, std::string_view suffix) {
    const int rounded = engine::math::RoundToInt(value);
    // The zero padding counts digits only, so a negative value keeps its sign in front of them.
    if (rounded < 0) return fmt::format("-{:0{}}{}", -static_cast<long long>(rounded), digits, suffix);
    return fmt::format("{:0{}}{}", rounded, digits, suffix);
}

}  // namespace game

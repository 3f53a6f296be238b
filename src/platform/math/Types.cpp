// Colour arithmetic.
#include "platform/math/Types.h"

#include <cmath>

namespace engine {

// Colours are handled as four equal channels: alpha is blended, scaled and compared just like red,
// and no result is clamped to [0, 1]. Lerp only limits t and leaves the blending to LerpUnclamped,
// while both equality operators rest on Approximately.
Color Color::Lerp(const Color& from, const Color& to, float t) {
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return LerpUnclamped(from, to, t);
}

Color Color::LerpUnclamped(const Color& from, const Color& to, float t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

bool Color::Approximately(const Color& x, const Color& y, float tolerance) {
    return std::fabs(x.r - y.r) <= tolerance && std::fabs(x.g - y.g) <= tolerance &&
           std::fabs(x.b - y.b) <= tolerance && std::fabs(x.a - y.a) <= tolerance;
}

Color operator*(const Color& x, const Color& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
Color operator*(const Color& c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
Color operator*(float s, const Color& c) { return c * s; }
Color operator/(const Color& c, float s) { return {c.r / s, c.g / s, c.b / s, c.a / s}; }
Color operator+(const Color& x, const Color& y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
Color operator-(const Color& x, const Color& y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
// Equality within a tolerance is not transitive: reds of 0, 0.000008 and 0.000016 match their
// neighbours, but the first and last differ. Do not pair it with a hash of the exact values.
bool operator==(const Color& x, const Color& y) { return Color::Approximately(x, y, Color::kTolerance); }
bool operator!=(const Color& x, const Color& y) { return !(x == y); }

}  // namespace engine

// sRGB transfer curve, extended past 1 for HDR emission intensities.
#include "platform/render/ColorSpace.h"

#include <cmath>

namespace engine::color {

// Converts colour channels between linear light and sRGB, with a straight segment near zero and a
// power curve above it. The first test is written negated so that NaN, like zero and negative
// values, gives 0.
float LinearToGammaSpace(float linear) {
    if (!(linear > 0.0f)) return 0.0f;
    if (linear <= 0.0031308f) return 12.92f * linear;
    return 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
}

float GammaToLinearSpace(float gamma) {
    if (!(gamma > 0.0f)) return 0.0f;
    // This is 12.92 * 0.0031308, so both directions change segment at the same point.
    if (gamma <= 0.04045f) return gamma / 12.92f;
    return std::pow((gamma + 0.055f) / 1.055f, 2.4f);
}

Color LinearToGamma(const Color& c) {
    return {LinearToGammaSpace(c.r), LinearToGammaSpace(c.g), LinearToGammaSpace(c.b), c.a};
}

Color GammaToLinear(const Color& c) {
    return {GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a};
}

}  // namespace engine::color

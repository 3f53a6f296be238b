// Conversions between linear and gamma (sRGB) colour space, as the lighting code and the effects use them.
#pragma once

#include "platform/math/Types.h"

namespace engine::color {

// The sRGB transfer curve for one channel. Values above 1 follow the same power curve (1.055 v^(1/2.4) - 0.055),
// so an intensity of 2 gives about 1.35; negative values give 0.
float LinearToGammaSpace(float linear);
float GammaToLinearSpace(float gamma);
// r, g, b converted; alpha kept.
Color LinearToGamma(const Color& linear);
Color GammaToLinear(const Color& gamma);

}  // namespace engine::color

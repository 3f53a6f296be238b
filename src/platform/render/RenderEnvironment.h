// The scene-wide light and atmosphere a backend draws with: sun, ambient, sky and fog. Plain data; the
// RenderSettings component writes it per scene and RenderSystem::Environment() resolves what is in effect.
#pragma once

#include "platform/math/Types.h"

namespace engine {

struct RenderEnvironment {
    // Direction the sunlight travels (world space, unit; from the sun toward the ground).
    Vector3 sunDirection{-0.3f, -0.85f, 0.42f};
    // Sun colour (linear) and intensity multiplier.
    Color sunColor{1.0f, 0.96f, 0.88f, 1.0f};
    float sunIntensity = 1.0f;
    // Light that reaches every surface regardless of direction (linear).
    Color ambientColor{0.38f, 0.42f, 0.5f, 1.0f};
    // Sky at the zenith and at the horizon (linear), drawn behind everything by cameras that clear to the sky.
    Color skyColor{0.32f, 0.55f, 0.9f, 1.0f};
    Color horizonColor{0.75f, 0.85f, 0.95f, 1.0f};
    // Exponential-squared fog: factor = exp(-(density * distance)^2).
    bool fogEnabled = true;
    Color fogColor{0.75f, 0.82f, 0.9f, 1.0f};
    float fogDensity = 0.004f;
};

}  // namespace engine

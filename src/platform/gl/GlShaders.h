// Shader sources of the GL backend, kept within what GLSL 3.30 core and GLSL ES 3.00 both accept.
#pragma once

namespace engine::glsl {

// Prepended to every fragment stage that writes scene colour: the tone map and gamma (ToneMap).
extern const char* const kColourOutput;
// Lit meshes and the terrain: sun with its shadow map, sky/ground ambient, generated surface textures, up to
// kMaxLights spot and point lights, emission, fog.
extern const char* const kLitVertex;
extern const char* const kLitFragment;
// Depth of the sun's shadow casters.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
// Sky gradient with a sun disc, drawn as one full-screen triangle behind everything.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// Camera-facing soft particles.
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
// Screen-space quads and text of the interface.
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

inline constexpr int kMaxLights = 8;

}  // namespace engine::glsl

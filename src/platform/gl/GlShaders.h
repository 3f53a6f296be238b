// Shader sources of the GL backend, kept within what GLSL 3.30 core and GLSL ES 3.00 both accept.
#pragma once

namespace engine::glsl {

// Lit meshes and the terrain: sun, ambient, up to kMaxLights spot and point lights, emission, fog.
extern const char* const kLitVertex;
extern const char* const kLitFragment;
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

// The one place the GL entry points come from: libepoxy's loader on the desktop (OpenGL 3.3 core), the browser's
// WebGL2 (OpenGL ES 3.0) directly in the web build. Shaders are written for both; `kGlslVersionLine` opens them.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace engine {

#ifdef __EMSCRIPTEN__
// GLSL ES 3.00 with the default precisions the desktop dialect implies.
inline constexpr const char* kGlslVersionLine = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
inline constexpr bool kGlIsEs = true;
#else
inline constexpr const char* kGlslVersionLine = "#version 330 core\n";
inline constexpr bool kGlIsEs = false;
#endif

}  // namespace engine

// The surface textures the renderer makes for itself at start-up (no image files): grass, dirt with gravel,
// asphalt, wood, corrugated sheet, painted metal with wear, tyre rubber, glass, straw, leaves, bark and
// concrete, in one mipmapped texture array; and the choice of surface for a mesh from its material's and
// object's names.
#pragma once

#include "platform/gl/GlApi.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

// Layers of the surface array, in order. The ground layers come first (the terrain shader names them).
enum class SurfaceKind : int {
    Grass,
    Dirt,
    Asphalt,
    Wood,
    Corrugated,
    PaintedMetal,
    Rubber,
    Glass,
    Straw,
    Leaves,
    Bark,
    Concrete,
    Count
};

struct SurfaceChoice {
    SurfaceKind kind = SurfaceKind::PaintedMetal;
    float repeatsPerMetre = 0.5f;  // texture tiles per metre of the surface
};

// What a mesh is made of, read from words in its material's name and then its object's name ("Tyre", "Glass",
// "FenceWood", "Roof", "Hay"...); painted metal when neither says.
SurfaceChoice ChooseSurface(std::string_view materialName, std::string_view objectName);

// RGBA8 texels of one layer, `size` x `size`, tiling seamlessly. The colour is a modulation around 0.5 (the
// shader doubles it, so a mid-grey texel leaves the material colour as it is); alpha scales the gloss.
std::vector<std::uint8_t> GenerateSurface(SurfaceKind kind, int size);

class GlSurfaces {
public:
    GlSurfaces() = default;
    ~GlSurfaces();
    GlSurfaces(const GlSurfaces&) = delete;
    GlSurfaces& operator=(const GlSurfaces&) = delete;

    // Builds (or rebuilds at a new size) the texture array with `size` x `size` texels per layer.
    void Build(int size);
    GLuint texture() const { return texture_; }
    int size() const { return size_; }

private:
    GLuint texture_ = 0;
    int size_ = 0;
};

}  // namespace engine

// Procedural surface textures: periodic value noise and a few patterns per material, generated on the CPU.
#include "platform/gl/GlSurfaces.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

namespace engine {
namespace {

constexpr float kTwoPi = 6.28318531f;

// Hash of a lattice point wrapped to `period`, so that noise built on it tiles over the texture.
float LatticeValue(int x, int y, int period, std::uint32_t seed) {
    // The remainder keeps the sign of x in C++, so the period is added and the remainder taken
    // again: for period 8, -1 becomes 7 and 8 becomes 0. The period must be positive.
    x = ((x % period) + period) % period;
    y = ((y % period) + period) % period;
    // The products are meant to overflow; unsigned arithmetic wraps, where signed overflow would
    // be undefined.
    std::uint32_t h =
        static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
    // Multiplication carries bits upwards only, so the shifts fold the high bits back into the low
    // 16 that are used below.
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Both ends are reachable: 0 gives 0.0 and 65535 gives 1.0.
    return static_cast<float>(h & 0xffffu) / 65535.0f;
}

// Smooth value noise at (u, v) in 0..1 of the tile with `period` cells per side.
float TileNoise(float u, float v, int period, std::uint32_t seed) {
    const float x = u * static_cast<float>(period);
    const float y = v * static_cast<float>(period);
    // floor, not a plain cast, which would round negative coordinates towards zero and break the
    // cell fraction.
    const int ix = static_cast<int>(std::floor(x));
    const int iy = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(ix);
    float fy = y - static_cast<float>(iy);
    // Eases the fraction so that the slope is zero at lattice points; plain linear blending would
    // show the cell grid as creases.
    fx = fx * fx * (3.0f - 2.0f * fx);
    fy = fy * fy * (3.0f - 2.0f * fy);
    const float a = LatticeValue(ix, iy, period, seed);
    const float b = LatticeValue(ix + 1, iy, period, seed);
    const float c = LatticeValue(ix, iy + 1, period, seed);
    const float d = LatticeValue(ix + 1, iy + 1, period, seed);
    // Blends along x on both rows, then between the rows along y, so the result stays within the
    // four corner values.
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Octaves of tile noise from `period` cells up; about 0..1 around 0.5.
float Fbm(float u, float v, int period, int octaves, std::uint32_t seed) {
    float sum = 0.0f;
    float amplitude = 0.5f;
    float total = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        // The cell count doubles each octave and stays whole, so each octave still tiles. Period
        // 64 with 3 octaves sums 64, 128 and 256 cells at weights 0.5, 0.25 and 0.125. The seed
        // shift gives the octaves different lattices.
        sum += TileNoise(u, v, period << i, seed + static_cast<std::uint32_t>(i) * 17u) * amplitude;
        total += amplitude;
        amplitude *= 0.5f;
    }
    // Dividing by the summed weights (0.875 for 3 octaves) keeps the range at 0..1 whatever the
    // octave count, which must be at least 1.
    return sum / total;
}

// Channels are 0..1. The lit shader doubles the colour, so 0.5 is neutral, and multiplies the
// material's smoothness by gloss, which travels in the alpha channel.
struct Texel {
    float r, g, b, gloss;
};

Texel Grey(float value, float gloss = 1.0f) { return {value, value, value, gloss}; }

// The edges may be given in falling order to get a falling ramp: Smooth(1.0f, 0.94f, x) is 1 at
// 0.94 and 0 at 1. They must differ, or the division is by zero.
float Smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Dry patches appear where the coarse noise passes 0.55. They shift the tint towards yellow: red
// gains up to 35 % while the blue factor drops from 0.85 to 0.55.
Texel Grass(float u, float v) {
    const float blades = Fbm(u, v, 64, 3, 11);
    const float clumps = Fbm(u, v, 8, 3, 12);
    const float dry = Smooth(0.55f, 0.75f, Fbm(u, v, 4, 3, 13));
    const float shade = 0.32f + 0.3f * blades + 0.16f * clumps;
    return {shade * (1.0f + 0.35f * dry), shade * (1.0f + 0.05f * dry), shade * (0.85f - 0.3f * dry), 0.6f};
}

Texel Dirt(float u, float v) {
    const float soil = Fbm(u, v, 16, 4, 21);
    // Gravel: scattered pebbles, lighter and greyer than the soil, each a small soft blob.
    const float pebbles = Smooth(0.68f, 0.74f, TileNoise(u, v, 96, 22)) * (0.6f + 0.4f * TileNoise(u, v, 48, 23));
    const float ruts = 0.9f + 0.1f * TileNoise(u, v, 6, 24);
    const float base = (0.36f + 0.28f * soil) * ruts;
    const float stone = 0.62f + 0.15f * TileNoise(u, v, 200, 25);
    const float mix = std::clamp(pebbles, 0.0f, 1.0f);
    // Blends from soil to stone by pebble cover; the same factor lifts gloss from 0.5 to 1, so
    // pebbles catch more light than the soil.
    return {base + (stone * 0.95f - base) * mix, base + (stone * 0.97f - base) * mix, base + (stone - base) * mix,
            0.5f + 0.5f * mix};
}

Texel Asphalt(float u, float v) {
    const float grit = TileNoise(u, v, 160, 31);
    const float patches = Fbm(u, v, 8, 3, 32);
    // A rising ramp times a falling one leaves a narrow band that peaks where the noise equals
    // 0.5. That contour winds through the tile as thin lines, which darken the surface by up to 35
    // %.
    const float cracks = Smooth(0.47f, 0.5f, Fbm(u, v, 24, 2, 33)) * (1.0f - Smooth(0.5f, 0.53f, Fbm(u, v, 24, 2, 33)));
    return Grey((0.42f + 0.16f * grit + 0.12f * patches) * (1.0f - 0.35f * cracks), 0.7f);
}

// Eight boards along u with dark gaps between them and grain that runs along each board.
Texel Wood(float u, float v) {
    // At v = 0.3, v * 8 is 2.4: board 2, 0.4 of the way across it.
    const float board = std::floor(v * 8.0f);
    const float across = v * 8.0f - board;
    // 1 on the face of a board and 0 at its edges, so the value below falls to 45 % between
    // boards.
    const float gap = Smooth(0.0f, 0.06f, across) * Smooth(1.0f, 0.94f, across);
    // The offset and seed depend on the board, so neighbours do not share a grain pattern. Scaling
    // u by 0.25 stretches the grain along the board.
    const float grain = Fbm(u * 0.25f + board * 0.37f, v, 8, 3, 41 + static_cast<std::uint32_t>(board));
    // Twelve ring cycles over the tile, one and a half per board, bent by the grain noise.
    const float rings = 0.5f + 0.5f * std::sin((v * 8.0f * 6.0f + grain * 14.0f) * kTwoPi * 0.25f);
    const float tone = 0.85f + 0.3f * LatticeValue(static_cast<int>(board), 0, 8, 42);
    const float value = (0.38f + 0.12f * rings + 0.12f * grain) * tone * (0.45f + 0.55f * gap);
    return {value * 1.05f, value, value * 0.92f, 0.5f};
}

// Ridges along v, their slopes lit and shaded as the sun would, with streaks of weathering running down.
Texel Corrugated(float u, float v) {
    // A whole number of ridges, 16, lets the sine meet itself at the tile's edge.
    const float ridge = std::sin(u * 16.0f * kTwoPi);
    const float streaks = Fbm(u * 4.0f, v * 0.25f, 8, 3, 51);
    const float grime = Smooth(0.5f, 0.8f, Fbm(u, v, 4, 4, 52));
    // The streaks are centred on zero, so they lighten as well as darken, while grime can only
    // darken.
    const float value = (0.5f + 0.09f * ridge + 0.08f * (streaks - 0.5f)) * (1.0f - 0.25f * grime);
    return {value * (1.0f + 0.1f * grime), value, value * (1.0f - 0.1f * grime), 0.9f - 0.5f * grime};
}

// Even paint with a little mottling; worn spots where the metal shows through, duller and greyer.
Texel PaintedMetal(float u, float v) {
    const float mottle = Fbm(u, v, 8, 4, 61);
    const float wear = Smooth(0.7f, 0.78f, Fbm(u, v, 12, 4, 62));
    // Stays at 0.48 to 0.54, close to the neutral 0.5, so the material's own colour shows nearly
    // unchanged.
    const float paint = 0.48f + 0.06f * mottle;
    return {paint + (0.42f - paint) * wear, paint + (0.41f - paint) * wear, paint + (0.4f - paint) * wear,
            1.0f - 0.6f * wear};
}

// Tread blocks (lugs) with grooves between them.
Texel Rubber(float u, float v) {
    // Each second row of lugs is shifted by half a block: at v = 0.3 the row is 1, so u = 0.1
    // gives 0.8 + 0.5 = 1.3, wrapped to 0.3.
    const float a = std::fmod(u * 8.0f + std::floor(v * 4.0f) * 0.5f, 1.0f);
    const float b = std::fmod(v * 4.0f, 1.0f);
    // The product of four ramps is 1 inside the lug and falls to 0 near any of its sides, which
    // leaves the groove at the darker 0.3.
    const float block =
        Smooth(0.1f, 0.18f, a) * Smooth(0.9f, 0.82f, a) * Smooth(0.05f, 0.15f, b) * Smooth(0.95f, 0.85f, b);
    return Grey((0.3f + 0.22f * block) * (0.9f + 0.2f * TileNoise(u, v, 128, 71)), 0.4f);
}

// Smudges barely change the colour; they show mainly by taking up to 30 % off the gloss.
Texel Glass(float u, float v) {
    const float smudge = Fbm(u, v, 4, 3, 81);
    return Grey(0.48f + 0.06f * smudge, 1.0f - 0.3f * smudge);
}

// Straw wound round a bale: fine fibres along u.
Texel Straw(float u, float v) {
    // A small factor on u draws the noise out tenfold along u, turning cells into fibres.
    const float fibres = Fbm(u * 0.1f, v, 96, 2, 91);
    const float tufts = Fbm(u, v, 16, 3, 92);
    const float value = 0.34f + 0.28f * fibres + 0.12f * tufts;
    return {value * 1.05f, value, value * 0.8f, 0.3f};
}

Texel Leaves(float u, float v) {
    const float clumps = Fbm(u, v, 8, 4, 101);
    const float leaves = TileNoise(u, v, 64, 102);
    const float value = 0.2f + 0.35f * clumps + 0.2f * leaves;
    return {value * 0.95f, value * 1.05f, value * 0.8f, 0.4f};
}

Texel Bark(float u, float v) {
    // Scaling v by 0.15 stretches the furrows along v; the ramp on the next line sharpens them
    // into dark grooves and light ridges.
    const float furrows = Fbm(u, v * 0.15f, 32, 3, 111);
    return Grey(0.25f + 0.45f * Smooth(0.3f, 0.7f, furrows), 0.2f);
}

Texel Concrete(float u, float v) {
    const float speckle = TileNoise(u, v, 128, 121);
    const float stains = Fbm(u, v, 4, 4, 122);
    return Grey(0.44f + 0.06f * speckle + 0.1f * stains, 0.5f);
}

Texel Sample(SurfaceKind kind, float u, float v) {
    switch (kind) {
        case SurfaceKind::Grass:
            return Grass(u, v);
        case SurfaceKind::Dirt:
            return Dirt(u, v);
        case SurfaceKind::Asphalt:
            return Asphalt(u, v);
        case SurfaceKind::Wood:
            return Wood(u, v);
        case SurfaceKind::Corrugated:
            return Corrugated(u, v);
        case SurfaceKind::PaintedMetal:
            return PaintedMetal(u, v);
        case SurfaceKind::Rubber:
            return Rubber(u, v);
        case SurfaceKind::Glass:
            return Glass(u, v);
        case SurfaceKind::Straw:
            return Straw(u, v);
        case SurfaceKind::Leaves:
            return Leaves(u, v);
        case SurfaceKind::Bark:
            return Bark(u, v);
        case SurfaceKind::Concrete:
            return Concrete(u, v);
        case SurfaceKind::Count:
            break;
    }
    // Reached for Count or a value outside the enumeration: neutral grey, which the shader's
    // doubling turns into 1. The switch has no default label, so compilers can warn when a new
    // kind lacks a case.
    return Grey(0.5f);
}

// Clamped before the conversion, since a larger value would wrap round to a dark one. Rounds to
// nearest: 0.5 gives 128.
std::uint8_t Byte(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// The word must be lower case, because Contains lowers the name's letters but not the word's.
struct NamedSurface {
    const char* word;
    SurfaceChoice choice;
};

// Looked up in this order: the first word found in the name wins.
constexpr std::array kNamedSurfaces{
    NamedSurface{"tyre", {SurfaceKind::Rubber, 3.0f}},
    NamedSurface{"tire", {SurfaceKind::Rubber, 3.0f}},
    NamedSurface{"rubber", {SurfaceKind::Rubber, 3.0f}},
    NamedSurface{"glass", {SurfaceKind::Glass, 0.3f}},
    NamedSurface{"windscreen", {SurfaceKind::Glass, 0.3f}},
    NamedSurface{"window", {SurfaceKind::Glass, 0.3f}},
    NamedSurface{"lens", {SurfaceKind::Glass, 0.3f}},
    NamedSurface{"bark", {SurfaceKind::Bark, 1.5f}},
    NamedSurface{"trunk", {SurfaceKind::Bark, 1.5f}},
    NamedSurface{"leaves", {SurfaceKind::Leaves, 0.7f}},
    NamedSurface{"crown", {SurfaceKind::Leaves, 0.7f}},
    NamedSurface{"hay", {SurfaceKind::Straw, 1.0f}},
    NamedSurface{"bale", {SurfaceKind::Straw, 1.0f}},
    NamedSurface{"straw", {SurfaceKind::Straw, 1.0f}},
    NamedSurface{"roof", {SurfaceKind::Corrugated, 0.5f}},
    NamedSurface{"tin", {SurfaceKind::Corrugated, 0.5f}},
    NamedSurface{"corrugated", {SurfaceKind::Corrugated, 0.5f}},
    NamedSurface{"wood", {SurfaceKind::Wood, 0.6f}},
    NamedSurface{"fence", {SurfaceKind::Wood, 0.6f}},
    NamedSurface{"plank", {SurfaceKind::Wood, 0.6f}},
    NamedSurface{"barn", {SurfaceKind::Wood, 0.6f}},
    NamedSurface{"concrete", {SurfaceKind::Concrete, 0.4f}},
    NamedSurface{"ramp", {SurfaceKind::Concrete, 0.4f}},
};

// Finds the word anywhere inside the name, ignoring the name's case: "FrontTyre_L" contains
// "tyre". Short words therefore also match inside longer ones, so choose new table entries with
// care.
bool Contains(std::string_view name, const char* word) {
    const std::string_view needle(word);
    if (needle.size() > name.size()) return false;
    for (size_t i = 0; i + needle.size() <= name.size(); ++i) {
        bool match = true;
        for (size_t j = 0; j < needle.size() && match; ++j) {
            // tolower is undefined for negative values other than EOF, so a char above 127 has to
            // pass through unsigned char.
            match = std::tolower(static_cast<unsigned char>(name[i + j])) == needle[j];
        }
        if (match) return true;
    }
    return false;
}

}  // namespace

// The material name is tried against the whole table before the object name is looked at, so
// material "wood" on object "tyre rack" gives Wood. With no match in either, the default
// SurfaceChoice is returned.
SurfaceChoice ChooseSurface(std::string_view materialName, std::string_view objectName) {
    for (const std::string_view name : {materialName, objectName}) {
        for (const NamedSurface& named : kNamedSurfaces) {
            if (Contains(name, named.word)) return named.choice;
        }
    }
    return {};
}

// Returns size x size RGBA texels, row by row without padding, as Build uploads them; size 512
// takes 1,048,576 bytes.
std::vector<std::uint8_t> GenerateSurface(SurfaceKind kind, int size) {
    std::vector<std::uint8_t> texels(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Samples at texel centres: for size 4, u runs 0.125, 0.375, 0.625, 0.875. The first
            // and last columns thus do not repeat the same point when the texture wraps.
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            const Texel t = Sample(kind, u, v);
            std::uint8_t* out =
                &texels[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4];
            out[0] = Byte(t.r);
            out[1] = Byte(t.g);
            out[2] = Byte(t.b);
            out[3] = Byte(t.gloss);
        }
    }
    return texels;
}

// Deleting the texture needs the GL context to be current, so this object has to go before the
// context does.
GlSurfaces::~GlSurfaces() {
    if (texture_) glDeleteTextures(1, &texture_);
}

void GlSurfaces::Build(int size) {
    // Generating the layers on the CPU is slow, so a repeated call at the same size returns at
    // once. A new size refills the same texture name.
    if (texture_ && size == size_) return;
    if (!texture_) glGenTextures(1, &texture_);
    size_ = size;
    const int layers = static_cast<int>(SurfaceKind::Count);
    glBindTexture(GL_TEXTURE_2D_ARRAY, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Allocates all layers without data; the loop then fills them one by one, holding a single
    // layer in memory at a time.
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, size, size, layers, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    for (int layer = 0; layer < layers; ++layer) {
        // The layer number is the SurfaceKind value. kLitFragment hard-codes grass, dirt and
        // asphalt as 0, 1 and 2, so reordering the enumeration means changing the shader too.
        const std::vector<std::uint8_t> texels = GenerateSurface(static_cast<SurfaceKind>(layer), size);
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, layer, size, size, 1, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    }
    // Trilinear with mipmaps, so nothing shimmers at a distance. (No anisotropic filtering: software GL drivers
    // take tens of seconds a frame with it.)
    glGenerateMipmap(GL_TEXTURE_2D_ARRAY);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Shader coordinates are metres times a scale and run far beyond 0..1, so the texture has to
    // repeat.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

}  // namespace engine

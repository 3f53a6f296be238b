// What the interface hands the GL backend to draw over the 3D view each frame: screen-space quads (plain or
// textured) and runs of text, in drawing order. Positions in pixels from the bottom-left corner of the drawable.
#pragma once

#include "platform/math/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct OverlayQuad {
    // Centre and full size in pixels; rotation about the centre, degrees counter-clockwise on screen.
    Vector2 center{0.0f};
    Vector2 size{0.0f};
    float rotation = 0.0f;
    // Tint (gamma-space RGBA, as the interface colours are chosen on screen).
    Color color = kColorWhite;
    // A texture made by GlRenderer::CreateTexture, or 0 for a plain quad.
    std::uint32_t texture = 0;
    // Part of the texture shown: uv of the bottom-left and top-right corners.
    Vector2 uvMin{0.0f, 0.0f};
    Vector2 uvMax{1.0f, 1.0f};
    // Radius of rounded corners, pixels (0: square corners).
    float cornerRadius = 0.0f;
};

struct OverlayText {
    // UTF-8 text; emoji are drawn in colour from the emoji font.
    std::string text;
    // Anchor point in pixels; `alignment` places the text box on it (0, 0 = its bottom-left corner on the
    // point, 0.5, 0.5 = centred, 1, 1 = its top-right corner).
    Vector2 position{0.0f};
    Vector2 alignment{0.0f, 0.0f};
    // Line height in pixels.
    float fontSize = 32.0f;
    // Gamma-space RGBA; emoji keep their own colours and take only the alpha.
    Color color = kColorWhite;
    // Turns about `position`, degrees counter-clockwise.
    float rotation = 0.0f;
    // An outline round the glyphs, pixels wide (0: none), in `outlineColor` (gamma-space RGBA), so that the
    // label reads over a bright sky and dark ground alike.
    float outline = 0.0f;
    Color outlineColor{0.0f, 0.0f, 0.0f, 0.7f};
};

struct Overlay {
    // Drawn in order: an item of each list draws over the earlier items of its list; all quads before all texts
    // unless `layers` interleaves them.
    std::vector<OverlayQuad> quads;
    std::vector<OverlayText> texts;
    // Optional explicit order: each entry is (isText, index). Empty: every quad, then every text.
    std::vector<std::pair<bool, std::uint32_t>> layers;

    // Empties the lists. The texts' strings keep their storage for the texts of the next frame (NewText), so an
    // interface drawn again each frame allocates nothing.
    void Clear() {
        for (OverlayText& text : texts) spareStrings_.push_back(std::move(text.text));
        quads.clear();
        texts.clear();
        layers.clear();
    }
    // A new text at the end of `texts`, with an empty string whose storage a cleared text left behind.
    OverlayText& NewText() {
        OverlayText& text = texts.emplace_back();
        if (!spareStrings_.empty()) {
            text.text = std::move(spareStrings_.back());
            text.text.clear();
            spareStrings_.pop_back();
        }
        return text;
    }

private:
    std::vector<std::string> spareStrings_;
};

}  // namespace engine

// Text textures: runs split by font, rendered Blended, emoji scaled to the line, composed and cached.
#include "platform/gl/GlText.h"

#include "platform/core/Log.h"
#include "platform/gl/TextRuns.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace engine {
namespace {

// Turns a string into one cached GL texture at a given line height and colour. The constructor
// finds the fonts, and everything later depends on the availability flag it leaves behind. Get
// looks in the cache first and on a miss has Compose split the string into runs, render each with
// its own font, join the pieces on one surface and upload it. Fonts are opened on demand for each
// height and kept until destruction. EndFrame advances the frame counter that Get stamps on
// entries, and evicts those left unused. Get, EndFrame and the destructor all make GL calls, so
// the context has to be current.
constexpr const char* kTextFonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                      "/usr/share/fonts/TTF/DejaVuSans.ttf"};
constexpr const char* kEmojiFonts[] = {"/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
                                       "/usr/share/fonts/noto/NotoColorEmoji.ttf"};
constexpr const char* kIconFonts[] = {
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf",
    "/usr/share/fonts/TTF/MaterialIcons-Regular.ttf"};
// Icons are drawn a little smaller than the line, as the text's capitals are.
constexpr float kIconShare = 0.8f;
// The emoji font holds one bitmap strike of this size; other sizes are scaled from it.
constexpr int kEmojiStrike = 109;
// Counted in EndFrame calls: an entry last used in frame 10 survives while the counter is at most
// 310 and goes when it reaches 311.
constexpr std::uint64_t kKeepFrames = 300;
constexpr int kMaxPixelHeight = 512;

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Takes ownership of its argument and frees it whether or not the conversion works. Null passes
// through, so a failed render can be handed straight in; the caller only has to test the result.
Surface ToRgba(SDL_Surface* surface) {
    if (!surface) return nullptr;
    Surface converted(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
    SDL_FreeSurface(surface);
    return converted;
}

// Out-of-range values are clamped before rounding, so 0.5 gives 128 and 1.7 gives 255 instead of
// wrapping.
Uint8 Channel(float value) { return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

GlText::GlText() {
    if (TTF_Init() != 0) {
        log::Warning("Text drawing unavailable: {}.", TTF_GetError());
        return;
    }
    // Set only after TTF_Init succeeded, so the destructor calls TTF_Quit just when there is
    // something to undo.
    ttfStarted_ = true;
    for (const char* path : kTextFonts) {
        // The probe only shows that the file opens as a font; TextFont opens it again at the sizes
        // really needed.
        if (TTF_Font* probe = TTF_OpenFont(path, 16)) {
            TTF_CloseFont(probe);
            textFontPath_ = path;
            break;
        }
    }
    if (textFontPath_.empty()) {
        log::Warning("Text drawing unavailable: no DejaVu Sans font at {}.", kTextFonts[0]);
        return;
    }
    for (const char* path : kEmojiFonts) {
        // Opened once at its single strike and kept, unlike the text and icon fonts, which get one
        // handle for each height.
        if ((emojiFont_ = TTF_OpenFont(path, kEmojiStrike))) break;
    }
    if (!emojiFont_) log::Warning("Emoji drawing unavailable: no Noto Color Emoji font at {}.", kEmojiFonts[0]);
    for (const char* path : kIconFonts) {
        if (TTF_Font* probe = TTF_OpenFont(path, 16)) {
            TTF_CloseFont(probe);
            iconFontPath_ = path;
            break;
        }
    }
    if (iconFontPath_.empty()) {
        log::Warning("Icon drawing unavailable: no Material Icons font at {}; icons are left out of labels.",
                     kIconFonts[0]);
    }
    // Reached without emoji or icon fonts too: only the text font is required, and Compose skips
    // runs whose font is absent.
    available_ = true;
}

GlText::~GlText() {
    for (auto& [key, entry] : cache_) glDeleteTextures(1, &entry.texture.id);
    for (auto& [size, font] : textFonts_) TTF_CloseFont(font);
    for (auto& [size, font] : iconFonts_) {
        if (font) TTF_CloseFont(font);
    }
    // Fonts have to be closed before TTF_Quit shuts the library down.
    if (emojiFont_) TTF_CloseFont(emojiFont_);
    if (ttfStarted_) TTF_Quit();
}

// Point sizes give somewhat taller lines than their number; open once, measure, and reopen at the size whose
// line is `pixelHeight` tall.
TTF_Font* GlText::TextFont(int pixelHeight) {
    auto it = textFonts_.find(pixelHeight);
    if (it != textFonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(textFontPath_.c_str(), pixelHeight);
    if (font && TTF_FontHeight(font) != pixelHeight && TTF_FontHeight(font) > 0) {
        // If a font opened at 32 measures 38, it is reopened at 32 * 32 / 38 = 26 points. The
        // division rounds down, so the final line can differ slightly from the height asked for.
        const int points = std::max(1, pixelHeight * pixelHeight / TTF_FontHeight(font));
        TTF_CloseFont(font);
        font = TTF_OpenFont(textFontPath_.c_str(), points);
    }
    textFonts_.emplace(pixelHeight, font);
    return font;
}

// Returns null when no icon font was found. A failed open is stored as null as well, so it is not
// tried again for that height. A height of 30 opens the font at 24 points.
TTF_Font* GlText::IconFont(int pixelHeight) {
    if (iconFontPath_.empty()) return nullptr;
    auto it = iconFonts_.find(pixelHeight);
    if (it != iconFonts_.end()) return it->second;
    TTF_Font* font =
        TTF_OpenFont(iconFontPath_.c_str(), std::max(1, static_cast<int>(std::lround(pixelHeight * kIconShare))));
    iconFonts_.emplace(pixelHeight, font);
    return font;
}

// Returns false without touching `out` when nothing could be rendered, so its id stays 0 and Get
// reads that as a failed string.
bool GlText::Compose(const std::string& utf8, int pixelHeight, const Color& rgb, Texture& out) {
    TTF_Font* font = TextFont(pixelHeight);
    if (!font) return false;
    const SDL_Color color{Channel(rgb.r), Channel(rgb.g), Channel(rgb.b), 255};
    const SDL_Color white{255, 255, 255, 255};
    const auto hasGlyph = [font](char32_t cp) { return TTF_GlyphIsProvided32(font, static_cast<Uint32>(cp)) != 0; };
    // Measured from the font, not taken from pixelHeight, because the whole-number point size may
    // miss the requested height.
    const int lineHeight = TTF_FontHeight(font);

    std::vector<std::pair<Surface, int>> pieces;  // surface and its width on the line
    int width = 0;
    for (const TextRun& run : SplitTextRuns(utf8, hasGlyph)) {
        Surface surface;
        int pieceWidth = 0;
        if (run.icon) {
            TTF_Font* icons = IconFont(pixelHeight);
            if (!icons) continue;
            surface = ToRgba(TTF_RenderUTF8_Blended(icons, run.text.c_str(), color));
            if (surface) pieceWidth = surface->w;
        } else if (run.emoji) {
            // Without the emoji font an emoji is left out: the text font would draw it as an empty box.
            if (!emojiFont_) continue;
            // Rendered in white so that the bitmaps keep their own colours.
            surface = ToRgba(TTF_RenderUTF8_Blended(emojiFont_, run.text.c_str(), white));
            // Keeps the proportions at line height: a 136 x 128 bitmap on a 32 pixel line becomes
            // 136 * 32 / 128 = 34 wide.
            if (surface && surface->h > 0) pieceWidth = surface->w * lineHeight / surface->h;
        } else {
            surface = ToRgba(TTF_RenderUTF8_Blended(font, run.text.c_str(), color));
            if (surface) pieceWidth = surface->w;
        }
        // A run that fails to render is dropped, and the rest of the string is still drawn.
        if (!surface || pieceWidth <= 0) continue;
        width += pieceWidth;
        pieces.emplace_back(std::move(surface), pieceWidth);
    }
    if (width <= 0 || lineHeight <= 0) return false;

    Surface composed(SDL_CreateRGBSurfaceWithFormat(0, width, lineHeight, 32, SDL_PIXELFORMAT_RGBA32));
    if (!composed) return false;
    // Areas no piece covers, such as those above and below an icon, have to stay transparent.
    SDL_FillRect(composed.get(), nullptr, SDL_MapRGBA(composed->format, 0, 0, 0, 0));
    int x = 0;
    for (auto& [surface, pieceWidth] : pieces) {
        // Copies colour and alpha unchanged. Blending onto the transparent black background would
        // darken the soft glyph edges.
        SDL_SetSurfaceBlendMode(surface.get(), SDL_BLENDMODE_NONE);
        SDL_Rect target{x, 0, pieceWidth, lineHeight};
        if (surface->h < lineHeight && surface->w == pieceWidth) {
            // An icon: its own height, centred on the line.
            target.y = (lineHeight - surface->h) / 2;
            target.h = surface->h;
            SDL_BlitSurface(surface.get(), nullptr, composed.get(), &target);
        } else if (surface->h == lineHeight && surface->w == pieceWidth) {
            SDL_BlitSurface(surface.get(), nullptr, composed.get(), &target);
        } else {
            SDL_BlitScaled(surface.get(), nullptr, composed.get(), &target);
        }
        x += pieceWidth;
    }

    glGenTextures(1, &out.id);
    glBindTexture(GL_TEXTURE_2D, out.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GL counts the row length in pixels and SDL's pitch is in bytes, four to a pixel; this skips
    // any padding at the row ends. It is set back to 0 after the upload so later uploads are not
    // read with this stride.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, composed->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, lineHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, composed->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Only level 0 exists, and the default minifying filter expects mipmaps, without which the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    out.width = width;
    out.height = lineHeight;
    return true;
}

const GlText::Texture* GlText::Get(const std::string& utf8, int pixelHeight, const Color& rgb) {
    if (!available_ || utf8.empty()) return nullptr;
    // Clamped before the key is built, so heights 2 and 3 share the entry for 4.
    pixelHeight = std::clamp(pixelHeight, 4, kMaxPixelHeight);
    // Packed as 0xRRGGBB: (1, 0.5, 0) gives 0xFF8000. Alpha is left out, so a fading label keeps
    // using one texture.
    const std::uint32_t colour = (Channel(rgb.r) << 16) | (Channel(rgb.g) << 8) | Channel(rgb.b);
    auto it = cache_.find(KeyView{utf8, pixelHeight, colour});
    if (it == cache_.end()) {
        Entry entry;
        // Failed strings are cached too (id 0), so a string that cannot be drawn is not retried every frame.
        Compose(utf8, pixelHeight, rgb, entry.texture);
        it = cache_.emplace(Key{utf8, pixelHeight, colour}, entry).first;
    }
    it->second.lastFrame = frame_;
    // Map elements keep their address when the table grows, so the pointer survives later
    // insertions and ends only with the entry's eviction.
    return it->second.texture.id ? &it->second.texture : nullptr;
}

void GlText::EndFrame() {
    ++frame_;
    for (auto it = cache_.begin(); it != cache_.end();) {
        if (frame_ - it->second.lastFrame > kKeepFrames) {
            // GL ignores id 0, so entries of failed strings need no special case.
            glDeleteTextures(1, &it->second.texture.id);
            it = cache_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine

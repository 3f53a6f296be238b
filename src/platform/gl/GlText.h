// Interface text drawn with SDL2_ttf: DejaVu Sans for text, Noto Color Emoji for emoji (scaled from its fixed
// bitmap size to the line height), Material Icons for the icons of the private use area, each distinct string
// composed once into a texture and cached.
#pragma once

#include "platform/math/Types.h"

#include "platform/gl/GlApi.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

typedef struct _TTF_Font TTF_Font;  // NOLINT(bugprone-reserved-identifier): SDL_ttf's own name for it

namespace engine {

class GlText {
public:
    struct Texture {
        GLuint id = 0;
        int width = 0;   // pixels
        int height = 0;  // pixels (the line height)
    };

    GlText();
    ~GlText();
    GlText(const GlText&) = delete;
    GlText& operator=(const GlText&) = delete;

    // False when the text font could not be opened (one warning was logged); nothing is drawn then.
    bool available() const { return available_; }
    // The texture of `utf8` at line height `pixelHeight` in colour `rgb` (alpha ignored; apply it when drawing),
    // made on first use; nullptr for empty text or when text cannot be drawn. Valid until EndFrame evicts it.
    const Texture* Get(const std::string& utf8, int pixelHeight, const Color& rgb);
    // Frees the textures of strings not drawn for a while.
    void EndFrame();

private:
    struct Entry {
        Texture texture;
        std::uint64_t lastFrame = 0;
    };
    // What a texture is made from. Looked up by a view of the string, so drawing a cached text each frame
    // allocates nothing; only a new string copies it into the cache.
    struct KeyView {
        std::string_view text;
        int pixelHeight = 0;
        std::uint32_t rgb = 0;
    };
    struct Key {
        std::string text;
        int pixelHeight = 0;
        std::uint32_t rgb = 0;
        operator KeyView() const { return {text, pixelHeight, rgb}; }
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(const KeyView& key) const {
            const std::size_t h = std::hash<std::string_view>{}(key.text);
            return h ^ (std::hash<std::uint64_t>{}((std::uint64_t(key.rgb) << 32) | std::uint32_t(key.pixelHeight)) +
                        0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
        }
        std::size_t operator()(const Key& key) const { return (*this)(KeyView(key)); }
    };
    struct KeyEqual {
        using is_transparent = void;
        static bool Same(const KeyView& a, const KeyView& b) {
            return a.pixelHeight == b.pixelHeight && a.rgb == b.rgb && a.text == b.text;
        }
        bool operator()(const KeyView& a, const KeyView& b) const { return Same(a, b); }
        bool operator()(const Key& a, const KeyView& b) const { return Same(a, b); }
        bool operator()(const KeyView& a, const Key& b) const { return Same(a, b); }
        bool operator()(const Key& a, const Key& b) const { return Same(a, b); }
    };
    TTF_Font* TextFont(int pixelHeight);
    TTF_Font* IconFont(int pixelHeight);
    bool Compose(const std::string& utf8, int pixelHeight, const Color& rgb, Texture& out);

    bool available_ = false;
    bool ttfStarted_ = false;
    TTF_Font* emojiFont_ = nullptr;
    std::string textFontPath_;
    std::map<int, TTF_Font*> textFonts_;
    std::string iconFontPath_;
    std::map<int, TTF_Font*> iconFonts_;
    std::unordered_map<Key, Entry, KeyHash, KeyEqual> cache_;
    std::uint64_t frame_ = 0;
};

}  // namespace engine

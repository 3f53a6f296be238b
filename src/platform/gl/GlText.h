// Interface text drawn with SDL2_ttf: DejaVu Sans for text, Noto Color Emoji for emoji (scaled from its fixed
// bitmap size to the line height), each distinct string composed once into a texture and cached.
#pragma once

#include "platform/math/Types.h"

#include <epoxy/gl.h>

#include <map>
#include <string>
#include <unordered_map>

typedef struct _TTF_Font TTF_Font;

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
    TTF_Font* TextFont(int pixelHeight);
    bool Compose(const std::string& utf8, int pixelHeight, const Color& rgb, Texture& out);

    bool available_ = false;
    bool ttfStarted_ = false;
    TTF_Font* emojiFont_ = nullptr;
    std::string textFontPath_;
    std::map<int, TTF_Font*> textFonts_;
    std::unordered_map<std::string, Entry> cache_;
    std::uint64_t frame_ = 0;
};

}  // namespace engine

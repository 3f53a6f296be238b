// Splits a UTF-8 string into runs drawn by one font each: the text font, the colour emoji font for emoji, or the
// icon font for the icons it keeps in the private use area (U+E000..U+F8FF).
// SDL2_ttf has no font fallback of its own, so the interface text goes through this before it is drawn.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TextRun {
    std::string text;  // UTF-8
    bool emoji = false;
    bool icon = false;  // private use area: drawn by the icon font
};

// `textHasGlyph` says whether the text font covers a code point. Zero-width joiners, variation selectors, skin
// tone modifiers, the keycap mark and tag characters stay in the emoji run they follow, and the character after
// a joiner joins it too. Malformed UTF-8 bytes become U+FFFD.
std::vector<TextRun> SplitTextRuns(std::string_view utf8, const std::function<bool(char32_t)>& textHasGlyph);

}  // namespace engine

// Emoji run splitting for the interface text.
#include "platform/gl/TextRuns.h"

namespace engine {
namespace {

// Decodes one code point at `at`, advancing it; U+FFFD for a malformed or truncated sequence (one byte eaten).
char32_t Decode(std::string_view s, size_t& at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    // The lead byte's high bits give the length; 0 marks a stray continuation byte or an invalid
    // lead.
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + static_cast<size_t>(length) > s.size()) {
        ++at;
        return 0xFFFD;
    }
    // The mask keeps the lead's payload bits: 0x0F for length 3. E2 82 AC starts as 0x2, becomes
    // 0x82, then 0x20AC.
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(at + static_cast<size_t>(i));
        if ((next & 0xC0) != 0x80) {
            // Only the lead is skipped, so the byte that broke the sequence is decoded afresh and
            // a valid character there is not lost.
            ++at;
            return 0xFFFD;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    at += static_cast<size_t>(length);
    return cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ? 0xFFFD : cp;
}

// Expects code points already vetted by Decode; it does no range check of its own.
void Encode(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool IsEmojiCombining(char32_t cp) {
    return cp == 0x200D || cp == 0xFE0F || cp == 0xFE0E || cp == 0x20E3 || (cp >= 0x1F3FB && cp <= 0x1F3FF) ||
           (cp >= 0xE0020 && cp <= 0xE007F);
}

// Pictographs always come from the emoji font; symbols of the older blocks only when asked for (U+FE0F) or when
// the text font lacks them.
bool IsPictograph(char32_t cp) { return cp >= 0x1F000 && cp <= 0x1FAFF; }

bool IsIcon(char32_t cp) { return cp >= 0xE000 && cp <= 0xF8FF; }

}  // namespace

std::vector<TextRun> SplitTextRuns(std::string_view utf8, const std::function<bool(char32_t)>& textHasGlyph) {
    // Decoded up front because the loop looks one code point ahead for U+FE0F.
    std::vector<char32_t> points;
    for (size_t at = 0; at < utf8.size();) points.push_back(Decode(utf8, at));
    std::vector<TextRun> runs;
    bool afterJoiner = false;
    for (size_t i = 0; i < points.size(); ++i) {
        const char32_t cp = points[i];
        const bool inEmojiRun = !runs.empty() && runs.back().emoji;
        bool emoji;
        // Without an open emoji run, a combining mark is classified like any other character.
        if ((IsEmojiCombining(cp) || afterJoiner) && inEmojiRun) {
            emoji = true;
        } else {
            const bool askedForEmoji = i + 1 < points.size() && points[i + 1] == 0xFE0F;
            // U+2764 followed by U+FE0F is emoji even if the text font has it. Characters below
            // U+2000 that the font lacks stay text unless U+FE0F follows.
            emoji = !IsIcon(cp) && (IsPictograph(cp) || askedForEmoji || (!textHasGlyph(cp) && cp >= 0x2000));
        }
        // Makes U+1F468 U+200D U+1F469 one run, so the font can shape the sequence as a whole.
        afterJoiner = cp == 0x200D;
        const bool icon = !emoji && IsIcon(cp);
        // Neighbours of the same kind share a run; a change in either flag starts a new one.
        if (runs.empty() || runs.back().emoji != emoji || runs.back().icon != icon) runs.push_back({{}, emoji, icon});
        Encode(cp, runs.back().text);
    }
    return runs;
}

}  // namespace engine

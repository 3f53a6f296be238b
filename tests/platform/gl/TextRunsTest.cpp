// Splitting interface text into text-font and emoji-font runs.
#include "platform/gl/TextRuns.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// A text font that covers Latin and a few symbols, as DejaVu does, but no pictographs.
bool LatinFont(char32_t cp) { return cp < 0x2000 || cp == 0x26A0 || cp == 0x2705 || cp == 0xFFFD; }

struct RunCase {
    const char* what;
    const char* text;
    std::vector<TextRun> runs;
};

class TextRunsTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(TextRunsTest, Splits) {
    const std::vector<TextRun> runs = SplitTextRuns(GetParam().text, LatinFont);
    ASSERT_EQ(runs.size(), GetParam().runs.size()) << GetParam().what;
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].text, GetParam().runs[i].text) << GetParam().what << " run " << i;
        EXPECT_EQ(runs[i].emoji, GetParam().runs[i].emoji) << GetParam().what << " run " << i;
        EXPECT_EQ(runs[i].icon, GetParam().runs[i].icon) << GetParam().what << " run " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextRunsTest,
    ::testing::Values(
        RunCase{"plain text", "AI: ON", {{"AI: ON", false}}},
        RunCase{"pictograph between words",
                "Go \xF0\x9F\x9A\x9C now",
                {{"Go ", false}, {"\xF0\x9F\x9A\x9C", true}, {" now", false}}},
        // U+26A0 is in the text font, but U+FE0F asks for the emoji form.
        RunCase{"variation selector",
                "\xE2\x9A\xA0\xEF\xB8\x8F Fuel",
                {{"\xE2\x9A\xA0\xEF\xB8\x8F", true}, {" Fuel", false}}},
        RunCase{"symbol the text font has stays text", "\xE2\x9C\x85 ok", {{"\xE2\x9C\x85 ok", false}}},
        // Farmer: man + skin tone + ZWJ + ear of rice, one emoji run.
        RunCase{"joined sequence",
                "\xF0\x9F\x91\xA8\xF0\x9F\x8F\xBD\xE2\x80\x8D\xF0\x9F\x8C\xBE!",
                {{"\xF0\x9F\x91\xA8\xF0\x9F\x8F\xBD\xE2\x80\x8D\xF0\x9F\x8C\xBE", true}, {"!", false}}},
        // U+E0F0 is the icon font's light bulb: neither text (the text font lacks it) nor emoji.
        RunCase{"icon before a word", "\xEE\x83\xB0 LIGHTS", {{"\xEE\x83\xB0", false, true}, {" LIGHTS", false}}},
        RunCase{"malformed bytes become replacement characters", "a\xC3", {{"a\xEF\xBF\xBD", false}}},
        RunCase{"truncated four-byte sequence", "\xF0\x9F\x9A", {{"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", false}}}));

}  // namespace
}  // namespace engine

// Letter-case helpers for names read from content (key names, file extensions, object names): ASCII only,
// which is what those names are.
#pragma once

#include <string>
#include <string_view>

namespace engine::text {

// A copy with A-Z turned into a-z.
std::string ToLower(std::string_view text);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);
// Alphabetical order that ignores case (file lists).
bool LessIgnoringCase(std::string_view a, std::string_view b);

}  // namespace engine::text

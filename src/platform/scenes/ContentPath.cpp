// Content path containment.
#include "platform/scenes/ContentPath.h"

#include <algorithm>
#include <filesystem>

namespace engine {

// Judges the text alone, without touching the disk. Whole parts are compared, so "a/../b" is
// refused although it stays inside, while "a..b" passes.
bool IsInsideContentFolder(std::string_view text) {
    if (text.empty()) return false;
    const std::filesystem::path path(text);
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) return false;
    return std::none_of(path.begin(), path.end(), [](const std::filesystem::path& part) { return part == ".."; });
}

}  // namespace engine

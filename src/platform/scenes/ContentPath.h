// The one rule for paths that content files write (template files in a scene, scene files in the scene list):
// relative, and never leaving the content folder, so a file cannot make the game read elsewhere.
#pragma once

#include <string_view>

namespace engine {

// True for a non-empty relative path with no root and no ".." part ("templates/Tractor.json").
bool IsInsideContentFolder(std::string_view path);

}  // namespace engine

// The build's scene list (assets/scenes/list.json): build indices, names, files and aliases, so that
// "Main Menu" loads the same scene as "MainMenu".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SceneListEntry {
    int buildIndex = -1;  // position in the list
    std::string name;
    std::string file;  // path of the scene file (asset folder joined with the listed path)
    std::vector<std::string> aliases;
};

class SceneList {
public:
    // Reads `listFile`; scene paths in it are relative to `assetRoot`. False with `error` ("file: JSON path:
    // expected what") when the list cannot be used; the list is then empty.
    bool Load(const std::string& listFile, const std::string& assetRoot, std::string& error);

    // By name or alias; nullptr when not listed.
    const SceneListEntry* Find(std::string_view nameOrAlias) const;
    const SceneListEntry* Get(int buildIndex) const;
    // The entry whose file is `file` (compared after normalising both paths).
    const SceneListEntry* FindByFile(const std::string& file) const;
    const std::vector<SceneListEntry>& entries() const { return entries_; }
    const std::string& listFile() const { return listFile_; }

private:
    std::vector<SceneListEntry> entries_;
    std::string listFile_;
};

}  // namespace engine

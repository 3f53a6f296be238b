// Reading and querying the scene list.
#include "platform/scenes/SceneList.h"

#include "platform/scenes/ContentPath.h"
#include "platform/scenes/JsonFileReader.h"

#include <filesystem>
#include <set>

namespace engine {
namespace fs = std::filesystem;

// Entries are collected in a local list and moved into `entries_` only after the last one has
// passed, so a failed load leaves the list empty. `listFile_` is set even then.
bool SceneList::Load(const std::string& listFile, const std::string& assetRoot, std::string& error) {
    entries_.clear();
    listFile_ = listFile;
    JsonReadResult read = JsonFileReader::ReadFile(listFile);
    if (!read.ok()) {
        error = read.error;
        return false;
    }
    const Json& json = read.json;
    // end() stands in for "not found" when the root is not an object. The condition below must
    // rule that out before `scenes` is dereferenced.
    auto scenes = json.is_object() ? json.find("scenes") : json.end();
    if (!json.is_object() || scenes == json.end() || !scenes->is_array()) {
        error = listFile + ": scenes: expected a list of scenes [{\"name\": ..., \"file\": ...}]";
        return false;
    }
    std::vector<SceneListEntry> entries;
    std::set<std::string> names;
    for (size_t i = 0; i < scenes->size(); ++i) {
        const Json& item = (*scenes)[i];
        const std::string where = listFile + ": scenes[" + std::to_string(i) + "]";
        auto name = item.is_object() ? item.find("name") : item.end();
        auto file = item.is_object() ? item.find("file") : item.end();
        if (!item.is_object() || name == item.end() || !name->is_string() || file == item.end() || !file->is_string()) {
            error = where + ": expected a scene {\"name\": string, \"file\": path, \"aliases\": [names]}";
            return false;
        }
        // Checked before the join below, because joining an absolute path with `/` would discard
        // `assetRoot`.
        if (!IsInsideContentFolder(file->get<std::string>())) {
            error = ClipMessage(where + ".file: expected a relative path inside the asset folder, not '" +
                                file->get<std::string>() + "'");
            return false;
        }
        SceneListEntry entry;
        // The index is the position in the list, so reordering the file renumbers the scenes. Get
        // relies on index and position being equal.
        entry.buildIndex = static_cast<int>(i);
        entry.name = name->get<std::string>();
        // Stored in normal form so that FindByFile can compare plain strings: "assets" with
        // "scenes/../scenes/A.json" becomes "assets/scenes/A.json".
        entry.file = (fs::path(assetRoot) / file->get<std::string>()).lexically_normal().string();
        if (auto aliases = item.find("aliases"); aliases != item.end()) {
            if (!aliases->is_array()) {
                error = where + ".aliases: expected a list of names";
                return false;
            }
            for (const Json& alias : *aliases) {
                if (!alias.is_string()) {
                    error = where + ".aliases: expected a list of names";
                    return false;
                }
                entry.aliases.push_back(alias.get<std::string>());
            }
        }
        // Names and aliases share one set across the list, so Find has at most one match. An alias
        // equal to its own entry's name is refused too.
        std::vector<std::string> ownNames = entry.aliases;
        ownNames.push_back(entry.name);
        for (const std::string& each : ownNames) {
            if (!names.insert(each).second) {
                error = where + ": expected names used once in the list, but '" + each + "' is used again";
                return false;
            }
        }
        entries.push_back(std::move(entry));
    }
    entries_ = std::move(entries);
    return true;
}

// Exact, case-sensitive comparison. The pointer refers into `entries_` and is invalid after the
// next Load.
const SceneListEntry* SceneList::Find(std::string_view nameOrAlias) const {
    for (const SceneListEntry& entry : entries_) {
        if (entry.name == nameOrAlias) return &entry;
        for (const std::string& alias : entry.aliases) {
            if (alias == nameOrAlias) return &entry;
        }
    }
    return nullptr;
}

const SceneListEntry* SceneList::Get(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(entries_.size())) return nullptr;
    return &entries_[static_cast<size_t>(buildIndex)];
}

// Normalising works on the text alone: symbolic links are not followed, and a relative path does
// not match an absolute one for the same file.
const SceneListEntry* SceneList::FindByFile(const std::string& file) const {
    const std::string normal = fs::path(file).lexically_normal().string();
    for (const SceneListEntry& entry : entries_) {
        if (entry.file == normal) return &entry;
    }
    return nullptr;
}

}  // namespace engine

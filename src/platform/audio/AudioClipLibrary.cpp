// The game's named clips, loaded from the sounds folder.
#include "platform/audio/AudioClipLibrary.h"

#include "platform/core/Log.h"
#include "platform/core/TextCase.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <system_error>

namespace engine {
namespace {

// The extension is lower-cased before the exact comparison, so "Horn.WAV" is accepted; a file
// without an extension compares as an empty string and is left out.
bool IsSoundFile(const std::filesystem::path& path) {
    static constexpr std::array<std::string_view, 4> kExtensions{".wav", ".ogg", ".flac", ".mp3"};
    const std::string extension = text::ToLower(path.extension().string());
    return std::find(kExtensions.begin(), kExtensions.end(), extension) != kExtensions.end();
}

}  // namespace

size_t AudioClipLibrary::AddFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        log::Warning("Sound folder '{0}' does not exist; its clips are not available", folder.string());
        return 0;
    }
    // Sorted so the same folder always loads in the same order (and logs in it).
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_regular_file(ec) && IsSoundFile(entry.path())) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());

    // The folder is listed before the lock is taken, but decoding runs under it, so a Find from
    // another thread waits until every file here is done.
    std::lock_guard lock(mutex_);
    size_t added = 0;
    for (const auto& file : files) {
        const std::string name = file.stem().string();
        // The sort also settles clashes inside one folder: "horn.ogg" comes before "horn.wav", so
        // the .ogg takes the name "horn".
        if (paths_.contains(name)) continue;
        // A file that fails to load never enters paths_, which leaves its name free for a later
        // file with the same stem.
        if (!cache_.Load(file)) continue;
        paths_.emplace(name, file);
        ++added;
    }
    return added;
}

AudioClipPtr AudioClipLibrary::Find(std::string_view name) {
    std::lock_guard lock(mutex_);
    const auto it = paths_.find(name);
    if (it == paths_.end()) {
        // insert reports true only for a name not yet in the set, which limits the error to one
        // per name.
        if (reportedUnknown_.insert(std::string(name)).second) {
            log::Error("No sound clip is called '{0}'", name);
        }
        return nullptr;
    }
    // Decodes again after an unload; the cache logs a file that has gone bad since start-up.
    return cache_.Load(it->second);
}

bool AudioClipLibrary::Contains(std::string_view name) const {
    std::lock_guard lock(mutex_);
    // Asks the index and not the cache, so a clip dropped by UnloadUnused still counts.
    return paths_.find(name) != paths_.end();
}

std::vector<std::string> AudioClipLibrary::Names() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const auto& [name, path] : paths_) names.push_back(name);
    return names;
}

size_t AudioClipLibrary::UnloadUnused() {
    std::lock_guard lock(mutex_);
    return cache_.UnloadUnused();
}

size_t AudioClipLibrary::loadedCount() const {
    std::lock_guard lock(mutex_);
    return cache_.size();
}

}  // namespace engine

// The game's named clips: every sound file of the sounds folder given at start-up, found by name (the file
// name without its extension), as scene files and game code refer to them.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClipCache.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Clips are decoded when their folder is added, so a bad file is reported at start-up naming it. A clip that
// nothing uses any more is dropped by UnloadUnused and decoded again from its file the next time it is asked
// for. Thread-safe: the scene loader may resolve names off the main thread.
class AudioClipLibrary {
public:
    // Indexes and decodes every .wav, .ogg, .flac and .mp3 file directly in `folder`. A missing folder is one
    // warning; a file that does not decode is one error naming it and is left out. When two folders hold the
    // same name, the folder added first wins. Returns how many clips were added.
    size_t AddFolder(const std::filesystem::path& folder);

    // The clip called `name`, or null when there is none. An unknown name logs one error per name.
    AudioClipPtr Find(std::string_view name);
    // True when a clip of that name is known (loaded now or loadable from its file).
    bool Contains(std::string_view name) const;
    // Every known name, sorted.
    std::vector<std::string> Names() const;

    // Drops every decoded clip that nothing but this library holds; returns how many were dropped.
    size_t UnloadUnused();
    // Clips decoded and held right now.
    size_t loadedCount() const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::filesystem::path, std::less<>> paths_;
    AudioClipCache cache_;
    std::set<std::string, std::less<>> reportedUnknown_;
};

}  // namespace engine

// Clips loaded from files, shared by path.
#include "platform/audio/AudioClipCache.h"

#include "platform/core/Log.h"

namespace engine {

// Normalises the path's text without touching the disk, so "a/../b.ogg" and "b.ogg" share one
// entry. Load remembers failures under the same key, and such a path is not decoded or logged
// again until Insert supplies a clip.
std::string AudioClipCache::Key(const std::filesystem::path& path) { return path.lexically_normal().string(); }

std::shared_ptr<AudioClip> AudioClipCache::Load(const std::filesystem::path& path, const DecodeOptions& options) {
    const std::string key = Key(path);
    // A hit ignores options; the first successful decode decides the format.
    if (auto it = clips_.find(key); it != clips_.end()) return it->second;
    if (failed_.contains(key)) return nullptr;
    DecodeResult result = AudioDecoder::DecodeFile(path, options);
    if (!result.ok()) {
        log::Error("{0}", result.error);
        failed_.insert(key);
        return nullptr;
    }
    clips_.emplace(key, result.clip);
    return result.clip;
}

void AudioClipCache::Insert(const std::string& key, std::shared_ptr<AudioClip> clip) {
    if (!clip) return;
    clips_[key] = std::move(clip);
    failed_.erase(key);
}

std::shared_ptr<AudioClip> AudioClipCache::Find(const std::string& key) const {
    const auto it = clips_.find(key);
    return it == clips_.end() ? nullptr : it->second;
}

size_t AudioClipCache::UnloadUnused() {
    // A count of 1 means the cache holds the last reference.
    return std::erase_if(clips_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

}  // namespace engine

// Clips loaded from files, kept by path so every source playing "horn.wav" shares one decoded copy, and
// dropped again by UnloadUnused once nothing plays or holds them.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDecoder.h"

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace engine {

// Main thread only.
class AudioClipCache {
public:
    // The cached clip for `path`, decoding it on first use. Null when the file cannot be loaded; the reason is
    // logged once per path (later calls return null quietly).
    std::shared_ptr<AudioClip> Load(const std::filesystem::path& path, const DecodeOptions& options = {});
    // Adds a clip loaded elsewhere (a song from a file request) under `key`, replacing any previous one.
    void Insert(const std::string& key, std::shared_ptr<AudioClip> clip);
    // The cached clip, or null.
    std::shared_ptr<AudioClip> Find(const std::string& key) const;

    // Drops every clip that only this cache still holds (no source, one-shot or caller keeps it). Memory is
    // freed then, and the backend buffer at its next update. Returns how many were dropped.
    size_t UnloadUnused();
    size_t size() const { return clips_.size(); }

private:
    static std::string Key(const std::filesystem::path& path);

    std::map<std::string, std::shared_ptr<AudioClip>> clips_;
    std::set<std::string> failed_;
};

}  // namespace engine

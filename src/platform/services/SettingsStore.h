// The persistent key-value settings store: string, int and float keys in one JSON object on disk, written
// atomically so that a crash or a kill during a save leaves either the old or the new file, never a mix.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace engine {

class SettingsStore {
public:
    // Points of a save at which a test can step in.
    enum class SaveStep {
        TempWritten,  // the temporary file is written and flushed to disk; the real file is still the old one
        Renamed,      // the temporary file has replaced the real file; the folder is not flushed yet
    };
    // What a save does after a test hook ran at a step.
    enum class SaveHookAction {
        Continue,  // carry on as normal
        Kill,      // stop dead as a killed process would: no clean-up, no log line; Save returns false
        Fail,      // behave as if the disk failed here: clean up, log the error, Save returns false
    };
    using SaveHook = std::function<SaveHookAction(SaveStep)>;

    // The folder the game keeps its settings in: $XDG_CONFIG_HOME/<appName>/, else $HOME/.config/<appName>/,
    // else ./<appName>/ when neither variable is set.
    static std::filesystem::path DefaultFolder(std::string_view appName);

    // Largest settings file read (bytes) and deepest JSON nesting in it; beyond either the file is corrupt.
    static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{4} * 1024 * 1024;
    static constexpr size_t kMaxDepth = 64;

    // Reads `<folder>/settings.json` at once. A missing file gives an empty store. A file whose bytes are read
    // but are not one JSON object within the limits (trailing bytes included) is moved aside
    // (settings.json.corrupt-<time>) with one warning and the store starts empty. A file that is there but
    // cannot be read (no permission, not a regular file) is left as it is: one warning, the store runs on
    // defaults, and Save() never replaces it. Nothing is created on disk until Save().
    explicit SettingsStore(std::filesystem::path folder);

    // Typed reads. A missing key, or a key whose stored value has another type (or an int out of range),
    // gives `defaultValue` for this read only; a wrong-typed key logs one warning per key.
    std::string GetString(const std::string& key, const std::string& defaultValue = {}) const;
    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;

    // Writes replace any earlier value of the key, whatever its type. They stay in memory until Save().
    void SetString(const std::string& key, const std::string& value);
    void SetInt(const std::string& key, int value);
    // A NaN or infinite value is refused with a warning (JSON cannot hold it).
    void SetFloat(const std::string& key, float value);

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes every key to disk atomically. Returns false at once when the file on disk could not be read at
    // load (see above). Otherwise returns false and logs one error line naming the file and the reason
    // on any failure, a failed fsync included. A failure up to the rename leaves the old file untouched; a
    // failed fsync of the folder after it leaves the new file in place, but not yet safe from a power cut.
    bool Save();

    // `<folder>/settings.json`.
    const std::filesystem::path& FilePath() const { return filePath_; }

    // Test hook run at each SaveStep of every later Save(); an empty function removes it.
    void SetSaveHook(SaveHook hook) { saveHook_ = std::move(hook); }

private:
    void Load();
    void MoveCorruptFileAside(const std::string& what);
    const nlohmann::json* Find(const std::string& key) const;
    void WarnWrongType(const std::string& key, std::string_view wanted) const;
    static void PersistToBrowserStorage();
    bool WriteAtomically(const std::string& text, std::string& reason);

    std::filesystem::path folder_;
    std::filesystem::path filePath_;
    nlohmann::json values_ = nlohmann::json::object();
    SaveHook saveHook_;
    // Keys already reported as wrong-typed, so a value read every frame warns once.
    mutable std::set<std::string> warnedKeys_;
    // The file was there but unreadable at load: it is never replaced.
    bool keepUnreadableFile_ = false;
};

}  // namespace engine

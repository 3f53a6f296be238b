// Settings store: loading with corrupt-file recovery, typed reads with per-key fallback, and the atomic save
// (temporary file, fsync, rename, fsync of the folder).
#include "platform/services/SettingsStore.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/core/Log.h"
#include "platform/scenes/JsonFileReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>

namespace engine {
namespace {

constexpr const char* kFileName = "settings.json";
constexpr const char* kTempSuffix = ".tmp";

std::string ErrnoText(int error) { return std::strerror(error); }

std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

// Closes a file descriptor on every path out of a save.
class FileHandle {
public:
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int Get() const { return fd_; }
    // Closes now and reports the result, since a failed close can be the first sign of a failed write.
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(written);
    }
    return true;
}

// An int setting read from JSON: whole numbers inside int range only.
int GetIntChecked(const nlohmann::json& value, bool& ok) {
    ok = false;
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        ok = number <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
        return ok ? static_cast<int>(number) : 0;
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        ok = number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
        return ok ? static_cast<int>(number) : 0;
    }
    return 0;
}

}  // namespace

std::filesystem::path SettingsStore::DefaultFolder(std::string_view appName) {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome != nullptr && configHome[0] == '/') return std::filesystem::path(configHome) / appName;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return std::filesystem::path(home) / ".config" / appName;
    return std::filesystem::path(appName);
}

SettingsStore::SettingsStore(std::filesystem::path folder)
    : folder_(std::move(folder)), filePath_(folder_ / kFileName) {
    Load();
}

void SettingsStore::Load() {
    std::error_code error;
    // A missing file is a first run. Anything else that is there (a dangling link, a folder, a pipe) is kept.
    if (!std::filesystem::exists(std::filesystem::symlink_status(filePath_, error))) return;

    JsonLimits limits;
    limits.maxFileBytes = kMaxFileBytes;
    limits.maxDepth = kMaxDepth;
    JsonReadResult read = JsonFileReader::ReadFile(filePath_.string(), limits);
    const std::string prefix = filePath_.string() + ": ";
    std::string why = read.error.rfind(prefix, 0) == 0 ? read.error.substr(prefix.size()) : read.error;
    if (read.unreadable) {
        // Its contents are unknown, so a save must not replace them: a permission slip or a mount hiccup would
        // otherwise cost the player every setting.
        keepUnreadableFile_ = true;
        log::Warning(
            "Cannot read settings file {0}: {1}; using defaults, and the file is left as it is (settings "
            "are not saved over it)",
            filePath_.string(), why);
        return;
    }
    if (!read.ok()) {
        MoveCorruptFileAside(why);
        return;
    }
    if (!read.json.is_object()) {
        MoveCorruptFileAside(std::string("the top level is ") + read.json.type_name() + ", not an object");
        return;
    }
    values_ = std::move(read.json);
}

void SettingsStore::MoveCorruptFileAside(const std::string& what) {
    const std::string base = filePath_.string() + ".corrupt-" + UtcStamp();
    std::filesystem::path aside = base;
    std::error_code error;
    for (int n = 2; std::filesystem::exists(aside, error); ++n) aside = base + "-" + std::to_string(n);

    std::filesystem::rename(filePath_, aside, error);
    if (error) {
        log::Warning("Settings file {0} is corrupt ({1}) and could not be moved aside ({2}); using defaults",
                     filePath_.string(), what, error.message());
        return;
    }
    log::Warning("Settings file {0} is corrupt ({1}); moved it to {2} and using defaults", filePath_.string(), what,
                 aside.string());
}

const nlohmann::json* SettingsStore::Find(const std::string& key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? nullptr : &*it;
}

void SettingsStore::WarnWrongType(const std::string& key, std::string_view wanted) const {
    if (!warnedKeys_.insert(key).second) return;
    log::Warning("Settings file {0}: key \"{1}\" is not {2}; using the default", filePath_.string(), key, wanted);
}

std::string SettingsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    const nlohmann::json* value = Find(key);
    if (value == nullptr) return defaultValue;
    if (!value->is_string()) {
        WarnWrongType(key, "a string");
        return defaultValue;
    }
    return value->get<std::string>();
}

int SettingsStore::GetInt(const std::string& key, int defaultValue) const {
    const nlohmann::json* value = Find(key);
    if (value == nullptr) return defaultValue;
    bool ok = false;
    const int number = GetIntChecked(*value, ok);
    if (!ok) {
        WarnWrongType(key, "an int in range");
        return defaultValue;
    }
    return number;
}

float SettingsStore::GetFloat(const std::string& key, float defaultValue) const {
    const nlohmann::json* value = Find(key);
    if (value == nullptr) return defaultValue;
    // Whole numbers count as floats: a hand-edited "volume": 1 is meant as 1.0.
    const float number = value->is_number() ? static_cast<float>(value->get<double>()) : NAN;
    if (!std::isfinite(number)) {
        WarnWrongType(key, "a float in range");
        return defaultValue;
    }
    return number;
}

void SettingsStore::SetString(const std::string& key, const std::string& value) {
    values_[key] = value;
    warnedKeys_.erase(key);
}

void SettingsStore::SetInt(const std::string& key, int value) {
    values_[key] = value;
    warnedKeys_.erase(key);
}

void SettingsStore::SetFloat(const std::string& key, float value) {
    if (!std::isfinite(value)) {
        log::Warning("Settings key \"{0}\": refusing to store a non-finite float", key);
        return;
    }
    values_[key] = value;
    warnedKeys_.erase(key);
}

bool SettingsStore::HasKey(const std::string& key) const { return values_.contains(key); }

void SettingsStore::DeleteKey(const std::string& key) {
    values_.erase(key);
    warnedKeys_.erase(key);
}

void SettingsStore::DeleteAll() {
    values_ = nlohmann::json::object();
    warnedKeys_.clear();
}

bool SettingsStore::Save() {
    // The load has said once that this file is left alone; a save returns false without another line.
    if (keepUnreadableFile_) return false;
    // Replace rather than throw on strings that are not valid UTF-8: a save must never abort the game.
    const std::string text = values_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::string reason;
    if (WriteAtomically(text, reason)) {
        PersistToBrowserStorage();
        return true;
    }
    if (!reason.empty()) log::Error("Failed to save settings file {0}: {1}", filePath_.string(), reason);
    return false;
}

// In the browser the settings folder is a mount of the page's IndexedDB (web/village-pre.js): the rename above
// is atomic in memory, and the sync stores each changed file as one record, so the stored copy is the old file or
// the new one, never a mix. The desktop's disk needs nothing more.
void SettingsStore::PersistToBrowserStorage() {
#ifdef __EMSCRIPTEN__
    EM_ASM({
        if (Module.villagePersistSettings) Module.villagePersistSettings();
    });
#endif
}

// Leaves `reason` empty when a test hook killed the save: a dead process writes no log line.
bool SettingsStore::WriteAtomically(const std::string& text, std::string& reason) {
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error) {
        reason = "cannot create folder " + folder_.string() + ": " + error.message();
        return false;
    }

    const std::filesystem::path tempPath = filePath_.string() + kTempSuffix;
    auto failBeforeRename = [&](std::string why) {
        reason = std::move(why);
        ::unlink(tempPath.c_str());
        return false;
    };
    auto runHook = [&](SaveStep step) { return saveHook_ ? saveHook_(step) : SaveHookAction::Continue; };

    // The temporary file is always a new file of ours: O_EXCL and O_NOFOLLOW refuse to open anything already
    // there, a link planted under its name included. A leftover of a killed save (or such a link) is removed,
    // which removes a link itself, never what it points at, and the create is tried once more.
    constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(tempPath.c_str(), kCreateFlags, 0644);
    if (fd < 0 && errno == EEXIST && ::unlink(tempPath.c_str()) == 0) fd = ::open(tempPath.c_str(), kCreateFlags, 0644);
    FileHandle file(fd);
    if (file.Get() < 0) {
        reason = "cannot create " + tempPath.string() + ": " + ErrnoText(errno);
        return false;
    }
    if (!WriteAll(file.Get(), text)) return failBeforeRename("write failed: " + ErrnoText(errno));
    if (::fsync(file.Get()) != 0) return failBeforeRename("fsync failed: " + ErrnoText(errno));
    if (!file.Close()) return failBeforeRename("close failed: " + ErrnoText(errno));

    switch (runHook(SaveStep::TempWritten)) {
        case SaveHookAction::Continue:
            break;
        case SaveHookAction::Kill:
            return false;
        case SaveHookAction::Fail:
            return failBeforeRename("injected fault before rename");
    }

    if (::rename(tempPath.c_str(), filePath_.c_str()) != 0) {
        return failBeforeRename("rename failed: " + ErrnoText(errno));
    }

    switch (runHook(SaveStep::Renamed)) {
        case SaveHookAction::Continue:
            break;
        case SaveHookAction::Kill:
            return false;
        case SaveHookAction::Fail:
            reason = "injected fault after rename";
            return false;
    }

    // Without this the rename itself may be lost on power failure, bringing back the old file after a
    // "successful" save; so a failure here fails the save even though the new file is already in place.
    FileHandle dir(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Get() < 0) {
        reason = "cannot open folder for fsync: " + ErrnoText(errno);
        return false;
    }
    if (::fsync(dir.Get()) != 0) {
        reason = "fsync of folder failed: " + ErrnoText(errno);
        return false;
    }
    return true;
}

}  // namespace engine

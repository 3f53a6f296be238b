// The contract of a file picker: pick one file matching a MIME filter and hear back on the main thread.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace engine {

class IFilePicker {
public:
    // Gets the chosen file's absolute path, or std::nullopt when the user cancelled or no picker could open.
    using Done = std::function<void(std::optional<std::string> path)>;

    virtual ~IFilePicker() = default;

    // Opens the picker for one file whose type matches `mimeFilter` ("audio/*", "image/png", "*/*" or empty for
    // any file). Returns at once; `done` runs later on the main thread, from the MainThreadQueue's Drain().
    // The path is plain data: callers must never hand it to a shell.
    virtual void PickFile(const std::string& mimeFilter, Done done) = 0;
};

}  // namespace engine

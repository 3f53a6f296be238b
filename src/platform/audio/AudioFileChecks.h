// What makes an audio file unreadable before any decoder looks at it, shared by both decoders.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace engine {

// Empty when `path` is a plain file we can open; else the reason in a few words ("no such file").
inline std::string ReadableProblem(const std::filesystem::path& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return "no such file";
    if (std::filesystem::is_directory(status)) return "it is a folder, not a file";
    // A pipe or device would block the reader or never end; only plain files are read.
    if (!std::filesystem::is_regular_file(status)) return "it is not a regular file";
    std::ifstream probe(path, std::ios::binary);
    if (!probe) return "permission denied or unreadable";
    return {};
}

}  // namespace engine

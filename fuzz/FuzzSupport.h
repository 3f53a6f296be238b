// What the fuzz targets share: a quiet log, and a private scratch folder for the targets whose real path
// starts at a file.
#pragma once

#include "platform/core/Log.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fuzz {

// The loaders' one error line per bad input would flood the fuzzer's output.
inline void Quiet() {
    static const bool quiet = [] {
        engine::log::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
}

// A folder of this process under the temporary folder, made once.
inline const std::filesystem::path& ScratchFolder() {
    static const std::filesystem::path folder = [] {
        const char* base = std::getenv("TMPDIR");
        std::filesystem::path path =
            std::filesystem::path(base && *base ? base : "/tmp") / ("village-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

// Writes the input as a file, byte for byte.
inline std::filesystem::path WriteInput(const std::string& name, const uint8_t* data, size_t size) {
    const std::filesystem::path file = ScratchFolder() / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return file;
}

inline std::string_view Bytes(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

}  // namespace fuzz

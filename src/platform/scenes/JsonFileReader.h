// Reads a JSON content file with its limits checked while parsing (file size, nesting depth), so hostile
// or broken files cost bounded memory; errors name the file, the JSON path, the line and the column.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

using Json = nlohmann::json;

struct JsonLimits {
    // Largest file read at all (bytes).
    std::uintmax_t maxFileBytes = std::uintmax_t{32} * 1024 * 1024;
    // Deepest nesting of arrays and objects; deeper input stops the parse before it is built.
    size_t maxDepth = 256;
};

struct JsonReadResult {
    Json json;
    // Empty when the file was read; otherwise one line "file: where: expected what".
    std::string error;
    // Set with `error` when the file's bytes could not be read at all (missing, not a regular file, no
    // permission, an input error), as opposed to bytes that were read and are not valid content. A store that
    // owns the file must not replace one it could not read.
    bool unreadable = false;
    bool ok() const { return error.empty(); }
};

class JsonFileReader {
public:
    // Regular files only (a FIFO, a device or a folder is refused without blocking), read up to the size limit
    // and no further even when the file grows while it is read.
    static JsonReadResult ReadFile(const std::string& path, const JsonLimits& limits = {});
    // Parses `text` as exactly one JSON value: anything after it but whitespace, a NUL byte included, is an
    // error. `fileName` only names the source in errors. Safe on any bytes (fuzzers call it directly).
    static JsonReadResult Parse(std::string_view text, const std::string& fileName, const JsonLimits& limits = {});
    enum class ByteRead { Read, Unreadable, TooLarge };
    // Reads a file's bytes with the same rules as ReadFile; sets `error` ("file: expected ...") unless Read.
    static ByteRead ReadBytes(const std::string& path, std::uintmax_t maxBytes, std::string& text, std::string& error);
};

// Longest message line about bad content, characters: a huge key, name or value in a file is never echoed
// back whole.
inline constexpr size_t kMaxMessageChars = 400;
// `text` itself when short enough, else its head and tail around " ... " within `maxChars`.
std::string ClipMessage(std::string text, size_t maxChars = kMaxMessageChars);

// The JSON path segment of a member: ".name" for plain names, ["Child/Path"] otherwise.
std::string JsonPathMember(std::string_view key);
// A path for a message: long ones keep their head and tail ("objects[0].children[0] ... children[0].components[1]").
std::string JsonPathShort(const std::string& path);
// Joins the segments of a path and drops the leading '.' ("objects[2].components[0]").
std::string JsonPathText(const std::string& joined);

}  // namespace engine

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
    std::uintmax_t maxFileBytes = 32u * 1024u * 1024u;
    // Deepest nesting of arrays and objects; deeper input stops the parse before it is built.
    size_t maxDepth = 256;
};

struct JsonReadResult {
    Json json;
    // Empty when the file was read; otherwise one line "file: where: expected what".
    std::string error;
    bool ok() const { return error.empty(); }
};

class JsonFileReader {
public:
    static JsonReadResult ReadFile(const std::string& path, const JsonLimits& limits = {});
    // Parses `text`; `fileName` only names the source in errors.
    static JsonReadResult Parse(std::string_view text, const std::string& fileName, const JsonLimits& limits = {});
};

// The JSON path segment of a member: ".name" for plain names, ["Child/Path"] otherwise.
std::string JsonPathMember(std::string_view key);
// A path for a message: long ones keep their head and tail ("objects[0].children[0] ... children[0].components[1]").
std::string JsonPathShort(const std::string& path);
// Joins the segments of a path and drops the leading '.' ("objects[2].components[0]").
std::string JsonPathText(const std::string& joined);

}  // namespace engine

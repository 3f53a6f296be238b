// Reading the state dump a game run writes with --dump: the object at a scene path.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace village {

// The dumped object whose path is `path`, or null.
inline const nlohmann::json* FindDumpedObject(const nlohmann::json& dump, const std::string& path) {
    for (const nlohmann::json& object : dump["objects"]) {
        if (object["path"] == path) return &object;
    }
    return nullptr;
}

}  // namespace village

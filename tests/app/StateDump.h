// Reading the state dump a game run writes with --dump: the object at a scene path.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace village {

// Height of the village's ground, metres (the scene's "groundLevel": the world stands 1 m up, so that parked
// vehicles rest above the height the entry lifts a sunk vehicle from).
inline constexpr float kVillageGround = 1.0f;

// The dumped object whose path is `path`, or null.
inline const nlohmann::json* FindDumpedObject(const nlohmann::json& dump, const std::string& path) {
    for (const nlohmann::json& object : dump["objects"]) {
        if (object["path"] == path) return &object;
    }
    return nullptr;
}

}  // namespace village

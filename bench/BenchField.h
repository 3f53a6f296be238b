// Loads a benchmark field from bench/fixtures: a scene that lies outside the content folder but uses the game's
// own templates, read from assets/templates into the scene manager's library.
#pragma once

#include "platform/core/Engine.h"
#include "platform/scenes/SceneLoaderJson.h"
#include "platform/scenes/SceneManager.h"

#include <string>

namespace bench {

inline std::string AssetRoot() { return std::string(VILLAGE_SOURCE_DIR) + "/assets"; }

inline engine::SceneLoadResult LoadField(engine::Engine& engine, const std::string& fixture) {
    engine::SceneLoadOptions options;
    options.assetRoot = AssetRoot();
    return engine::SceneLoaderJson::Load(engine, std::string(VILLAGE_SOURCE_DIR) + "/bench/fixtures/" + fixture,
                                         engine.GetSubsystem<engine::SceneManager>()->templates(), options);
}

}  // namespace bench

// The hand-over point between scenes: remembers which scene the loading scene is to load, then opens it.
#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace game {

class SceneLoader {
public:
    // The scene the loading scene loads next, kept in the engine's registry. Kept after use: it still names the
    // last target.
    static std::string& sceneToLoad(engine::Engine& engine);

    // Remembers `targetScene` and replaces the current scene with "LoadingScene" (at the end of the frame).
    static void LoadSceneWithLoading(engine::Engine& engine, const std::string& targetScene);
    // Remembers `targetScene` and replaces the current scene with "InstantLoad", whose forwarder opens it at once
    // (no progress display) and then asks the ad scheduler for an interstitial.
    static void LoadSceneInstantly(engine::Engine& engine, const std::string& targetScene);
};

}  // namespace game

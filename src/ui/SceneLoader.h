// The hand-over point between scenes: remembers which scene the loading scene is to load, then opens it.
#pragma once

#include "platform/core/ProcessState.h"

#include <string>

namespace game {

class SceneLoader {
public:
    // The scene the loading scene loads next. Kept after use: it still names the last target.
    static engine::ProcessValue<std::string> sceneToLoad;

    // Remembers `targetScene` and replaces the current scene with "LoadingScene" (at the end of the frame).
    static void LoadSceneWithLoading(const std::string& targetScene);
};

}  // namespace game

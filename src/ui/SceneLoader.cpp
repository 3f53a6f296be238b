// Setting the target and opening the loading scene.
#include "ui/SceneLoader.h"

#include "platform/scenes/SceneManager.h"

namespace game {

engine::ProcessValue<std::string> SceneLoader::sceneToLoad{};

void SceneLoader::LoadSceneWithLoading(const std::string& targetScene) {
    sceneToLoad.Set(targetScene);
    engine::SceneManager::LoadScene("LoadingScene");
}

}  // namespace game

// Setting the target and opening the loading scene.
#include "menus/SceneLoader.h"

#include "platform/core/Engine.h"
#include "platform/scenes/SceneManager.h"

namespace game {

namespace {
// The registry's entry for the hand-over.
struct PendingScene {
    std::string name;
};
}  // namespace

std::string& SceneLoader::sceneToLoad(engine::Engine& engine) { return engine.registry().Get<PendingScene>().name; }

void SceneLoader::LoadSceneWithLoading(engine::Engine& engine, const std::string& targetScene) {
    sceneToLoad(engine) = targetScene;
    engine::SceneManager::LoadScene("LoadingScene");
}

void SceneLoader::LoadSceneInstantly(engine::Engine& engine, const std::string& targetScene) {
    sceneToLoad(engine) = targetScene;
    engine::SceneManager::LoadScene("InstantLoad");
}

}  // namespace game

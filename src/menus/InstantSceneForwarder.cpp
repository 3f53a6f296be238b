// The forwarder's listener is not tied to this object: the load it starts destroys it before the event comes.
#include "menus/InstantSceneForwarder.h"

#include "ads/AdsManager.h"
#include "menus/SceneLoader.h"
#include "platform/core/Engine.h"

namespace game {

namespace {

void AskForInterstitial(engine::Engine& engine) {
    AdsManager* ads = AdsManager::Instance(engine).get();
    if (ads && ads->IsInternetAvailable() && ads->IsInterstitialAdReady()) ads->ShowSceneBasedInterstitial();
}

}  // namespace

void InstantSceneForwarder::Start() {
    const std::string target = SceneLoader::sceneToLoad(engine());
    if (target.empty()) return;
    // The handler outlives this component (the load replaces its scene), so it unsubscribes by its own id.
    auto id = std::make_shared<int>(0);
    *id = engine::SceneManager::AddSceneLoadedListener([id, &engine = engine()](engine::Scene&, engine::LoadSceneMode) {
        engine::SceneManager::RemoveSceneLoadedListener(*id);
        AskForInterstitial(engine);
    });
    listener = *id;
    engine::SceneManager::LoadScene(target);
}

void InstantSceneForwarder::OnSceneLoaded(engine::Scene&, engine::LoadSceneMode) {
    if (listener) engine::SceneManager::RemoveSceneLoadedListener(listener);
    listener = 0;
    AskForInterstitial(engine());
}

void InstantSceneForwarder::Reflect(engine::TypeBuilder<InstantSceneForwarder>&) {}

ENGINE_REGISTER_AS(InstantSceneForwarder, "InstantSceneForwarder")

}  // namespace game

// A forwarder without a loading screen: loads the scene SceneLoader names at once and, when it is up, asks the
// ad scheduler for an interstitial.
#pragma once

#include "platform/core/Component.h"
#include "platform/scenes/SceneManager.h"

namespace game {

class InstantSceneForwarder final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(InstantSceneForwarder, engine::Behaviour)

    // Handler of the scene-loaded event, heard once after this forwarder's own load.
    void OnSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);

    static void Reflect(engine::TypeBuilder<InstantSceneForwarder>& type);

protected:
    void Start() override;

private:
    int listener = 0;
};

}  // namespace game

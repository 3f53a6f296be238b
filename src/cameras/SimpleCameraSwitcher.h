// Flips between two camera objects given in the scene; the third-person one is shown at start.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace game {

class SimpleCameraSwitcher final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(SimpleCameraSwitcher, engine::Behaviour)

    engine::Ref<engine::GameObject> thirdPersonCamera;  // shown at start
    engine::Ref<engine::GameObject> firstPersonCamera;  // the other one

    // Bound to a button in the scene.
    void ToggleCamera();
    void ActivateThirdPerson();
    void ActivateFirstPerson();

    bool firstPersonActive() const { return isFirstPersonActive; }

    static void Reflect(engine::TypeBuilder<SimpleCameraSwitcher>& type);

protected:
    void Start() override { ActivateThirdPerson(); }

private:
    bool isFirstPersonActive = false;
};

}  // namespace game

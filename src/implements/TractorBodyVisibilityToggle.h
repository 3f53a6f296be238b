// Shows or hides a tractor's body shell through an on-screen toggle, for the tractor the scene marks as the
// player's; on any other tractor the toggle stays hidden and its changes are ignored.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Toggle.h"

namespace game {

class TractorBodyVisibilityToggle final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(TractorBodyVisibilityToggle, engine::Behaviour)

    engine::Ref<engine::GameObject> tractorBody;  // the body shell shown or hidden
    bool isPlayerInThisTractor = false;           // marks this tractor as the player's; set in the scene
    engine::Ref<engine::Toggle> uiToggle;         // the on-screen toggle; optional

    // The toggle's listener.
    void OnToggleChanged(bool isOn);
    void ApplyVisibility(bool visible);

    static void Reflect(engine::TypeBuilder<TractorBodyVisibilityToggle>& type);

protected:
    void Start() override;
    void Update() override;
};

}  // namespace game

// The music player's play/pause control.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Button.h"

namespace game {

class DJUIManager final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(DJUIManager, engine::Behaviour)

    engine::Ref<engine::Button> playPauseButton;  // optional

    // Toggles the music player of the scene, if there is one.
    void OnPlayPauseClicked();

    static void Reflect(engine::TypeBuilder<DJUIManager>& type);

protected:
    void Start() override;
};

}  // namespace game

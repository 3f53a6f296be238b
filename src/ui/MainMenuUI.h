// The main menu's button actions: play (through the loading scene into the village), settings, controls, exit.
#pragma once

#include "platform/core/Component.h"

namespace game {

class MainMenuUI final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(MainMenuUI, engine::Behaviour)

    void PlayGame();
    void OpenSettings();
    void OpenControls();
    void ExitGame();

    static void Reflect(engine::TypeBuilder<MainMenuUI>& type);
};

}  // namespace game

// The main menu's button actions: play (through the loading scene into the village), the tractor yard (small
// enough to open at once, without the loading screen), settings, controls, exit.
#pragma once

#include "platform/core/Component.h"

namespace game {

class MainMenuUI final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(MainMenuUI, engine::Behaviour)

    void PlayGame();
    void PlayTractorYard();
    void OpenSettings();
    void OpenControls();
    void ExitGame();

    static void Reflect(engine::TypeBuilder<MainMenuUI>& type);
};

}  // namespace game

// The pause menu: stops game time and shows the pause panel; resume, restart, back to the main menu and quit
// are the actions of its controls. Escape toggles it, and the window losing the focus pauses the game.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace game {

class PauseMenu final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(PauseMenu, engine::Behaviour)

    engine::Ref<engine::GameObject> pauseMenuUI;    // the pause panel; optional
    engine::Ref<engine::GameObject> pauseButtonUI;  // the on-screen pause control; optional
    bool isPaused = false;

    // Time scale 0, panel shown, pause control hidden; nothing when already paused.
    void PauseGame();
    // Time scale 1, panel hidden, pause control shown; nothing when not paused.
    void ResumeGame();
    // Reloads the active scene with game time running again.
    void RestartGame();
    // Loads "Main Menu" directly (not through the loading scene) with game time running again.
    void LoadMainMenu();
    void ExitGame();

    static void Reflect(engine::TypeBuilder<PauseMenu>& type);

protected:
    void Update() override;
};

}  // namespace game

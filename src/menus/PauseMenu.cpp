// Pause, resume and leaving the scene. The time scale is the whole game's: the loading screen sets it back to 1.
#include "menus/PauseMenu.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scenes/SceneManager.h"

namespace game {

namespace {

void SetActiveIfPresent(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}

}  // namespace

void PauseMenu::PauseGame() {
    if (isPaused) return;
    engine().time().timeScale = 0.0f;
    isPaused = true;
    SetActiveIfPresent(pauseMenuUI, true);
    SetActiveIfPresent(pauseButtonUI, false);
}

void PauseMenu::ResumeGame() {
    if (!isPaused) return;
    engine().time().timeScale = 1.0f;
    isPaused = false;
    SetActiveIfPresent(pauseMenuUI, false);
    SetActiveIfPresent(pauseButtonUI, true);
}

void PauseMenu::RestartGame() {
    engine().time().timeScale = 1.0f;
    isPaused = false;
    const engine::Scene active = engine::SceneManager::GetActiveScene();
    // A scene opened from a file outside the scene list has no index; it is reloaded from its file.
    if (active.buildIndex >= 0) {
        engine::SceneManager::LoadScene(active.buildIndex);
    } else if (!active.path.empty()) {
        engine::SceneManager::LoadScene(active.path);
    }
}

void PauseMenu::LoadMainMenu() {
    engine().time().timeScale = 1.0f;
    isPaused = false;
    engine::SceneManager::LoadScene("Main Menu");
}

void PauseMenu::ExitGame() {
    engine::log::Info("Quitting the game...");
    engine::SceneManager::Quit();
}

// A desktop player who switches to another window expects to come back to a paused game; coming back does not
// resume it by itself.
void PauseMenu::Update() {
    const engine::Input* input = engine::Input::Current();
    if (!input) return;
    if (input->WasFocusLostThisFrame()) {
        PauseGame();
        return;
    }
    if (input->hasKeyboard() && input->WasKeyPressedThisFrame(engine::Key::Escape)) {
        if (isPaused) {
            ResumeGame();
        } else {
            PauseGame();
        }
    }
}

void PauseMenu::Reflect(engine::TypeBuilder<PauseMenu>& type) {
    using P = PauseMenu;
    type.Field("pauseMenuUI", &P::pauseMenuUI)
        .Field("pauseButtonUI", &P::pauseButtonUI)
        .Field("isPaused", &P::isPaused)
        .Method("PauseGame", &P::PauseGame)
        .Method("ResumeGame", &P::ResumeGame)
        .Method("RestartGame", &P::RestartGame)
        .Method("LoadMainMenu", &P::LoadMainMenu)
        .Method("ExitGame", &P::ExitGame);
}

ENGINE_REGISTER_AS(PauseMenu, "PauseMenu")

}  // namespace game

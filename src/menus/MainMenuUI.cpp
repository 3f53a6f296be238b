// Each action is one call; the panels they open are wired in the scene beside them.
#include "menus/MainMenuUI.h"

#include "menus/SceneLoader.h"
#include "platform/core/Log.h"
#include "platform/scenes/SceneManager.h"

namespace game {

// Turns menu button presses into scene loads, log lines and quitting. The component keeps no
// state, so its actions can be called in any order; the two play actions differ in whether
// SceneLoader goes through the loading screen.
void MainMenuUI::PlayGame() { SceneLoader::LoadSceneWithLoading(engine(), "Village"); }

void MainMenuUI::PlayTractorYard() { SceneLoader::LoadSceneInstantly(engine(), "TractorYard"); }

// Only writes to the log, so a settings panel has to be opened by something else on the button.
void MainMenuUI::OpenSettings() { engine::log::Info("Settings Opened"); }

void MainMenuUI::OpenControls() { engine::log::Info("Controls Opened"); }

void MainMenuUI::ExitGame() { engine::SceneManager::Quit(); }

void MainMenuUI::Reflect(engine::TypeBuilder<MainMenuUI>& type) {
    type.Method("PlayGame", &MainMenuUI::PlayGame)
        .Method("PlayTractorYard", &MainMenuUI::PlayTractorYard)
        .Method("OpenSettings", &MainMenuUI::OpenSettings)
        .Method("OpenControls", &MainMenuUI::OpenControls)
        .Method("ExitGame", &MainMenuUI::ExitGame);
}

ENGINE_REGISTER_AS(MainMenuUI, "MainMenuUI")

}  // namespace game

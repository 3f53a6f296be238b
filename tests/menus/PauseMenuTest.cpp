// The pause menu on the real village: the pause control, Escape, the window losing the focus, restart and the
// way back to the main menu, with uneven frames.
#include "app/GameRig.h"
#include "menus/PauseMenu.h"

#include <gtest/gtest.h>

namespace game {
namespace {

struct PauseRig : village::GameRig {
    PauseRig() : GameRig("Village") { Frame(); }
    PauseMenu& Menu() { return *Object("PauseCanvas").GetComponent<PauseMenu>(); }
    bool PanelShown() { return Object("PauseCanvas/PausePanel").activeSelf(); }
    bool PauseControlShown() { return Object("PauseCanvas/PauseButton").activeSelf(); }
    void Escape() {
        engine.GetSubsystem<engine::Input>()->InjectKey(engine::Key::Escape, true);
        Frame();
        engine.GetSubsystem<engine::Input>()->InjectKey(engine::Key::Escape, false);
        Frame();
    }
};

TEST(PauseMenuTest, PausingTwiceStaysPausedAndGameTimeHolds) {
    PauseRig rig;
    rig.ButtonAt("PauseCanvas/PauseButton").Press();
    EXPECT_TRUE(rig.Menu().isPaused);
    rig.Menu().PauseGame();  // a second press changes nothing
    const double heldAt = rig.engine.time().time;
    const uint64_t steps = rig.engine.time().physicsStepCount;
    for (int i = 0; i < 30; ++i) rig.Frame();
    EXPECT_EQ(rig.engine.time().timeScale, 0.0f);
    EXPECT_EQ(rig.engine.time().time, heldAt);
    EXPECT_EQ(rig.engine.time().physicsStepCount, steps);
    EXPECT_TRUE(rig.PanelShown());
    EXPECT_FALSE(rig.PauseControlShown());

    rig.ButtonAt("PauseCanvas/PausePanel/ResumeButton").Press();
    EXPECT_FALSE(rig.Menu().isPaused);
    EXPECT_EQ(rig.engine.time().timeScale, 1.0f);
    EXPECT_FALSE(rig.PanelShown());
    EXPECT_TRUE(rig.PauseControlShown());
}

TEST(PauseMenuTest, EscapeTogglesAndLosingTheWindowFocusPauses) {
    PauseRig rig;
    rig.Escape();
    EXPECT_TRUE(rig.Menu().isPaused);
    rig.Escape();
    EXPECT_FALSE(rig.Menu().isPaused);
    EXPECT_EQ(rig.engine.time().timeScale, 1.0f);

    auto& input = *rig.engine.GetSubsystem<engine::Input>();
    input.InjectFocus(false);
    rig.Frame();
    EXPECT_TRUE(rig.Menu().isPaused);
    input.InjectFocus(true);  // coming back leaves the game paused until the player resumes
    rig.Frame();
    EXPECT_TRUE(rig.Menu().isPaused);
}

TEST(PauseMenuTest, RestartWhilePausedRunsTheReloadedVillage) {
    PauseRig rig;
    rig.Seconds(0.5f);
    rig.Menu().PauseGame();
    rig.ButtonAt("PauseCanvas/PausePanel/RestartButton").Press();
    rig.Frame();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Village");
    EXPECT_EQ(rig.engine.time().timeScale, 1.0f);
    EXPECT_FALSE(rig.Menu().isPaused);
    EXPECT_FALSE(rig.PanelShown());
    const uint64_t steps = rig.engine.time().physicsStepCount;
    rig.Seconds(0.2f);
    EXPECT_GT(rig.engine.time().physicsStepCount, steps);
}

TEST(PauseMenuTest, MainMenuLoadsTheMenuDirectlyWithTimeRunning) {
    PauseRig rig;
    rig.Menu().PauseGame();
    std::vector<std::string> order;
    engine::SceneManager::AddSceneLoadedListener(
        [&](engine::Scene& scene, engine::LoadSceneMode) { order.push_back(scene.name); });
    rig.ButtonAt("PauseCanvas/PausePanel/MainMenuButton").Press();
    rig.Frame();
    EXPECT_EQ(order, (std::vector<std::string>{"MainMenu"}));  // not through the loading scene
    EXPECT_EQ(rig.engine.time().timeScale, 1.0f);
}

// Escape over the settings screen opened from the pause menu closes that screen only; while it is open no key
// reaches the game behind it (a held key is let go, new presses are not seen).
TEST(PauseMenuTest, EscapeOverTheSettingsScreenClosesOnlyThatScreen) {
    PauseRig rig;
    engine::Input& input = *rig.engine.GetSubsystem<engine::Input>();
    input.InjectKey(engine::Key::UpArrow, true);
    rig.Frame();
    ASSERT_TRUE(input.IsKeyHeld(engine::Key::UpArrow));
    rig.ButtonAt("PauseCanvas/PauseButton").Press();
    rig.ButtonAt("PauseCanvas/PausePanel/SettingsButton").Press();
    rig.Frame();
    const auto settingsShown = [&] { return rig.Object("SettingsCanvas/Panel").activeInHierarchy(); };
    ASSERT_TRUE(settingsShown());
    EXPECT_FALSE(input.IsKeyHeld(engine::Key::UpArrow));

    input.InjectKey(engine::Key::W, true);
    rig.Frame();
    EXPECT_FALSE(input.IsKeyHeld(engine::Key::W));
    EXPECT_FALSE(input.WasKeyPressedThisFrame(engine::Key::W));
    input.InjectKey(engine::Key::W, false);

    rig.Escape();
    EXPECT_FALSE(settingsShown());
    EXPECT_TRUE(rig.Menu().isPaused);
    EXPECT_TRUE(rig.PanelShown());
    EXPECT_EQ(rig.engine.time().timeScale, 0.0f);

    rig.Escape();  // the keys are the game's again: the next Escape resumes
    EXPECT_FALSE(rig.Menu().isPaused);
    EXPECT_EQ(rig.engine.time().timeScale, 1.0f);
}

}  // namespace
}  // namespace game

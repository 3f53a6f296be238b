// The first-run hints on a store in a folder of their own: each hint shows once and is remembered across starts,
// a tap takes it down, and "Show hints again" brings them back, also from the settings screen's store alone.
#include "menus/FirstRunHints.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/services/SettingsService.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace game {
namespace {

using Hint = FirstRunHints::Hint;

struct TempFolder {
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "hints-test-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    std::filesystem::path path;
};

// A player on foot with no vehicle about: walking and looking are the hints that matter.
struct HintsRig {
    explicit HintsRig(const std::filesystem::path& folder) {
        world.AddSubsystem<engine::Input>().SetScreenSize(1920, 1080);
        world.AddSubsystem<engine::EventSystem>();
        world.AddSubsystem<engine::SettingsService>(folder);
        engine::GameObject& canvas = world.CreateObject("HintCanvas");
        canvas.AddComponent<engine::Canvas>();
        canvas.AddComponent<engine::RectTransform>();
        engine::GameObject& panel = world.CreateObject("HintPanel", &canvas.transform());
        panel.AddComponent<engine::RectTransform>().sizeDelta = {900.0f, 100.0f};
        hints = &canvas.AddComponent<FirstRunHints>();
        hints->panel.Reset(&panel);
        hints->hintText.Reset(&world.CreateObject("Text", &panel.transform()).AddComponent<engine::Text>());
    }
    void Seconds(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) world.Frame(1.0f / 60.0f);
    }
    engine::SettingsStore& store() { return engine::SettingsService::Of(world)->store(); }

    engine::Engine world;
    FirstRunHints* hints = nullptr;
};

TEST(FirstRunHintsTest, EachHintShowsOnceAndIsRememberedAcrossStarts) {
    TempFolder folder;
    {
        HintsRig game(folder.path);
        game.Seconds(2.0f);
        ASSERT_EQ(game.hints->current(), Hint::Walk);
        EXPECT_EQ(game.hints->hintText->text, FirstRunHints::TextOf(Hint::Walk));
        EXPECT_TRUE(game.hints->panel->activeSelf());
        game.Seconds(game.hints->showSeconds);  // goes by itself
        EXPECT_NE(game.hints->current(), Hint::Walk);
        game.Seconds(game.hints->gapSeconds + 0.5f);
        ASSERT_EQ(game.hints->current(), Hint::Look);
        // A tap on the line takes it down.
        game.world.GetSubsystem<engine::Input>()->InjectTouch(1, engine::TouchPhase::Began, {960.0f, 540.0f});
        game.Seconds(0.1f);
        EXPECT_EQ(game.hints->current(), Hint::Count);
        EXPECT_FALSE(game.hints->panel->activeSelf());
        EXPECT_EQ(game.store().GetString(FirstRunHints::kSeenKey), "walk,look");
    }
    {
        HintsRig again(folder.path);  // the next start: walking and looking were shown, nothing else is due
        again.Seconds(5.0f);
        EXPECT_EQ(again.hints->current(), Hint::Count);
        again.hints->ShowHintsAgain();
        EXPECT_FALSE(again.store().HasKey(FirstRunHints::kSeenKey));
        again.Seconds(2.0f);
        EXPECT_EQ(again.hints->current(), Hint::Walk);
    }
}

}  // namespace
}  // namespace game

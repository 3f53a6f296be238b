// The player's settings: kept across a restart (a new store reading the same folder), rebinding with conflicts
// refused, a corrupt file set aside with the defaults used, and applied to the running game at once.
#include "cameras/ThirdPersonCamera.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/DisplayOptions.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/CanvasGroup.h"
#include "ui/PlayerSettings.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

namespace game {
namespace {

using engine::GamepadButton;
using engine::Key;
namespace fs = std::filesystem;

// A scratch directory for one test. The process id separates test programs running at once and the
// counter separates folders within one program. Declare it before any store that uses it, so the
// store is destroyed first and the directory is removed last.
struct Folder {
    Folder()
        : path(fs::temp_directory_path() /
               ("village-settings-" + std::to_string(::getpid()) + "-" + std::to_string(counter++))) {
        // Process ids are reused, so a directory left by an earlier run could hold an old
        // settings.json that a test would read as its own.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
    static inline int counter = 0;
    fs::path path;
};

TEST(PlayerSettings, RebindingAndChoicesSurviveARestart) {
    Folder folder;
    {
        // The inner scope destroys this store before the second one opens, so the values can only
        // reach it through the folder.
        engine::SettingsStore store(folder.path);
        // Written straight to the store, not through PlayerSettings, so WriteTo has to leave keys
        // it does not own in place.
        store.SetString("controlType", "steering");
        PlayerSettings settings;
        EXPECT_EQ(settings.bindings.RebindKey(Key::UpArrow, Key::I), "");
        EXPECT_EQ(settings.bindings.RebindButton(GamepadButton::North, GamepadButton::West), "");
        // The cap falls back to 0 and invertLook to false, so a load that quietly used the
        // defaults would fail the checks below.
        settings.frameRateCap = 60;
        settings.musicVolume = 0.25f;
        settings.invertLook = true;
        settings.cameraFollowsVehicle = false;
        settings.WriteTo(store);
        ASSERT_TRUE(store.Save());
    }
    engine::SettingsStore again(folder.path);  // the next launch
    const PlayerSettings read = PlayerSettings::Load(again);
    // The argument is the game's key and the result is the physical key that works it.
    EXPECT_EQ(read.bindings.PhysicalKeyOf(Key::UpArrow), Key::I);
    EXPECT_EQ(read.bindings.PhysicalButtonOf(GamepadButton::North), GamepadButton::West);
    EXPECT_EQ(read.frameRateCap, 60);
    EXPECT_FLOAT_EQ(read.musicVolume, 0.25f);
    EXPECT_TRUE(read.invertLook);
    EXPECT_FALSE(read.cameraFollowsVehicle);
    EXPECT_EQ(again.GetString("controlType"), "steering") << "the steering choice is kept beside them";
}

// A key that already works another of the game's keys is refused, naming what it does; nothing changes. The
// reserved keys stay where they are; a key freed by a move can be taken.
TEST(PlayerSettings, ConflictingBindingsAreRefused) {
    ControlBindings bindings;
    // W is taken by default, and the refusal names the action it works.
    EXPECT_EQ(bindings.RebindKey(Key::UpArrow, Key::W), "W is already used for: Walk forward");
    EXPECT_EQ(bindings.PhysicalKeyOf(Key::UpArrow), Key::UpArrow);
    EXPECT_EQ(bindings.RebindKey(Key::E, Key::Escape), "Escape is kept for the game itself");
    EXPECT_EQ(bindings.RebindButton(GamepadButton::North, GamepadButton::South),
              "South is already used for: Jump · drive mode");
    EXPECT_EQ(bindings.RebindKey(Key::W, Key::I), "");
    EXPECT_EQ(bindings.RebindKey(Key::UpArrow, Key::W), "") << "W works nothing any more";
    EXPECT_EQ(bindings.RebindKey(Key::R, Key::I), "I is already used for: Walk forward");
    bindings.ResetToDefaults();
    EXPECT_EQ(bindings.PhysicalKeyOf(Key::W), Key::W);
}

// In the running game a rebound key works its game key, and its own key falls silent.
TEST(PlayerSettings, TheInputReadsThroughTheBindings) {
    engine::Engine world;
    auto& input = world.AddSubsystem<engine::Input>();
    ControlBindings bindings;
    ASSERT_EQ(bindings.RebindKey(Key::UpArrow, Key::I), "");
    bindings.ApplyTo(input);
    // Both physical keys go down before the same frame: I, now bound to UpArrow, and UpArrow,
    // which has lost its binding.
    input.InjectKey(Key::I, true);
    input.InjectKey(Key::UpArrow, true);
    world.Frame(0.02f);
    EXPECT_TRUE(input.IsKeyHeld(Key::UpArrow));
    EXPECT_FALSE(input.IsKeyHeld(Key::I));
    EXPECT_EQ(input.physicalKeyPressedThisFrame(), Key::UpArrow) << "the latest physical key pressed";
    input.InjectKey(Key::I, false);
    world.Frame(0.02f);
    EXPECT_FALSE(input.IsKeyHeld(Key::UpArrow)) << "the physical UpArrow, still down, works nothing";
}

TEST(PlayerSettings, ACorruptFileIsSetAsideAndTheDefaultsUsed) {
    struct Case {
        const char* what;
        const char* content;
    };
    // The truncated text holds a complete lookSensitivity of 2.0 before it breaks off. Expecting
    // 1.0 below shows that nothing is salvaged from a broken file.
    const Case cases[] = {
        {"garbage", "\x01\x02 not json"},
        {"truncated", "{\"lookSensitivity\": 2.0, \"invertLook\""},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before the store opens the folder.
        std::ofstream(folder.path / "settings.json") << c.content;
        engine::LogCapture log;
        engine::SettingsStore store(folder.path);
        const PlayerSettings read = PlayerSettings::Load(store);
        EXPECT_FLOAT_EQ(read.lookSensitivity, 1.0f);
        EXPECT_FALSE(read.invertLook);
        bool setAside = false;
        for (const auto& entry : fs::directory_iterator(folder.path)) {
            if (entry.path().filename().string().starts_with("settings.json.corrupt-")) setAside = true;
        }
        EXPECT_TRUE(setAside);
    }
    // Values out of range fall back one by one, each with a warning; the others are kept.
    Folder folder;
    // Three values are bad: scale 300 falls back to 100, cap 75 to 0, and the unknown key name
    // leaves E on E. Only controlsSize, 1.25, is kept.
    std::ofstream(folder.path / "settings.json")
        << R"({"renderScale": 300, "frameRateCap": 75, "controlsSize": 1.25, "controls.key.E": "Hyper"})";
    // Capturing starts before the store opens and Load runs, so a warning from either is counted.
    engine::LogCapture log;
    engine::SettingsStore store(folder.path);
    const PlayerSettings read = PlayerSettings::Load(store);
    EXPECT_EQ(read.renderScalePercent, 100);
    EXPECT_EQ(read.frameRateCap, 0);
    EXPECT_FLOAT_EQ(read.controlsSize, 1.25f);
    EXPECT_EQ(read.bindings.PhysicalKeyOf(Key::E), Key::E);
    size_t warnings = 0;
    for (const std::string& line : log.Lines()) warnings += line.starts_with("Settings: ") ? 1 : 0;
    EXPECT_EQ(warnings, 3u) << "one for each bad value";
}

TEST(PlayerSettings, ApplyingReachesSoundDisplayAndTheChaseCamera) {
    engine::Engine world;
    engine::GameObject& camera = world.CreateObject("VehicleCameraThirdPerson");
    auto& chase = camera.AddComponent<ThirdPersonCamera>();
    // ApplyTo therefore has to reach the camera component on an inactive object, or the last check
    // fails.
    camera.SetActive(false);  // the vehicle camera is off while the player walks
    auto& audio = world.AddSubsystem<engine::AudioSystem>(engine::AudioSettings{engine::AudioBackendKind::Headless});
    auto& display = world.AddSubsystem<engine::DisplayOptions>();
    PlayerSettings settings;
    settings.masterVolume = 0.5f;
    settings.musicVolume = 0.5f;
    settings.effectsVolume = 0.8f;
    settings.renderScalePercent = 75;
    settings.frameRateCap = 30;
    settings.cameraFollowsVehicle = false;
    // The list stays empty, so this test covers no canvas groups.
    std::vector<engine::Ref<engine::CanvasGroup>> groups;
    settings.ApplyTo(world, {}, groups, false);
    // A group's gain is its own volume times the master: 0.5 × 0.5 = 0.25 for music and 0.8 × 0.5
    // = 0.4 for effects.
    EXPECT_FLOAT_EQ(audio.MixGain(engine::AudioMixGroup::Music), 0.25f);
    EXPECT_FLOAT_EQ(audio.MixGain(engine::AudioMixGroup::Effects), 0.4f);
    EXPECT_FLOAT_EQ(display.EffectiveRenderScale(), 0.75f);
    EXPECT_EQ(display.EffectiveFrameRateCap(), 30);
    EXPECT_FALSE(chase.followVehicle);
}

}  // namespace
}  // namespace game

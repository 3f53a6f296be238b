// The player's settings: kept across a restart (a new store reading the same folder), rebinding with conflicts
// refused, a corrupt file set aside with the defaults used, and applied to the running game at once.
#include "cameras/ThirdPersonCamera.h"
#include "menus/PlayerSettings.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/DisplayOptions.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/CanvasGroup.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

namespace game {
namespace {

using engine::GamepadButton;
using engine::Key;
namespace fs = std::filesystem;

struct Folder {
    Folder()
        : path(fs::temp_directory_path() /
               ("village-settings-" + std::to_string(::getpid()) + "-" + std::to_string(counter++))) {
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
        engine::SettingsStore store(folder.path);
        store.SetString("controlType", "steering");
        PlayerSettings settings;
        EXPECT_EQ(settings.bindings.RebindKey(Key::UpArrow, Key::I), "");
        EXPECT_EQ(settings.bindings.RebindButton(GamepadButton::North, GamepadButton::West), "");
        settings.frameRateCap = 60;
        settings.musicVolume = 0.25f;
        settings.invertLook = true;
        settings.cameraFollowsVehicle = false;
        settings.WriteTo(store);
        ASSERT_TRUE(store.Save());
    }
    engine::SettingsStore again(folder.path);  // the next launch
    const PlayerSettings read = PlayerSettings::Load(again);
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

// The keys of fixed shortcuts cannot be taken by a rebind (F1 would stop opening the settings), with the message
// any taken key gets; E, which gets in and out, stays where it is. The same holds for a saved file.
TEST(PlayerSettings, KeysOfFixedShortcutsAreRefusedLikeTakenKeys) {
    const struct {
        Key gameKey;
        Key physical;
        const char* refusal;
    } cases[] = {
        {Key::UpArrow, Key::F1, "F1 is already used for: Settings"},
        {Key::W, Key::O, "O is already used for: Fade the controls · open the tailgate"},
        {Key::H, Key::P, "P is already used for: Close the tailgate"},
        {Key::C, Key::E, "E is already used for: Get in · get out"},
        {Key::E, Key::Q, "E is kept for the game itself"},
        {Key::F1, Key::Q, "F1 cannot be rebound"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        ControlBindings bindings;
        EXPECT_EQ(bindings.RebindKey(c.gameKey, c.physical), c.refusal);
        EXPECT_EQ(bindings.PhysicalKeyOf(c.gameKey), c.gameKey);
        EXPECT_TRUE(bindings.KeyRemap().empty());
    }
    Folder folder;
    std::ofstream(folder.path / "settings.json") << R"({"controls.key.UpArrow": "F1", "controls.key.E": "Q"})";
    engine::LogCapture log;
    engine::SettingsStore store(folder.path);
    const PlayerSettings read = PlayerSettings::Load(store);
    EXPECT_TRUE(read.bindings.KeyRemap().empty());
    EXPECT_TRUE(log.ContainsFragment("'controls.key.UpArrow' = 'F1' is not used: F1 is already used for: Settings"));
    EXPECT_TRUE(log.ContainsFragment("'controls.key.E' = 'Q' is not used: E is kept for the game itself"));
}

// Saved bindings come back as the set they were: moves that free a key for the next (Walk back S to Q, then Walk
// forward W to S) are taken together, not replayed against defaults not yet moved; the next save writes them
// again. Within a set a key at its default, or an earlier move, keeps a contested key.
TEST(PlayerSettings, ASavedBindingSetIsAppliedAsAWhole) {
    Folder folder;
    {
        engine::SettingsStore store(folder.path);
        PlayerSettings settings;
        ASSERT_EQ(settings.bindings.RebindKey(Key::S, Key::Q), "");
        ASSERT_EQ(settings.bindings.RebindKey(Key::W, Key::S), "");
        ASSERT_EQ(settings.bindings.RebindButton(GamepadButton::North, GamepadButton::West), "");
        ASSERT_EQ(settings.bindings.RebindButton(GamepadButton::East, GamepadButton::North), "");
        settings.WriteTo(store);
        ASSERT_TRUE(store.Save());
    }
    for (int launch = 0; launch < 2; ++launch) {
        SCOPED_TRACE(launch);
        engine::LogCapture log;
        engine::SettingsStore store(folder.path);
        const PlayerSettings read = PlayerSettings::Load(store);
        EXPECT_EQ(read.bindings.PhysicalKeyOf(Key::S), Key::Q);
        EXPECT_EQ(read.bindings.PhysicalKeyOf(Key::W), Key::S);
        EXPECT_EQ(read.bindings.PhysicalButtonOf(GamepadButton::North), GamepadButton::West);
        EXPECT_EQ(read.bindings.PhysicalButtonOf(GamepadButton::East), GamepadButton::North);
        EXPECT_TRUE(log.Lines().empty()) << (log.Lines().empty() ? "" : log.Lines().front());
        read.WriteTo(store);  // and saved again, as the settings screen does, it stays the same set
        ASSERT_TRUE(store.Save());
    }

    const struct {
        const char* what;
        std::vector<std::pair<Key, Key>> moves;
        std::vector<std::string> refusals;
        std::vector<std::pair<Key, Key>> remap;
    } cases[] = {
        {"a chain of moves",
         {{Key::S, Key::Q}, {Key::W, Key::S}, {Key::A, Key::W}},
         {"", "", ""},
         {{Key::S, Key::Q}, {Key::W, Key::S}, {Key::A, Key::W}}},
        {"a swap", {{Key::W, Key::S}, {Key::S, Key::W}}, {"", ""}, {{Key::W, Key::S}, {Key::S, Key::W}}},
        {"two moves onto one key: the earlier keeps it",
         {{Key::W, Key::Q}, {Key::S, Key::Q}},
         {"", "Q is already used for: Walk forward"},
         {{Key::W, Key::Q}}},
        {"onto a key left at its default", {{Key::W, Key::R}}, {"R is already used for: Lift up"}, {}},
        {"a dropped move sends its key home, where it clashes again",
         {{Key::S, Key::R}, {Key::A, Key::S}},
         {"R is already used for: Lift up", "S is already used for: Walk back"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ControlBindings bindings;
        ASSERT_EQ(bindings.RebindKey(Key::UpArrow, Key::I), "");  // replaced by the set
        EXPECT_EQ(bindings.SetKeys(c.moves), c.refusals);
        EXPECT_EQ(bindings.KeyRemap(), c.remap);
    }
}

// In the running game a rebound key works its game key, and its own key falls silent.
TEST(PlayerSettings, TheInputReadsThroughTheBindings) {
    engine::Engine world;
    auto& input = world.AddSubsystem<engine::Input>();
    ControlBindings bindings;
    ASSERT_EQ(bindings.RebindKey(Key::UpArrow, Key::I), "");
    bindings.ApplyTo(input);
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
    const Case cases[] = {
        {"garbage", "\x01\x02 not json"},
        {"truncated", "{\"lookSensitivity\": 2.0, \"invertLook\""},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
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
    std::ofstream(folder.path / "settings.json")
        << R"({"renderScale": 300, "frameRateCap": 75, "controlsSize": 1.25, "controls.key.E": "Hyper"})";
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
    std::vector<engine::Ref<engine::CanvasGroup>> groups;
    settings.ApplyTo(world, {}, groups, false);
    EXPECT_FLOAT_EQ(audio.MixGain(engine::AudioMixGroup::Music), 0.25f);
    EXPECT_FLOAT_EQ(audio.MixGain(engine::AudioMixGroup::Effects), 0.4f);
    EXPECT_FLOAT_EQ(display.EffectiveRenderScale(), 0.75f);
    EXPECT_EQ(display.EffectiveFrameRateCap(), 30);
    EXPECT_FALSE(chase.followVehicle);
}

}  // namespace
}  // namespace game

// The content of the player area played end to end: a scene of the game's own templates (player, on-foot
// canvas, cameras, camera manager, driving canvas, roster, tractor) with the entry component wired as the
// village wires it. The player walks to the tractor by the joystick, presses enter, drives, presses exit and
// stands beside the tractor with the on-foot camera and controls back.
#include "driving/MobileInput.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/EventSystem.h"
#include "player/FPSMobileController.h"
#include "player/SwipeCameraLook.h"
#include "player/UniversalVehicleEnterExit.h"
#include "player/VehicleManager.h"
#include "vehicles/tractor/AdvancedTractorController.h"
#include "vehicles/tractor/PlayerVehicleManager.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace game {
namespace {

// Waits below are counted in frames of this step, so a count divided by 60 is simulated seconds:
// 30 frames are half a second and 300 are 5 s.
constexpr float kDt = 1.0f / 60.0f;

// The box collider is 1 high with its centre at -0.5, so its top lies at y 0, the height the
// player's feet are checked against. The player starts at x 1.5, z -12, about 12 units from the
// tractor and a little to its right, the side its door opens on. The overrides name widgets by
// their path in the scene, so renaming one in a template breaks the link here and the lookups in
// the test.
const char* kScene = R"({
  "name": "PlayerContent",
  "templates": ["templates/Player.json", "templates/OnFootCanvas.json", "templates/CameraManager.json",
                "templates/VehicleCameraThirdPerson.json", "templates/FirstPersonCamera.json",
                "templates/DrivingCanvas.json", "templates/VehicleRoster.json", "templates/ExhaustSmoke.json",
                "templates/TyreSmokeAsphalt.json", "templates/TyreSmokeDirt.json", "templates/TyreSmokeGrass.json",
                "templates/Tractor.json"],
  "objects": [
    {"name": "Ground", "tag": "Ground",
     "components": [{"type": "BoxCollider", "size": [300, 1, 300], "center": [0, -0.5, 0]}]},
    {"template": "CameraManager"},
    {"name": "PlayerVehicleManager", "components": [{"type": "PlayerVehicleManager"}]},
    {"template": "VehicleRoster", "overrides": {".": {"ToggleDriveButton": {
        "toggleButton": "DrivingCanvas/DriveModeButton", "toggleText": "DrivingCanvas/DriveModeButton/Label"}}}},
    {"template": "OnFootCanvas"},
    {"template": "Player", "position": [1.5, 0, -12], "overrides": {".": {"FPSMobileController": {
        "joystick": "OnFootCanvas/FixedJoystick", "runHandler": "OnFootCanvas/RunButton",
        "jumpHandler": "OnFootCanvas/JumpButton"}}}},
    {"template": "VehicleCameraThirdPerson"},
    {"template": "FirstPersonCamera"},
    {"template": "DrivingCanvas"},
    {"template": "Tractor", "position": [0, 0.05, 0]}
  ]})";

class ContentScenario : public ::testing::Test {
protected:
    // The body runs after the member initialisers, so the engine and its subsystems already exist
    // here, while root_ gets its value here.
    ContentScenario() {
        engine::log::SetConsoleEnabled(false);
        // mkdtemp replaces the X characters in place, so it needs a writable buffer that lives
        // until root_ has copied the result.
        std::string pattern = (std::filesystem::temp_directory_path() / "player-content-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        const char* source = std::getenv("VILLAGE_SOURCE_DIR");
        // The link lets the scene's "templates/..." paths resolve below root_ while reading the
        // real assets. An environment variable overrides the built-in source folder; a relative
        // path would be resolved from the link's own folder, not from the working directory.
        std::filesystem::create_directory_symlink(
            std::filesystem::path(source ? source : VILLAGE_SOURCE_DIR) / "assets" / "templates", root_ / "templates");
        std::filesystem::create_directories(root_ / "scenes");
        // Both streams are temporaries that close at the end of their statement, so the files are
        // complete before a scene is loaded.
        std::ofstream(root_ / "scenes" / "PlayerContent.json") << kScene;
        std::ofstream(root_ / "scenes" / "list.json")
            << R"({"scenes": [{"name": "PlayerContent", "file": "scenes/PlayerContent.json"}]})";
    }
    ~ContentScenario() override {
        std::error_code error;
        // remove_all deletes the templates link without following it, so the source assets stay.
        // The error_code overload reports a file system failure through its argument rather than
        // throwing out of the destructor.
        std::filesystem::remove_all(root_, error);
        engine::log::SetConsoleEnabled(true);
    }

    // Looks through the engine's object list by full path, so switched-off objects such as the
    // driving canvas are found too. Objects without a scene are passed over, and if two share a
    // path the last one wins.
    engine::GameObject& Object(const char* path) {
        engine::GameObject* object = nullptr;
        for (engine::GameObject* candidate : world.AllObjects()) {
            if (candidate->scene() && candidate->Path() == path) object = candidate;
        }
        EXPECT_NE(object, nullptr) << path;
        return *object;
    }
    // Wires the scene half of the tractor's entry component as the village does (the template sets its own parts).
    UniversalVehicleEnterExit& WireTractor() {
        // Needs a loaded scene, since both the tractor and the widgets are looked up in it.
        engine::GameObject& tractor = Object("Tractor");
        auto* entry = tractor.GetComponent<UniversalVehicleEnterExit>();
        EXPECT_NE(entry, nullptr);
        entry->vehicleCanvas = Object("DrivingCanvas").GetComponent<engine::Canvas>();
        entry->playerCanvas = Object("OnFootCanvas").GetComponent<engine::Canvas>();
        entry->exitButton = Object("DrivingCanvas/ExitButton").GetComponent<engine::Button>();
        entry->closeDoorButton = Object("DrivingCanvas/CloseDoorButton").GetComponent<engine::Button>();
        entry->showBodyToggle = Object("DrivingCanvas/TractorBodyHide/Show").GetComponent<engine::Toggle>();
        entry->aiToggleButton = Object("OnFootCanvas/AIButton").GetComponent<engine::Button>();
        return *entry;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kDt);
    }
    // Runs a frame after the injection, so a press and its release reach the event system in
    // separate frames.
    void Touch(int id, engine::TouchPhase phase, engine::Vector2 at) {
        input.InjectTouch(id, phase, at);
        Frames(1);
    }

    std::filesystem::path root_;
    // Must stay above the subsystem references: members are initialised in declaration order, and
    // those initialisers call into the engine.
    engine::Engine world;
    engine::PhysicsWorld& physics = world.AddSubsystem<engine::PhysicsWorld>();
    engine::Input& input = world.AddSubsystem<engine::Input>();
    engine::EventSystem& events = world.AddSubsystem<engine::EventSystem>();
    engine::AudioSystem& audio = world.AddSubsystem<engine::AudioSystem>(SoundLibrary());

    static engine::AudioSettings SoundLibrary() {
        engine::AudioSettings settings;
        settings.backend = engine::AudioBackendKind::Headless;
        settings.soundFolders = {VILLAGE_SOUND_DIR};
        return settings;
    }
};

TEST_F(ContentScenario, WalkEnterDriveExit) {
    engine::SceneManagerOptions options;
    options.assetRoot = root_.string();
    // Added here and not as a fixture member because its asset root is known only once the
    // constructor body has run.
    auto& scenes = world.AddSubsystem<engine::SceneManager>(options);
    const engine::SceneLoadResult loaded = scenes.LoadNow("PlayerContent");
    ASSERT_TRUE(loaded.ok()) << loaded.Summary();
    UniversalVehicleEnterExit& entry = WireTractor();
    Frames(30);

    engine::GameObject& player = Object("Player");
    engine::GameObject& playerCamera = Object("Player/PlayerCamera");
    engine::GameObject& enterButton = Object("OnFootCanvas/EnterButton");
    EXPECT_EQ(engine::Camera::main(), playerCamera.GetComponent<engine::Camera>());
    EXPECT_FALSE(enterButton.activeSelf());
    EXPECT_FALSE(Object("DrivingCanvas").activeSelf());
    EXPECT_NEAR(player.transform().position().y, 0.0f, 0.1f);  // standing on the ground

    // Walk forward with the joystick (pressed at its centre, dragged up) until the enter button shows.
    Touch(1, engine::TouchPhase::Began, {260.0f, 260.0f});
    // The finger moves 120 pixels up from where it was pressed and is not lifted until the loop
    // ends, so the stick stays deflected as the frames pass.
    Touch(1, engine::TouchPhase::Moved, {260.0f, 380.0f});
    int walked = 0;
    // The limit of 600 frames is 10 s of walking; if the button never shows, the loop still ends
    // and the assertion below reports how far the player got.
    while (!enterButton.activeSelf() && walked < 600) {
        Frames(1);
        ++walked;
    }
    Touch(1, engine::TouchPhase::Ended, {260.0f, 380.0f});
    ASSERT_TRUE(enterButton.activeSelf()) << "player at z " << player.transform().position().z;
    EXPECT_LT(entry.GetDistanceToPlayer(), 3.0f);
    EXPECT_EQ(playerCamera.GetComponent<SwipeCameraLook>()->yaw(), 0.0f);  // the joystick never turned the view

    // Tap the enter button on screen.
    const engine::Vector2 enterAt{1920.0f - 190.0f, 600.0f};
    // The tap lands at (1730, 600), with y counted upwards. It is a fixed screen point, so moving
    // the button in its template means changing it here.
    Touch(2, engine::TouchPhase::Began, enterAt);
    Touch(2, engine::TouchPhase::Ended, enterAt);
    ASSERT_TRUE(entry.IsPlayerInside());
    // Two thirds of a second for the door to swing before its panel is measured.
    Frames(40);
    // The door swings out to the tractor's right, about the vertical.
    engine::GameObject& tractor = Object("Tractor");
    // Taken in the tractor's own space, so the limits hold whatever its position and heading.
    const engine::Vector3 panel =
        tractor.transform().InverseTransformPoint(Object("Tractor/Cab/DoorHinge/DoorPanel").transform().position());
    EXPECT_GT(panel.x, 0.62f + 0.4f);
    EXPECT_NEAR(panel.y, 2.1f, 1e-3f);  // the hinge's height: the door swings about the vertical
    EXPECT_FALSE(player.activeSelf());
    EXPECT_TRUE(Object("VehicleCameraThirdPerson").activeSelf());
    EXPECT_TRUE(Object("DrivingCanvas").activeSelf());

    // Drive for 5 s.
    const engine::Vector3 parked = tractor.transform().position();
    // These inputs are not reached through the engine object, so the test puts them back to zero
    // and false itself.
    MobileInput::Acceleration.Set(1.0f);
    Frames(300);
    MobileInput::Acceleration.Set(0.0f);
    MobileInput::Braking.Set(true);
    Frames(120);
    MobileInput::Braking.Set(false);
    // Measured after the 2 s of braking, so the straight-line distance includes the run-out.
    EXPECT_GT(glm::distance(tractor.transform().position(), parked), 5.0f);

    // Tap the exit button.
    const engine::Vector2 exitAt{120.0f, 1080.0f - 70.0f};
    Touch(3, engine::TouchPhase::Began, exitAt);
    Touch(3, engine::TouchPhase::Ended, exitAt);
    EXPECT_FALSE(entry.IsPlayerInside());
    // The inside flag is already checked right after the tap; the player, cameras and canvases get
    // 2 s to change back.
    Frames(120);
    EXPECT_TRUE(player.activeSelf());
    EXPECT_TRUE(playerCamera.activeInHierarchy());
    EXPECT_FALSE(Object("VehicleCameraThirdPerson").activeSelf());
    EXPECT_TRUE(Object("OnFootCanvas").GetComponent<engine::Canvas>()->enabled());
    EXPECT_FALSE(Object("DrivingCanvas").activeSelf());
    EXPECT_TRUE(VehicleManager::Instance(world).get()->currentVehicle.IsMissing());
    // Beside the tractor, on the ground.
    const engine::Vector3 feet = player.transform().position();
    // The tractor has moved and may have turned, so the side is judged in its own space: x above
    // 1.2 is to its right, and the length keeps the player near. Height is checked in world space,
    // against the ground at 0.
    const engine::Vector3 local = tractor.transform().InverseTransformPoint(feet);
    EXPECT_GT(local.x, 1.2f);
    EXPECT_LT(glm::length(local), 5.0f);
    EXPECT_NEAR(feet.y, 0.0f, 0.15f);
}

}  // namespace
}  // namespace game

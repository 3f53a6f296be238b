// The vehicle roster and its buttons: the cyclic switch and its warnings, the "SwitchVehicle" action, the
// enter button that follows the nearest vehicle within reach, and the drive-mode button.
#include "VehicleRig.h"

#include "driving/MobileInput.h"
#include "platform/input/PlayerInput.h"
#include "player/ToggleDriveButton.h"
#include "player/VehicleEnterExitManager.h"

#include <gtest/gtest.h>

namespace game::testing {
namespace {

// Three doorless tractors far apart, so that every switch completes in two frames.
class Roster : public ::testing::Test {
protected:
    Roster() {
        for (int i = 0; i < 3; ++i) {
            v[i] = rig.Tractor("Tractor" + std::to_string(i + 1), {20.0f * (i + 1), 0.0f, 0.0f}, 0.0f, false);
        }
    }
    void Start() {
        rig.Frame(3);
        log.Clear();
    }
    void Switch() {
        rig.roster->SwitchToNextVehicle();
        rig.Frame(4);
    }
    UniversalVehicleEnterExit* Current() const { return rig.roster->currentVehicle.get(); }

    VehicleRig rig;
    TractorParts v[3];
    engine::LogCapture log;
};

TEST_F(Roster, SwitchWalksTheListCyclicallySkippingSwitchedOffVehicles) {
    engine::LogCapture start;
    Start();
    EXPECT_TRUE(start.Contains("🚜 VehicleManager: Found 3 vehicles."));
    EXPECT_EQ(rig.roster->GetCurrentVehicleIndex(), -1);

    Switch();  // on foot: the first listed
    EXPECT_EQ(Current(), v[0].entry);
    EXPECT_TRUE(v[0].entry->IsPlayerInside());
    Switch();
    EXPECT_EQ(Current(), v[1].entry);
    EXPECT_FALSE(v[0].entry->IsPlayerInside());
    EXPECT_TRUE(v[1].entry->IsPlayerInside());
    // The player was set down beside vehicle 1 on the way, then moved into vehicle 2.
    EXPECT_FALSE(rig.player->activeSelf());
    Switch();
    EXPECT_EQ(Current(), v[2].entry);
    v[0].entry->SetEnabled(false);
    Switch();  // wraps past the switched-off first vehicle to the second
    EXPECT_EQ(Current(), v[1].entry);
    EXPECT_EQ(rig.roster->GetCurrentVehicleIndex(), 1);
}

TEST_F(Roster, WarningsAndUnlistedVehicles) {
    v[1].entry->vehicleController.Reset();  // never listed, never switched to
    v[2].entry->SetEnabled(false);
    Start();
    EXPECT_EQ(rig.roster->listedVehicles().size(), 2u);
    Switch();
    EXPECT_EQ(Current(), v[0].entry);
    Switch();  // vehicle 3 is off and the player sits in vehicle 1
    EXPECT_TRUE(log.Contains("❌ No switchable vehicle found."));
    EXPECT_EQ(Current(), v[0].entry);
    EXPECT_TRUE(v[0].entry->IsPlayerInside());

    rig.roster->ForceSetCurrentVehicle(v[1].entry);
    EXPECT_TRUE(log.Contains("❌ Cannot force set invalid vehicle."));
    EXPECT_EQ(Current(), v[0].entry);

    for (auto& parts : v) rig.world.Destroy(*parts.root);
    rig.Frame();
    rig.roster->RefreshVehicleList();
    rig.roster->SwitchToNextVehicle();
    EXPECT_TRUE(log.Contains("⚠️ No vehicles found to switch."));
}

TEST_F(Roster, SwitchVehicleActionOnTheRostersObject) {
    auto& actions = rig.roster->gameObject().AddComponent<engine::PlayerInput>();
    engine::InputAction action;
    action.name = "SwitchVehicle";
    action.bindings = {"Keyboard/Tab"};
    actions.actions.push_back(std::move(action));
    Start();
    rig.PressKey(engine::Key::Tab);
    rig.Frame(3);
    EXPECT_EQ(Current(), v[0].entry);
}

TEST_F(Roster, SwitchButtonOfTheDrivingControlsReachesTheRoster) {
    Start();
    rig.world.CreateObject("DrivingInput").AddComponent<MobileInput>().OnSwitchVehicle();
    rig.Frame(3);
    EXPECT_EQ(Current(), v[0].entry);
}

TEST_F(Roster, SecondRosterDestroysItself) {
    auto& second = rig.world.CreateObject("Roster2").AddComponent<VehicleManager>();
    EXPECT_FALSE(second.IsAlive());
    EXPECT_EQ(VehicleManager::Instance(rig.world).get(), rig.roster);
}

// The enter button shows within the vehicle's reach (3 m by default), enters the nearest vehicle when
// pressed, and hides as the player walks away.
TEST(EnterButton, AppearsWithinReachAndEntersTheNearest) {
    VehicleRig rig;
    TractorParts a = rig.Tractor("A", {-20.0f, 0.0f, 0.0f});
    auto& manager = rig.world.CreateObject("EnterButtonManager").AddComponent<VehicleEnterExitManager>();
    engine::Button& enter = rig.Widget("EnterButton", {800.0f, 0.0f}, {150.0f, 150.0f}).AddComponent<engine::Button>();
    manager.enterButton = &enter;
    rig.walker->SetEnabled(false);
    rig.Frame(2);
    EXPECT_FALSE(enter.gameObject().activeSelf());

    auto placePlayer = [&](engine::Vector3 at) {
        rig.mover->SetEnabled(false);
        rig.player->transform().SetPosition(at);
        rig.mover->SetEnabled(true);
        rig.Frame();
    };
    const engine::Vector3 entry = a.entry->enterPoint->position();
    placePlayer(entry + engine::Vector3{3.2f, 0.0f, 0.0f});
    EXPECT_FALSE(enter.gameObject().activeSelf());
    placePlayer(entry + engine::Vector3{2.8f, 0.0f, 0.0f});
    EXPECT_TRUE(enter.gameObject().activeSelf());
    EXPECT_EQ(manager.nearest(), a.entry);

    // A vehicle placed later is offered within 2 s, and the nearer one takes the button.
    TractorParts b = rig.Tractor("B", {-20.0f, 0.0f, 4.0f});
    b.entry->enterPoint->SetPosition(rig.player->transform().position() + engine::Vector3{1.0f, 0.0f, 0.0f});
    rig.Frame();
    EXPECT_EQ(manager.nearest(), a.entry);
    rig.Seconds(2.0f);
    EXPECT_EQ(manager.nearest(), b.entry);
    EXPECT_EQ(enter.onClick.RuntimeListenerCount(), 1u);

    enter.Press();
    EXPECT_TRUE(b.entry->IsPlayerInside());
    rig.Seconds(1.0f);
    EXPECT_FALSE(enter.gameObject().activeInHierarchy());
}

TEST(DriveModeButton, CaptionFollowsTheVehicleAndPresses) {
    VehicleRig rig;
    TractorParts a = rig.Tractor("A", {-1.5f, 0.0f, 0.0f});
    auto& button = rig.world.CreateObject("DriveMode").AddComponent<ToggleDriveButton>();
    engine::Text& caption = rig.Widget("DriveModeText", {0.0f, 400.0f}, {100.0f, 50.0f}).AddComponent<engine::Text>();
    button.toggleText = &caption;
    engine::Button& press =
        rig.Widget("DriveModeButton", {0.0f, 300.0f}, {100.0f, 50.0f}).AddComponent<engine::Button>();
    button.toggleButton = &press;
    engine::LogCapture log;
    rig.Frame();
    // The tractor hands itself to the button at its first frame (once its controller is switched on).
    button.SetVehicle(nullptr);
    EXPECT_EQ(caption.text, "No Vehicle");
    press.Press();
    EXPECT_TRUE(log.Contains("❌ No vehicle assigned to toggle."));
    button.SetVehicle(a.controller);
    EXPECT_TRUE(log.Contains("[ToggleDriveButton] Vehicle updated: A (AdvancedTractorController)"));
    EXPECT_EQ(caption.text, "RWD");
    press.Press();
    EXPECT_EQ(caption.text, "4WD");
    press.Press();
    EXPECT_EQ(caption.text, "RWD");

    // 1 s after start: the vehicle nearest the on-foot camera.
    button.SetVehicle(nullptr);
    rig.Seconds(1.1f);
    EXPECT_TRUE(log.Contains("✅ PlayerCamera found via CameraManager."));
    EXPECT_TRUE(log.Contains("✅ Vehicle detected near camera: A (AdvancedTractorController)"));
    EXPECT_EQ(button.vehicle(), a.controller);
}

TEST(DriveModeButtonRetries, WithoutACameraManagerItRetriesEveryHalfSecond) {
    engine::Engine world;
    engine::log::SetConsoleEnabled(false);
    engine::LogCapture log;
    world.CreateObject("DriveMode").AddComponent<ToggleDriveButton>();
    EXPECT_TRUE(log.Contains("✅ ToggleDriveButton Instance assigned"));
    for (int i = 0; i < 100; ++i) world.Frame(0.02f);  // 2 s
    EXPECT_TRUE(log.Contains("❌ Toggle button is not assigned in the inspector."));
    // At 0.25, 0.75, 1.25 and 1.75 s.
    EXPECT_EQ(log.Count("⚠ CameraManager.Instance is null."), 4u);
    EXPECT_TRUE(log.Contains("⚠ No player camera available to find vehicles."));
    auto& second = world.CreateObject("DriveMode2").AddComponent<ToggleDriveButton>();
    EXPECT_FALSE(second.IsAlive());
    engine::log::SetConsoleEnabled(true);
}

}  // namespace
}  // namespace game::testing

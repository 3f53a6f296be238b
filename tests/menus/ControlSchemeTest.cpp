// The steering choice: what the stored "controlType" shows, that a choice reaches the disk and the next start,
// what getting in and out does to the panels, and the real village driven with the wheel.
#include "app/GameFacilities.h"
#include "menus/ControlManager.h"
#include "menus/VehicleUIManager.h"
#include "platform/core/Engine.h"
#include "platform/scenes/SceneManager.h"
#include "platform/services/SettingsService.h"
#include "player/UniversalVehicleEnterExit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace game {
namespace {

struct TempFolder {
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "controls-test-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    std::filesystem::path path;
};

// The driving scene's four interface objects and a manager over them, on a store in `folder`.
struct SchemeRig {
    explicit SchemeRig(const std::filesystem::path& folder, std::optional<std::string> stored = std::nullopt) {
        auto& settings = world.AddSubsystem<engine::SettingsService>(folder);
        if (stored) settings.store().SetString("controlType", *stored);
        manager = &world.CreateObject("VehicleUI").AddComponent<VehicleUIManager>();
        manager->playerCanvas.Reset(&world.CreateObject("OnFoot"));
        manager->vehicleCanvas.Reset(&vehicle);
        manager->leftRightButtonsPanel.Reset(&world.CreateObject("Buttons", &vehicle.transform()));
        manager->steeringWheelPanel.Reset(&world.CreateObject("Wheel", &vehicle.transform()));
        vehicle.SetActive(false);
        world.Frame(1.0f / 60.0f);
    }
    bool ButtonsShown() const { return manager->leftRightButtonsPanel->activeSelf(); }
    bool WheelShown() const { return manager->steeringWheelPanel->activeSelf(); }

    engine::Engine world;
    engine::GameObject& vehicle = world.CreateObject("Vehicle");
    VehicleUIManager* manager = nullptr;
};

TEST(ControlSchemeTest, TheStoredValueChoosesThePanel) {
    struct Case {
        std::optional<std::string> stored;
        bool wheel;
    };
    const Case cases[] = {
        {std::nullopt, false},                                           // first launch: buttons
        {"buttons", false},    {"steering", true}, {"Steering", false},  // the comparison is exact
        {"wheel", false},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        SchemeRig rig(folder.path, c.stored);
        const std::string what = c.stored.value_or("(none)");
        EXPECT_EQ(rig.WheelShown(), c.wheel) << what;
        EXPECT_EQ(rig.ButtonsShown(), !c.wheel) << what;
        EXPECT_EQ(rig.manager->currentMode,
                  c.wheel ? VehicleUIManager::ControlMode::Steering : VehicleUIManager::ControlMode::Touch);
    }
}

TEST(ControlSchemeTest, AChoiceIsWrittenToDiskAndReadAtTheNextStart) {
    TempFolder folder;
    {
        engine::Engine world;
        world.AddSubsystem<engine::SettingsService>(folder.path);
        auto& chooser = world.CreateObject("Menu").AddComponent<ControlManager>();
        chooser.SelectSteeringControls();
    }
    {
        SchemeRig rig(folder.path);
        EXPECT_TRUE(rig.WheelShown());
        rig.manager->SwitchMode(VehicleUIManager::ControlMode::Touch);
        EXPECT_TRUE(rig.ButtonsShown());
    }
    engine::SettingsStore reread(folder.path);
    EXPECT_EQ(reread.GetString("controlType"), "buttons");
}

TEST(ControlSchemeTest, EnteringReappliesThePanelsAndLeavingHidesOnlyTheVehicleInterface) {
    TempFolder folder;
    SchemeRig rig(folder.path, "steering");
    // Something else showed the buttons meanwhile; entering puts the stored scheme back.
    rig.manager->leftRightButtonsPanel->SetActive(true);
    rig.manager->EnterVehicle();
    EXPECT_FALSE(rig.manager->playerCanvas->activeSelf());
    EXPECT_TRUE(rig.vehicle.activeSelf());
    EXPECT_TRUE(rig.WheelShown());
    EXPECT_FALSE(rig.ButtonsShown());
    rig.manager->ExitVehicle();
    EXPECT_TRUE(rig.manager->playerCanvas->activeSelf());
    EXPECT_FALSE(rig.vehicle.activeSelf());
    EXPECT_TRUE(rig.WheelShown());  // the steering panels are left as they were
    EXPECT_FALSE(rig.ButtonsShown());
}

// The village with the wheel chosen: walk to the tractor, get in with E, and the wheel is there, not the buttons.
TEST(ControlSchemeTest, InTheVillageTheWheelReplacesTheSteeringButtonsWhenChosen) {
    TempFolder folder;
    {
        engine::SettingsStore store(folder.path);
        store.SetString("controlType", "steering");
        ASSERT_TRUE(store.Save());
    }
    engine::Engine world;
    village::GameFacilityOptions facilities;
    facilities.assetRoot = std::string(VILLAGE_SOURCE_DIR) + "/assets";
    facilities.soundFolders = {VILLAGE_SOUND_DIR};
    facilities.settingsFolder = folder.path;
    village::AddGameFacilities(world, facilities);
    ASSERT_TRUE(world.GetSubsystem<engine::SceneManager>()->LoadNow("Village").ok());
    world.Frame(1.0f / 60.0f);
    engine::GameObject* tractor = world.Find("Tractor");
    engine::GameObject* player = world.FindWithTag("Player");
    ASSERT_TRUE(tractor && player);
    auto* entry = tractor->GetComponent<UniversalVehicleEnterExit>();
    ASSERT_TRUE(entry);
    entry->ForceSwitchToVehicle();
    const float frames[] = {1.0f / 144.0f, 1.0f / 60.0f, 1.0f / 30.0f};
    for (int i = 0; i < 60; ++i) world.Frame(frames[i % 3]);
    engine::GameObject* driving = world.Find("DrivingCanvas");
    ASSERT_TRUE(driving);
    EXPECT_TRUE(world.Find("DrivingCanvas/SteeringWheel"));
    EXPECT_FALSE(world.Find("DrivingCanvas/SteerButtons"));
}

}  // namespace
}  // namespace game

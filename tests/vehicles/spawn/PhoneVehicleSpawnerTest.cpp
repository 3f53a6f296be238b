// The phone: the dial and its limit, calls with the right and the wrong code, and the summons that creates a
// vehicle at the spawn point and wires it into the scene, on the on-foot world with a roster and canvases.
#include "player/VehicleRig.h"

#include "effects/RealisticTyreSmoke.h"
#include "platform/core/Log.h"
#include "platform/render/Terrain.h"
#include "platform/ui/Text.h"
#include "vehicles/spawn/PhoneVehicleSpawner.h"

#include <gtest/gtest.h>

namespace game {
namespace {

struct PhoneRig : testing::VehicleRig {
    PhoneRig() {
        // The scene's driving canvas as the village lays it out: buttons as direct children, the body toggle
        // one level below "TractorBodyHide".
        sceneDriving = &world.CreateObject("SceneDrivingCanvas");
        sceneDriving->AddComponent<engine::Canvas>();
        sceneDriving->AddComponent<engine::RectTransform>();
        sceneExit = &Child(*sceneDriving, "ExitButton").AddComponent<engine::Button>();
        sceneCloseDoor = &Child(*sceneDriving, "CloseDoorButton").AddComponent<engine::Button>();
        sceneBody = &Child(Child(*sceneDriving, "TractorBodyHide"), "Show").AddComponent<engine::Toggle>();

        // A vehicle template: entry component, drive controller and its "Model" shell.
        prefab = &world.CreateTemplate("PhoneTractor");
        auto& controller = prefab->AddComponent<AdvancedTractorController>();
        auto& entry = prefab->AddComponent<UniversalVehicleEnterExit>();
        entry.vehicleController = &controller;
        entry.hasDoor = false;
        entry.enterPoint = &world.CreateObject("EnterPoint", &prefab->transform()).transform();
        world.CreateObject("Model", &prefab->transform());

        spawn = &world.CreateObject("PhoneSpawnPoint").transform();
        spawn->SetPositionAndRotation({40.0f, 0.6f, -12.0f}, engine::math::Euler(0.0f, 90.0f, 0.0f));

        phoneCanvas = &world.CreateObject("PhoneCanvas");
        phone = &phoneCanvas->AddComponent<PhoneVehicleSpawner>();
        phone->phonePanel = &world.CreateObject("Phone", &phoneCanvas->transform());
        phone->dialPadPanel = &world.CreateObject("DialPad", &phone->phonePanel->transform());
        phone->dialCodeText =
            &world.CreateObject("Code", &phone->dialPadPanel->transform()).AddComponent<engine::Text>();
        phone->popupText = &world.CreateObject("Popup", &phoneCanvas->transform()).AddComponent<engine::Text>();
        phone->phoneSlideButton = &world.CreateObject("PhoneSlideButton", &phoneCanvas->transform());
        phone->vehiclePrefab = prefab;
        phone->spawnPoint = spawn;
        phone->sceneVehicleCanvas = sceneDriving->GetComponent<engine::Canvas>();
        phone->scenePlayerCanvas = canvas->GetComponent<engine::Canvas>();
        phone->speedNeedle = &Child(*sceneDriving, "SpeedNeedle").AddComponent<engine::RectTransform>();
        phone->speedText = &Child(*sceneDriving, "SpeedText").AddComponent<engine::Text>();
        phone->fuelNeedle = &Child(*sceneDriving, "FuelNeedle").AddComponent<engine::RectTransform>();
        phone->fuelText = &Child(*sceneDriving, "FuelText").AddComponent<engine::Text>();
        Frame(2);
    }

    engine::GameObject& Child(engine::GameObject& parent, const std::string& name) {
        return world.CreateObject(name, &parent.transform());
    }
    void Dial(const std::string& digits) {
        phone->TogglePhone();
        phone->OpenDialPad();
        for (char digit : digits) phone->PressNumber(std::string(1, digit));
    }
    std::vector<UniversalVehicleEnterExit*> Summoned() const {
        std::vector<UniversalVehicleEnterExit*> found;
        for (auto* entry : world.FindObjectsOfType<UniversalVehicleEnterExit>()) {
            if (entry->wasSpawned) found.push_back(entry);
        }
        return found;
    }
    // Game seconds at 60 frames a second, as the player would wait.
    void Wait(float seconds) { Seconds(seconds); }

    engine::GameObject* sceneDriving = nullptr;
    engine::Button* sceneExit = nullptr;
    engine::Button* sceneCloseDoor = nullptr;
    engine::Toggle* sceneBody = nullptr;
    engine::GameObject* prefab = nullptr;
    engine::Transform* spawn = nullptr;
    engine::GameObject* phoneCanvas = nullptr;
    PhoneVehicleSpawner* phone = nullptr;
};

TEST(PhoneVehicleSpawner, TheConfiguredCodeSummonsAWiredVehicleAfterTenSeconds) {
    PhoneRig rig;
    EXPECT_FALSE(rig.phone->phonePanel->activeSelf());
    EXPECT_FALSE(rig.phone->dialPadPanel->activeSelf());
    rig.Dial("5807");
    EXPECT_EQ(rig.phone->dialCodeText->text, "5807");
    rig.phone->PressCall();
    EXPECT_EQ(rig.phone->popupText->text, "🚜 Vehicle is on its way...");
    EXPECT_FALSE(rig.phone->phonePanel->activeSelf());
    EXPECT_FALSE(rig.phone->dialPadPanel->activeSelf());
    EXPECT_EQ(rig.phone->code(), "");  // the call used it up
    EXPECT_EQ(rig.phone->dialCodeText->text, "");

    rig.Wait(9.9f);
    EXPECT_TRUE(rig.Summoned().empty());
    engine::LogCapture log;
    rig.Wait(0.2f);
    const auto summoned = rig.Summoned();
    ASSERT_EQ(summoned.size(), 1u);
    UniversalVehicleEnterExit& entry = *summoned[0];
    EXPECT_NEAR(glm::distance(entry.transform().position(), rig.spawn->position()), 0.0f, 1e-4f);
    EXPECT_NEAR(entry.transform().eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(rig.phone->code(), "");
    EXPECT_EQ(rig.phone->dialCodeText->text, "");
    EXPECT_EQ(rig.phone->popupText->text, "");
    EXPECT_TRUE(log.Contains("🚜 VehicleManager: Found 1 vehicles."));

    EXPECT_EQ(entry.player.get(), rig.player);
    EXPECT_EQ(entry.playerController.get(), rig.walker);
    EXPECT_EQ(entry.playerCamera.get(), rig.camera->GetComponent<engine::Camera>());
    EXPECT_EQ(entry.playerCanvas.get(), rig.canvas->GetComponent<engine::Canvas>());
    EXPECT_EQ(entry.vehicleCanvas.get(), rig.sceneDriving->GetComponent<engine::Canvas>());
    EXPECT_EQ(entry.exitButton.get(), rig.sceneExit);
    EXPECT_EQ(entry.closeDoorButton.get(), rig.sceneCloseDoor);
    EXPECT_EQ(entry.showBodyToggle.get(), rig.sceneBody);
    EXPECT_EQ(entry.tractorBody->name(), "Model");
    EXPECT_EQ(&entry.tractorBody->transform().root(), &entry.transform());  // the copy's own shell
    EXPECT_EQ(entry.phoneToggleButton.get(), rig.phone->phoneSlideButton.get());
    auto* tractor = entry.gameObject().GetComponent<AdvancedTractorController>();
    EXPECT_EQ(tractor->speedNeedle.get(), &rig.phone->speedNeedle->transform());
    EXPECT_EQ(tractor->speedText.get(), rig.phone->speedText.get());
    EXPECT_EQ(tractor->fuelNeedle.get(), &rig.phone->fuelNeedle->transform());
    EXPECT_EQ(tractor->fuelText.get(), rig.phone->fuelText.get());

    // Walked up to, it is entered like any vehicle of the scene.
    rig.player->transform().SetPosition(entry.enterPoint->position());
    rig.Frame(2);
    rig.PressKey(engine::Key::E);
    EXPECT_TRUE(entry.IsPlayerInside());
    EXPECT_EQ(rig.roster->currentVehicle.get(), &entry);
}

TEST(PhoneVehicleSpawner, AWrongCodeKeepsTheDigitsAndThePhoneOpen) {
    PhoneRig rig;
    rig.Dial("580");
    rig.phone->PressCall();
    EXPECT_EQ(rig.phone->popupText->text, "❌ Invalid Code!");
    EXPECT_TRUE(rig.phone->phonePanel->activeSelf());
    EXPECT_TRUE(rig.phone->dialPadPanel->activeSelf());
    EXPECT_EQ(rig.phone->dialCodeText->text, "580");
    rig.phone->PressNumber("7");
    rig.phone->PressCall();
    EXPECT_EQ(rig.phone->popupText->text, "🚜 Vehicle is on its way...");
    rig.phone->ResetDial();
    EXPECT_EQ(rig.phone->code(), "");
    EXPECT_EQ(rig.phone->popupText->text, "");
}

TEST(PhoneVehicleSpawner, PressesAreRefusedOnceTheCodeHasTenCharacters) {
    struct Case {
        std::string typed;  // before the press
        std::string press;
        std::string after;
    };
    const Case cases[] = {
        {"123456789", "0", "1234567890"},              // the tenth is accepted
        {"1234567890", "1", "1234567890"},             // an eleventh is refused
        {"123456789", "12", "12345678912"},            // one press of two at length 9 gives 11
        {"", "\xF0\x9F\x93\x9E", "\xF0\x9F\x93\x9E"},  // one emoji counts two units
    };
    for (const Case& c : cases) {
        PhoneRig rig;
        for (char digit : c.typed) rig.phone->PressNumber(std::string(1, digit));
        rig.phone->PressNumber(c.press);
        EXPECT_EQ(rig.phone->code(), c.after) << c.typed << " + " << c.press;
        EXPECT_EQ(rig.phone->dialCodeText->text, c.after);
    }
    PhoneRig rig;
    for (int i = 0; i < 5; ++i) rig.phone->PressNumber("\xF0\x9F\x93\x9E");  // five emoji are ten units
    rig.phone->PressNumber("1");
    EXPECT_EQ(rig.phone->code().find('1'), std::string::npos);
}

TEST(PhoneVehicleSpawner, TwoCallsWithinTheDelayBringTwoVehiclesAndPauseHoldsThem) {
    PhoneRig rig;
    rig.Dial("5807");
    rig.phone->PressCall();
    rig.Wait(4.0f);
    rig.world.time().timeScale = 0.0f;  // paused: the wait does not advance
    rig.Wait(30.0f);
    EXPECT_TRUE(rig.Summoned().empty());
    rig.world.time().timeScale = 1.0f;
    rig.Dial("5807");  // the first call cleared the dial: the code is typed again for the second
    rig.phone->PressCall();
    rig.Wait(6.2f);
    EXPECT_EQ(rig.Summoned().size(), 1u);
    rig.Wait(4.0f);
    EXPECT_EQ(rig.Summoned().size(), 2u);
}

// A call uses the code up, and an arrival leaves alone what is being typed: CALL alone after a summons is a wrong
// code, typing the code again gives "5807" (not "58075807"), and digits typed while a vehicle is on its way stay
// on the dial when it arrives.
TEST(PhoneVehicleSpawner, ACallClearsTheDialAndAnArrivalLeavesTypingAlone) {
    PhoneRig rig;
    rig.Dial("5807");
    rig.phone->PressCall();
    rig.phone->TogglePhone();
    rig.phone->PressCall();
    EXPECT_EQ(rig.phone->popupText->text, "❌ Invalid Code!");
    rig.phone->PressNumber("5");
    rig.phone->PressNumber("8");
    rig.Wait(10.2f);
    EXPECT_EQ(rig.Summoned().size(), 1u) << "CALL alone summoned nothing more";
    EXPECT_EQ(rig.phone->code(), "58");
    EXPECT_EQ(rig.phone->dialCodeText->text, "58");
    EXPECT_EQ(rig.phone->popupText->text, "");
    rig.phone->PressNumber("0");
    rig.phone->PressNumber("7");
    rig.phone->PressCall();
    EXPECT_EQ(rig.phone->popupText->text, "🚜 Vehicle is on its way...");
    rig.Wait(10.2f);
    EXPECT_EQ(rig.Summoned().size(), 2u);
}

TEST(PhoneVehicleSpawner, SummonedWhileDrivingGetsNoOnFootCanvasButStillKnowsThePlayer) {
    PhoneRig rig;
    testing::TractorParts driven = rig.Tractor("Tractor", {0.0f, 0.6f, 5.0f}, 0.0f, /*withDoor=*/false);
    rig.Frame(2);
    driven.entry->ForceSwitchToVehicle();
    rig.Frame(2);
    ASSERT_FALSE(rig.player->activeSelf());
    rig.canvas->GetComponent<engine::Canvas>()->SetEnabled(false);
    rig.Dial("5807");
    rig.phone->PressCall();
    rig.Wait(10.1f);
    const auto summoned = rig.Summoned();
    ASSERT_EQ(summoned.size(), 1u);
    EXPECT_FALSE(summoned[0]->playerCanvas);
    EXPECT_FALSE(rig.canvas->GetComponent<engine::Canvas>()->enabled());
    EXPECT_EQ(summoned[0]->player.get(), rig.player);
}

// The scene's terrain reaches the tyre smoke of a summoned vehicle, so its grass and road contacts smoke as
// grass and asphalt and not all as dirt; a terrain the template names itself stays.
TEST(PhoneVehicleSpawner, TheSummonedVehiclesTyreSmokeReadsTheScenesTerrain) {
    PhoneRig rig;
    auto& sceneTerrain = rig.world.CreateObject("Terrain").AddComponent<engine::Terrain>();
    auto& ownTerrain = rig.world.CreateObject("OwnTerrain").AddComponent<engine::Terrain>();
    rig.phone->sceneTerrain = &sceneTerrain;
    rig.prefab->AddComponent<RealisticTyreSmoke>();
    auto& childSmoke = rig.world.CreateObject("Trailer", &rig.prefab->transform()).AddComponent<RealisticTyreSmoke>();
    childSmoke.terrain = &ownTerrain;
    rig.Dial("5807");
    rig.phone->PressCall();
    rig.Wait(10.1f);
    const auto summoned = rig.Summoned();
    ASSERT_EQ(summoned.size(), 1u);
    const auto smokes = summoned[0]->gameObject().GetComponentsInChildren<RealisticTyreSmoke>(true);
    ASSERT_EQ(smokes.size(), 2u);
    EXPECT_EQ(smokes[0]->terrain.get(), &sceneTerrain);
    EXPECT_EQ(smokes[1]->terrain.get(), &ownTerrain);
}

TEST(PhoneVehicleSpawner, NamedButtonsAreLookedUpOnlyWhereThePathsSay) {
    PhoneRig rig;
    // The exit button moved one level down, and a "Model" that is no direct child of the template's root.
    rig.sceneExit->transform().SetParent(&rig.sceneCloseDoor->transform());
    rig.prefab->transform().Find("Model")->gameObject().SetName("Shell");
    engine::GameObject& holder = rig.world.CreateObject("Holder", &rig.prefab->transform());
    rig.world.CreateObject("Model", &holder.transform());
    rig.Dial("5807");
    rig.phone->PressCall();
    rig.Wait(10.1f);
    const auto summoned = rig.Summoned();
    ASSERT_EQ(summoned.size(), 1u);
    EXPECT_FALSE(summoned[0]->exitButton);
    EXPECT_EQ(summoned[0]->closeDoorButton.get(), rig.sceneCloseDoor);
    EXPECT_FALSE(summoned[0]->tractorBody);
}

}  // namespace
}  // namespace game

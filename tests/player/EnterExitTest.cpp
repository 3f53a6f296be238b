// Getting into and out of a vehicle: the entry and exit sequences step by step, the refusals, the nearest
// vehicle, vehicles without a door, the fall recovery, the door swing and the global AI button.
#include "VehicleRig.h"

#include "driving/IVehicleController.h"
#include "player/ToggleDriveButton.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

namespace game::testing {

// A drive controller that offers the vehicle contract and nothing else, as a car's or a truck's does: the
// entry must reach it through the contract alone.
class ContractOnlyController final : public engine::Behaviour, public IVehicleController {
public:
    ENGINE_COMPONENT(ContractOnlyController, engine::Behaviour)

    void Move(float) override { ai = true; }
    void Steer(float) override { ai = true; }
    void Brake(bool) override { ai = true; }
    void StartEngine() override { engineOn = true; }
    void StopEngine() override { engineOn = false; }
    bool IsEngineRunning() const override { return engineOn; }
    float GetSpeed() const override { return 0.0f; }
    float GetCurrentSpeed() const override { return 0.0f; }
    float GetRPM() const override { return 0.0f; }
    float GetEngineRPM() const override { return 0.0f; }
    float GetIdleRPM() const override { return 0.0f; }
    float GetMaxRPM() const override { return 0.0f; }
    bool IsGrounded() const override { return true; }
    bool IsAirborne() const override { return false; }
    bool IsBraking() const override { return false; }
    bool IsAccelerating() const override { return false; }
    bool IsReversing() const override { return false; }
    float GetAccelerationInput() const override { return 0.0f; }
    int GetCurrentGear() const override { return 1; }
    bool IsAIControlled() const override { return ai; }
    void SetAIControl(bool isAI) override { ai = isAI; }
    void ToggleDriveMode() override { fourWheel = !fourWheel; }
    bool Is4WD() const override { return fourWheel; }

    bool engineOn = false;
    bool ai = false;
    bool fourWheel = false;
};
ENGINE_REGISTER_AS(ContractOnlyController, "ContractOnlyController")

namespace {

float DoorZ(const engine::Transform& hinge) {
    // The door's pose is Euler (-90, 0, z): read z back as the angle between the shut pose and the present one.
    return engine::math::Angle(engine::math::Euler(-90.0f, 0.0f, 0.0f), hinge.localRotation());
}

class EnterExit : public ::testing::Test {
protected:
    EnterExit() {
        // The player stands at the origin; tractor A's entry point is there too.
        a = rig.Tractor("TractorA", {-1.5f, 0.0f, 0.0f});
        b = rig.Tractor("TractorB", {-1.5f, 0.0f, 30.0f});
        driveMode = &rig.world.CreateObject("DriveModeButton").AddComponent<ToggleDriveButton>();
        rig.Frame(5);
    }
    void EnterA() {
        a.entry->TriggerEnterViaManager();
        rig.Seconds(1.0f);
    }
    VehicleRig rig;
    TractorParts a, b;
    ToggleDriveButton* driveMode = nullptr;
};

TEST_F(EnterExit, FirstFrameSetsTheVehicleUpParked) {
    EXPECT_FALSE(rig.exit->gameObject().activeSelf());
    EXPECT_FALSE(rig.closeDoor->gameObject().activeSelf());
    EXPECT_FALSE(rig.bodyToggle->gameObject().activeSelf());
    EXPECT_FALSE(rig.driving->activeSelf());
    EXPECT_FALSE(a.controller->enabled());
    EXPECT_NEAR(DoorZ(*a.door), 0.0f, 1e-3f);
    EXPECT_EQ(a.entry->player.get(), rig.player);
    EXPECT_EQ(a.entry->playerController.get(), rig.walker);
    EXPECT_EQ(rig.exit->onClick.RuntimeListenerCount(), 1u);  // one shared handler for both vehicles
}

TEST_F(EnterExit, EntryEffectsAtOnceAndAfterHalfASecond) {
    a.entry->TriggerEnterViaManager();
    // At once, inside the call.
    EXPECT_TRUE(a.entry->IsPlayerInside());
    EXPECT_EQ(rig.roster->currentVehicle.get(), a.entry);
    EXPECT_EQ(rig.lifts->currentLift.get(), a.root->GetComponent<LiftManager>());
    EXPECT_TRUE(a.controller->IsEngineRunning());
    EXPECT_FALSE(a.controller->IsAIControlled());
    EXPECT_TRUE(a.controller->enabled());
    EXPECT_EQ(driveMode->vehicle(), a.controller);
    EXPECT_FLOAT_EQ(a.root->transform().position().y, 1.0f);  // lifted from below 0.5 m
    EXPECT_TRUE(rig.player->activeSelf());                    // the door opens first
    EXPECT_TRUE(rig.walker->enabled());

    // Until 0.5 s have passed the player is still outside.
    rig.Seconds(0.45f);
    EXPECT_TRUE(rig.player->activeSelf());
    EXPECT_GT(DoorZ(*a.door), 30.0f);
    rig.Seconds(0.1f);
    EXPECT_FALSE(rig.player->activeSelf());
    EXPECT_FALSE(rig.walker->enabled());
    EXPECT_LT(glm::distance(rig.player->transform().position(), a.entry->enterPoint->position()), 0.05f);
    EXPECT_TRUE(rig.thirdCamera->activeSelf());
    EXPECT_FALSE(rig.camera->activeSelf());
    EXPECT_EQ(rig.orbit->target.get(), a.entry->vehicleTarget.get());
    EXPECT_EQ(rig.orbit->offset, engine::Vector3(0.0f, 3.0f, -6.0f));
    EXPECT_EQ(rig.cab->seatMountPoint.get(), a.entry->seatMountCamera.get());
    EXPECT_FALSE(rig.cabCamera->activeSelf());
    EXPECT_EQ(rig.switchView->onClick.RuntimeListenerCount(), 1u);
    EXPECT_FALSE(rig.canvas->GetComponent<engine::Canvas>()->enabled());
    EXPECT_TRUE(a.controller->enabled());
    EXPECT_TRUE(rig.driving->activeSelf());
    EXPECT_TRUE(rig.towControls->activeSelf());
    EXPECT_TRUE(rig.exit->gameObject().activeSelf());
    EXPECT_TRUE(rig.closeDoor->gameObject().activeSelf());
    EXPECT_TRUE(rig.bodyToggle->gameObject().activeSelf());
    EXPECT_TRUE(rig.bodyToggle->isOn());
    EXPECT_TRUE(a.body->activeSelf());
    EXPECT_FALSE(rig.aiButton->gameObject().activeSelf());
    EXPECT_FALSE(b.controller->enabled());

    // The body toggle hides and shows the shell; the door stays open until the close button is pressed.
    rig.bodyToggle->SetIsOn(false);
    EXPECT_FALSE(a.body->activeSelf());
    rig.Seconds(1.0f);
    EXPECT_NEAR(DoorZ(*a.door), 70.0f, 1e-2f);
}

// From the exit button: at once the engine stops; after 0.5 s the player stands on whatever the downward
// ray meets; a frame later the align; a frame after that the on-foot controls; 0.5 s later the door closes
// and the roster lets go.
TEST_F(EnterExit, ExitSequenceFramesWaitsAndSpot) {
    EnterA();
    a.root->transform().SetPosition({-1.5f, 0.0f, 0.0f});
    a.root->GetComponent<engine::Rigidbody>()->isKinematic = true;
    const engine::Vector3 spot = a.entry->enterPoint->position() + engine::Vector3{1.5f, 0.0f, -1.0f};
    engine::GameObject& wall = rig.world.CreateObject("LowWall");
    wall.transform().SetPosition({spot.x, 0.25f, spot.z});
    wall.AddComponent<engine::BoxCollider>().size = {1.0f, 0.5f, 1.0f};
    rig.Frame();

    rig.exit->Press();
    EXPECT_FALSE(a.entry->IsPlayerInside());
    EXPECT_FALSE(a.controller->IsEngineRunning());
    EXPECT_FALSE(a.controller->enabled());
    EXPECT_TRUE(rig.lifts->currentLift.IsMissing());
    EXPECT_FALSE(rig.player->activeSelf());
    EXPECT_EQ(rig.roster->currentVehicle.get(), a.entry);

    rig.Frame(10);
    rig.exit->Press();  // a second press during the exit joins it
    int frames = 10;
    while (!rig.player->activeSelf() && frames < 100) {
        rig.Frame();
        ++frames;
    }
    EXPECT_NEAR(frames, 30, 1);
    const engine::Vector3 placed = rig.player->transform().position();
    EXPECT_NEAR(placed.x, spot.x, 1e-3f);
    EXPECT_NEAR(placed.z, spot.z, 1e-3f);
    EXPECT_NEAR(placed.y, 0.6f, 1e-3f);  // 0.1 m above the wall's top
    EXPECT_FALSE(rig.walker->enabled());
    EXPECT_FALSE(rig.camera->activeSelf());

    rig.Frame();  // the align: the wall is still the ground under the player
    EXPECT_NEAR(rig.player->transform().position().y, 0.6f, 1e-3f);
    EXPECT_FALSE(rig.walker->enabled());

    rig.Frame();  // on-foot camera and controls back
    EXPECT_TRUE(rig.walker->enabled());
    EXPECT_TRUE(rig.camera->activeSelf());
    EXPECT_FALSE(rig.thirdCamera->activeSelf());
    EXPECT_TRUE(rig.canvas->GetComponent<engine::Canvas>()->enabled());
    EXPECT_EQ(rig.look->pitch(), 0.0f);
    EXPECT_FALSE(rig.driving->activeSelf());
    EXPECT_FALSE(rig.exit->gameObject().activeSelf());
    EXPECT_FALSE(rig.closeDoor->gameObject().activeSelf());
    EXPECT_FALSE(rig.bodyToggle->gameObject().activeSelf());
    EXPECT_FALSE(rig.towControls->activeSelf());
    EXPECT_EQ(rig.roster->currentVehicle.get(), a.entry);  // held until the door closes

    // The second press did not set the player down a second time.
    rig.mover->SetEnabled(false);
    rig.player->transform().SetPosition({5.0f, 0.0f, 5.0f});
    rig.mover->SetEnabled(true);
    rig.Frame(12);
    EXPECT_NEAR(rig.player->transform().position().x, 5.0f, 1e-3f);

    // While the exit runs, neither E nor a request starts an entry.
    rig.PressKey(engine::Key::E);
    b.entry->TriggerEnterViaManager();
    EXPECT_FALSE(b.entry->IsPlayerInside());
    EXPECT_FALSE(a.entry->IsPlayerInside());

    rig.Seconds(0.55f);
    EXPECT_TRUE(rig.roster->currentVehicle.IsMissing());
    EXPECT_TRUE(rig.aiButton->gameObject().activeSelf());
    EXPECT_FALSE(a.controller->IsAIControlled());
    EXPECT_FALSE(a.controller->enabled());
    rig.Seconds(0.6f);
    EXPECT_NEAR(DoorZ(*a.door), 0.0f, 1e-2f);
}

TEST_F(EnterExit, ExitWithNothingBelowPutsThePlayerAMetreAboveTheSpot) {
    EnterA();
    a.root->GetComponent<engine::Rigidbody>()->isKinematic = true;
    rig.ground->SetActive(false);
    a.root->transform().SetPosition({-1.5f, 20.0f, 0.0f});
    rig.Frame();
    rig.exit->Press();
    for (int i = 0; i < 100 && !rig.player->activeSelf(); ++i) rig.Frame();
    EXPECT_NEAR(rig.player->transform().position().y, 21.0f, 1e-3f);
}

TEST_F(EnterExit, EntryRefusedWhileTheRosterHasAVehicle) {
    EnterA();
    b.entry->TriggerEnterViaManager();
    EXPECT_FALSE(b.entry->IsPlayerInside());
    rig.PressKey(engine::Key::E);
    EXPECT_FALSE(b.entry->IsPlayerInside());
    EXPECT_EQ(rig.roster->currentVehicle.get(), a.entry);
}

// While A's exit runs, with the roster's current vehicle already cleared (as the audio registry clears it when
// the exit begins), neither B's entry nor a switch starts; and an exit that ends after the roster has come to
// name another vehicle (here B, forced in) leaves that one named.
TEST_F(EnterExit, DuringAnExitNoEntryOrSwitchStartsAndTheExitClearsOnlyItsOwnVehicle) {
    EnterA();
    a.entry->BeginExit();
    rig.roster->currentVehicle.Reset();
    rig.Seconds(0.2f);
    b.entry->TriggerEnterViaManager();
    EXPECT_FALSE(b.entry->IsPlayerInside());
    rig.roster->SwitchToNextVehicle();
    rig.Frame();
    EXPECT_FALSE(a.entry->IsPlayerInside());
    EXPECT_FALSE(b.entry->IsPlayerInside());
    EXPECT_TRUE(rig.roster->IsHandingOver());

    b.entry->ForceSwitchToVehicle();
    rig.Seconds(2.0f);
    EXPECT_FALSE(rig.roster->IsHandingOver());
    EXPECT_EQ(rig.roster->currentVehicle.get(), b.entry);
    EXPECT_TRUE(b.entry->IsPlayerInside());
}

TEST(EnterExitNoRoster, OnlyTheForcedEntryWorks) {
    VehicleRig rig;
    TractorParts a = rig.Tractor("TractorA", {-1.5f, 0.0f, 0.0f});
    rig.world.Destroy(rig.roster->gameObject());
    rig.Frame(3);
    a.entry->TriggerEnterViaManager();
    rig.PressKey(engine::Key::E);
    EXPECT_FALSE(a.entry->IsPlayerInside());
    a.entry->ForceSwitchToVehicle();
    EXPECT_TRUE(a.entry->IsPlayerInside());
}

// E enters the vehicle whose entry point is nearest within its own reach; one without an entry point is never
// chosen.
TEST(EnterExitNearest, KeyboardEPicksTheNearestInReach) {
    VehicleRig rig;
    TractorParts far = rig.Tractor("Far", {-2.5f, 0.0f, 2.0f});     // entry point 2.2 m away
    TractorParts near = rig.Tractor("Near", {-0.5f, 0.0f, -8.0f});  // moved next to the player below
    TractorParts blind = rig.Tractor("Blind", {-1.5f, 0.0f, 8.0f});
    blind.entry->enterPoint.Reset();
    near.entry->enterPoint->SetPosition({1.0f, 0.0f, 0.5f});  // 1.1 m away
    rig.Frame(3);
    rig.PressKey(engine::Key::E);
    EXPECT_TRUE(near.entry->IsPlayerInside());
    EXPECT_FALSE(far.entry->IsPlayerInside());
    EXPECT_FALSE(blind.entry->IsPlayerInside());
}

TEST(EnterExitNoDoor, NoWaitsInAndTwoFramesOut) {
    VehicleRig rig;
    TractorParts a = rig.Tractor("Cart", {-1.5f, 0.0f, 0.0f}, 0.0f, false);
    rig.Frame(3);
    a.entry->TriggerEnterViaManager();
    EXPECT_FALSE(rig.player->activeSelf());
    EXPECT_TRUE(rig.thirdCamera->activeSelf());
    rig.Frame();
    rig.exit->Press();
    EXPECT_TRUE(rig.player->activeSelf());
    rig.Frame();
    EXPECT_FALSE(rig.camera->activeSelf());
    rig.Frame();
    EXPECT_TRUE(rig.camera->activeSelf());
    EXPECT_TRUE(rig.roster->currentVehicle.IsMissing());
}

TEST(EnterExitFall, AVehicleBelowTheWorldComesBackAtOneMetreAtRest) {
    VehicleRig rig;
    TractorParts a = rig.Tractor("Sinker", {5.0f, 0.0f, 5.0f});
    rig.Frame(3);
    auto* body = a.root->GetComponent<engine::Rigidbody>();
    a.root->transform().SetPosition({5.0f, -6.0f, 5.0f});
    body->SetVelocity({0.0f, -20.0f, 3.0f});
    body->SetAngularVelocity({1.0f, 0.0f, 0.0f});
    a.entry->transform().SetPosition({5.0f, -6.0f, 5.0f});
    // The recovery runs in the late step, after this frame's physics.
    rig.world.Frame(0.0f);
    EXPECT_FLOAT_EQ(a.root->transform().position().y, 1.0f);
    EXPECT_EQ(body->velocity(), engine::kVector3Zero);
    EXPECT_EQ(body->angularVelocity(), engine::kVector3Zero);
}

// Closing while the door swings continues from where it stands; the close button goes when closing ends.
TEST_F(EnterExit, DoorSwingInterruptedAndCloseButtonHiddenAtTheEnd) {
    EnterA();
    ASSERT_NEAR(DoorZ(*a.door), 70.0f, 1e-2f);
    rig.closeDoor->Press();
    rig.Seconds(0.2f);
    const float partway = DoorZ(*a.door);
    EXPECT_GT(partway, 10.0f);
    EXPECT_LT(partway, 60.0f);
    a.entry->RotateDoorSmooth(a.entry->doorOpenZ);  // reopen from the present angle
    rig.Frame();
    EXPECT_NEAR(DoorZ(*a.door), partway, 5.0f);
    EXPECT_TRUE(rig.closeDoor->gameObject().activeSelf());  // an opening leaves the button alone
    rig.Seconds(0.6f);
    EXPECT_NEAR(DoorZ(*a.door), 70.0f, 1e-2f);
    rig.closeDoor->Press();
    rig.Seconds(0.6f);
    EXPECT_NEAR(DoorZ(*a.door), 0.0f, 1e-2f);
    EXPECT_FALSE(rig.closeDoor->gameObject().activeSelf());
}

// The AI button is one switch for every vehicle: the pressed vehicle's flag flips and all take it.
TEST(EnterExitAI, OneButtonFlipsEveryVehicle) {
    VehicleRig rig;
    TractorParts a = rig.Tractor("A", {-1.5f, 0.0f, 0.0f});
    TractorParts b = rig.Tractor("B", {-1.5f, 0.0f, 30.0f});
    a.entry->aiEnabledByDefault = true;  // drives itself from its first frame
    rig.Frame(3);
    EXPECT_TRUE(a.controller->IsAIControlled());
    EXPECT_TRUE(a.controller->IsEngineRunning());
    EXPECT_TRUE(a.controller->enabled());
    EXPECT_FALSE(b.controller->IsAIControlled());

    // B's set-up ran last, so the shared button flips B's flag (false) to true for both.
    rig.aiButton->Press();
    for (const TractorParts* v : {&a, &b}) {
        EXPECT_TRUE(v->entry->aiEnabled());
        EXPECT_TRUE(v->controller->IsAIControlled());
        EXPECT_TRUE(v->controller->IsEngineRunning());
        EXPECT_TRUE(v->controller->enabled());
    }
    rig.aiButton->Press();
    for (const TractorParts* v : {&a, &b}) {
        EXPECT_FALSE(v->entry->aiEnabled());
        EXPECT_FALSE(v->controller->IsAIControlled());
        EXPECT_FALSE(v->controller->IsEngineRunning());
        EXPECT_FALSE(v->controller->enabled());
    }

    // With the player in A, the button leaves A under the player's control; B drives on its own; after the
    // exit A drives on by itself.
    a.entry->TriggerEnterViaManager();
    rig.Seconds(1.0f);
    a.entry->ToggleAIFromButton();
    EXPECT_FALSE(a.controller->IsAIControlled());
    EXPECT_TRUE(a.controller->enabled());
    EXPECT_TRUE(b.controller->IsAIControlled());
    rig.exit->Press();
    rig.Seconds(1.5f);
    EXPECT_TRUE(a.controller->IsAIControlled());
    EXPECT_TRUE(a.controller->IsEngineRunning());
    EXPECT_TRUE(a.controller->enabled());
}

// A vehicle whose drive controller is not the tractor's: the contract starts and stops it, the drive-mode
// button takes it, and its controller is switched with the driving controls only (after the door's wait on
// entry; not until the on-foot controls are back on exit), not with the engine as the tractor's is.
TEST(EnterExitContract, AControllerOfferingOnlyTheContractIsDrivenThroughIt) {
    VehicleRig rig;
    TractorParts tractor = rig.Tractor("Tractor", {-1.5f, 0.0f, 30.0f});
    TractorParts car = rig.Tractor("Car", {-1.5f, 0.0f, 0.0f});
    rig.world.Destroy(*car.controller);
    rig.world.Destroy(*car.root->GetComponent<LiftManager>());
    auto& drive = car.root->AddComponent<ContractOnlyController>();
    car.entry->vehicleController = &drive;
    auto& driveMode = rig.world.CreateObject("DriveModeButton").AddComponent<ToggleDriveButton>();
    rig.Frame(3);
    rig.lifts->SetCurrentLift(tractor.root->GetComponent<LiftManager>());
    EXPECT_FALSE(drive.enabled());

    car.entry->TriggerEnterViaManager();
    EXPECT_TRUE(drive.IsEngineRunning());
    EXPECT_FALSE(drive.IsAIControlled());
    EXPECT_EQ(driveMode.vehicle(), &drive);
    EXPECT_TRUE(rig.lifts->currentLift.IsMissing());  // a vehicle without a lift
    EXPECT_FALSE(drive.enabled());
    rig.Seconds(0.55f);
    EXPECT_TRUE(drive.enabled());

    rig.exit->Press();
    EXPECT_FALSE(drive.IsEngineRunning());
    EXPECT_TRUE(drive.enabled());
    for (int i = 0; i < 100 && !rig.camera->activeSelf(); ++i) rig.Frame();
    EXPECT_FALSE(drive.enabled());
    rig.Seconds(1.0f);
    EXPECT_TRUE(rig.roster->currentVehicle.IsMissing());
    EXPECT_FALSE(drive.IsAIControlled());
}

}  // namespace
}  // namespace game::testing

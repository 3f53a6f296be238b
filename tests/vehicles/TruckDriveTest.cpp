// The truck's drive on the real physics: the axle split, the brakes and hand brakes, the steering and its
// wheel, the suspension set-up, the inputs under AI, and the contract.
#include "TruckRig.h"

#include "platform/core/Log.h"
#include "platform/math/Rotations.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <vector>

namespace game {
namespace {

using testing::TruckRig;

std::vector<float> MotorTorques(const TruckRig& rig) {
    std::vector<float> torques;
    for (const auto& wheel : rig.truck->wheelColliders) torques.push_back(wheel->motorTorque);
    return torques;
}
std::vector<float> BrakeTorques(const TruckRig& rig) {
    std::vector<float> torques;
    for (const auto& wheel : rig.truck->wheelColliders) torques.push_back(wheel->brakeTorque);
    return torques;
}

TEST(TruckDriveTest, TorqueSplitOverTheAxlesByDriveMode) {
    struct Row {
        const char* what;
        int wheels;
        bool fourWheel;
        float throttle;
        bool reverse;
        std::vector<float> torques;
    } rows[] = {
        {"full throttle, 4WD: 10000 over four wheels", 6, true, 1.0f, false, {0, 0, 2500, 2500, 2500, 2500}},
        {"full throttle, RWD: the same total on the rear axle", 6, false, 1.0f, false, {0, 0, 0, 0, 5000, 5000}},
        {"half throttle, 4WD", 6, true, 0.5f, false, {0, 0, 1250, 1250, 1250, 1250}},
        {"reverse with the throttle held: -2500 before the split",
         6,
         true,
         1.0f,
         true,
         {0, 0, -1250, -1250, -1250, -1250}},
        {"reverse, RWD", 6, false, 0.0f, true, {0, 0, 0, 0, -2500, -2500}},
        {"four wheels, RWD: nothing is driven", 4, false, 1.0f, false, {0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        TruckRig rig(row.wheels);
        rig.Start();
        if (!row.fourWheel) rig.truck->ToggleDriveMode();
        MobileInput::player->throttle = row.throttle;
        MobileInput::player->reverse = row.reverse;
        rig.Step();
        EXPECT_EQ(MotorTorques(rig), row.torques) << row.what;
        EXPECT_EQ(rig.truck->IsReversing(), row.reverse) << row.what;
        // Switched off (the player gets out), it leaves no drive torque behind.
        rig.truck->SetEnabled(false);
        EXPECT_EQ(MotorTorques(rig), std::vector<float>(row.torques.size(), 0.0f)) << row.what;
    }
}

TEST(TruckDriveTest, BrakesActFromTheSecondAxleOnAndHandBrakesAddToTheirSide) {
    struct Row {
        bool main, left, right;
        std::vector<float> torques;
    } rows[] = {
        {true, false, false, {0, 0, 15000, 15000, 15000, 15000}},
        {true, true, false, {0, 0, 30000, 15000, 30000, 15000}},  // the sum, not the larger
        {false, false, true, {0, 0, 0, 15000, 0, 15000}},
        {false, false, false, {0, 0, 0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        TruckRig rig;
        rig.Start();
        MobileInput::player->brake = row.main;
        MobileInput::player->leftBrake = row.left;
        MobileInput::player->rightBrake = row.right;
        rig.Step();
        EXPECT_EQ(BrakeTorques(rig), row.torques);
        EXPECT_EQ(rig.truck->IsBraking(), row.main);
    }
}

// Full steering closes 12 % of the remaining gap per 0.02 s step toward 40 degrees; the cab wheel turns
// 280 degrees at full lock about its axis in its initial frame.
TEST(TruckDriveTest, SteeringClosesTwelvePercentOfTheGapPerStepAndTheCabWheelFollows) {
    TruckRig rig;
    const engine::Quaternion initial = engine::math::Euler(60.0f, 0.0f, 0.0f);
    rig.truck->steeringWheel->SetLocalRotation(initial);
    rig.Start();
    MobileInput::player->steer = 1.0f;
    float expected = 0.0f;
    for (int step = 0; step < 5; ++step) {
        rig.Step();
        expected += (40.0f - expected) * 0.12f;
        EXPECT_NEAR(rig.truck->currentSteerAngle(), expected, 1e-4f);
        EXPECT_EQ(rig.Wheel(0).steerAngle, rig.truck->currentSteerAngle());
        EXPECT_EQ(rig.Wheel(1).steerAngle, rig.truck->currentSteerAngle());
        EXPECT_EQ(rig.Wheel(2).steerAngle, 0.0f);
    }
    rig.Step(150);
    EXPECT_NEAR(rig.truck->currentSteerAngle(), 40.0f, 1e-3f);
    const engine::Quaternion turned = initial * engine::math::AngleAxis(280.0f, {0.0f, 0.0f, -1.0f});
    EXPECT_LT(engine::math::Angle(rig.truck->steeringWheel->localRotation(), turned), 0.1f);
}

TEST(TruckDriveTest, FirstFrameSetsUpTheSuspensionAndWarnsOfAListMismatch) {
    engine::log::SetConsoleEnabled(false);
    engine::LogCapture log;
    TruckRig rig;
    rig.truck->wheelMeshes.pop_back();
    rig.Start();
    EXPECT_TRUE(log.Contains("Wheel colliders and meshes count mismatch!"));
    const engine::WheelCollider& wheel = rig.Wheel(3);
    EXPECT_EQ(wheel.suspensionSpring.spring, 60000.0f);
    EXPECT_EQ(wheel.suspensionSpring.damper, 7000.0f);
    EXPECT_EQ(wheel.suspensionSpring.targetPosition, 0.45f);
    EXPECT_EQ(wheel.suspensionDistance, 0.04f);
    EXPECT_EQ(wheel.forwardFriction.extremumSlip, 0.3f);
    EXPECT_EQ(wheel.forwardFriction.asymptoteSlip, 0.7f);
    EXPECT_EQ(wheel.forwardFriction.stiffness, 3.0f);
    EXPECT_EQ(wheel.forwardFriction.extremumValue, 1.0f);  // kept
    EXPECT_EQ(wheel.sidewaysFriction.extremumSlip, 0.25f);
    EXPECT_EQ(wheel.sidewaysFriction.asymptoteSlip, 0.6f);
    EXPECT_EQ(wheel.sidewaysFriction.stiffness, 3.5f);
    // The visuals cover the shorter list.
    rig.Step(50);
    engine::Vector3 position{0.0f};
    engine::Quaternion rotation = engine::kQuaternionIdentity;
    rig.Wheel(4).GetWorldPose(position, rotation);
    EXPECT_LT(glm::distance(rig.truck->wheelMeshes[4]->position(), position), 0.05f);
    // On its short stiff springs the loaded truck stands level on all six wheels.
    EXPECT_TRUE(rig.truck->IsGrounded());
    EXPECT_NEAR(engine::math::Rotate(rig.body->rotation(), engine::kVector3Up).y, 1.0f, 1e-3f);
    engine::log::SetConsoleEnabled(true);
}

TEST(TruckContractTest, AnOutsideDriverAndTheEngineOperations) {
    TruckRig rig;
    rig.Start();
    rig.Step(25);
    // Move(-0.3) means reverse at the full reverse torque, not 30 % of it.
    rig.truck->Move(-0.3f);
    EXPECT_TRUE(rig.truck->IsAIControlled());
    rig.Step();
    EXPECT_EQ(MotorTorques(rig), (std::vector<float>{0, 0, -1250, -1250, -1250, -1250}));
    // Under AI the touch input is not read, but the hand brakes still are.
    MobileInput::player->throttle = 1.0f;
    MobileInput::player->leftBrake = true;
    rig.Step();
    EXPECT_TRUE(rig.truck->IsReversing());
    EXPECT_EQ(rig.Wheel(2).brakeTorque, 15000.0f);
    EXPECT_EQ(rig.Wheel(3).brakeTorque, 0.0f);
    MobileInput::player->leftBrake = false;
    rig.truck->Move(2.0f);
    rig.truck->Steer(-3.0f);
    rig.Step();
    EXPECT_EQ(rig.truck->GetAccelerationInput(), 1.0f);
    EXPECT_EQ(rig.truck->steerInput(), -1.0f);
    EXPECT_TRUE(rig.truck->IsAccelerating());

    // The truck has no engine state: always running, no engine speed, gear 1.
    rig.truck->StartEngine();
    EXPECT_TRUE(rig.truck->IsEngineRunning());
    EXPECT_EQ(rig.truck->GetRPM() + rig.truck->GetEngineRPM() + rig.truck->GetIdleRPM() + rig.truck->GetMaxRPM(), 0.0f);
    EXPECT_EQ(rig.truck->GetCurrentGear(), 1);
    // StopEngine holds an AI truck ...
    rig.truck->StopEngine();
    rig.Step();
    EXPECT_EQ(rig.Wheel(4).brakeTorque, 15000.0f);
    EXPECT_EQ(rig.truck->GetAccelerationInput(), 0.0f);
    EXPECT_TRUE(rig.truck->IsEngineRunning());
    // ... but a player-driven truck reads its inputs again in the next step.
    rig.truck->SetAIControl(false);
    rig.truck->StopEngine();
    rig.Step();
    EXPECT_FALSE(rig.truck->IsBraking());
    EXPECT_EQ(rig.truck->GetAccelerationInput(), 1.0f);
    EXPECT_GT(rig.truck->GetSpeed(), 0.0f);
    EXPECT_EQ(rig.truck->GetCurrentSpeed(), rig.truck->GetSpeed());
}

TEST(TruckContractTest, DriveModeTogglesAndLogsAndAnEmptyListIsAirborne) {
    engine::log::SetConsoleEnabled(false);
    engine::LogCapture log;
    TruckRig rig(0, false);
    rig.Start();
    EXPECT_TRUE(rig.truck->Is4WD());
    rig.truck->ToggleDriveMode();
    EXPECT_TRUE(log.Contains("DynamicTruckController Drive Mode toggled to RWD"));
    rig.truck->ToggleDriveMode();
    EXPECT_TRUE(log.Contains("DynamicTruckController Drive Mode toggled to 4WD"));
    EXPECT_TRUE(rig.truck->IsAirborne());
    EXPECT_FALSE(rig.truck->IsGrounded());
    engine::Engine bare;
    auto& truck = bare.CreateObject("Bare").AddComponent<DynamicTruckController>();
    bare.Frame(0.02f);
    EXPECT_EQ(truck.GetSpeed(), 0.0f);
    engine::log::SetConsoleEnabled(true);
}

}  // namespace
}  // namespace game

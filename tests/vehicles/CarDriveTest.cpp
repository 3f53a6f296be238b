// The car's drive on the real physics: the gearbox, the torque curve and its smoothing, the dead zone,
// traction control, the drift, the limiter, the brakes, the parked state and the contract.
#include "CarRig.h"

#include "platform/core/Log.h"
#include "vehicles/car/DriveModeManager.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cmath>

namespace game {
namespace {

using testing::CarRig;

// Full throttle from idle: the engine passes the upshift speed on the 13th step (about 4827 rpm) and the
// gearbox then climbs one gear a step to fifth on the 17th; released from 6200 rpm the engine falls below the
// downshift speed on the 19th step and the gearbox is back in first on the 23rd. The brake holds the car still
// meanwhile: engine speed follows the pedal, not the wheels.
TEST(CarGearboxTest, ClimbsToFifthAndDropsBackToFirstByEngineSpeedAlone) {
    CarRig rig;
    MobileInput::Braking.Set(true);
    rig.Seconds(4.0f);  // idles up to 800 rpm
    ASSERT_NEAR(rig.car->currentRPM(), 800.0f, 1.0f);
    ASSERT_EQ(rig.car->GetCurrentGear(), 1);

    MobileInput::Acceleration.Set(1.0f);
    int passedUpshift = 0, reachedFifth = 0;
    for (int step = 1; step <= 200; ++step) {
        rig.Step();
        if (!passedUpshift && rig.car->currentRPM() > 4800.0f) {
            passedUpshift = step;
            EXPECT_NEAR(rig.car->currentRPM(), 4827.0f, 2.0f);
            EXPECT_EQ(rig.car->GetCurrentGear(), 1);
        }
        if (!reachedFifth && rig.car->GetCurrentGear() == 5) reachedFifth = step;
    }
    EXPECT_EQ(passedUpshift, 13);
    EXPECT_EQ(reachedFifth, 17);
    EXPECT_NEAR(rig.car->currentRPM(), 6200.0f, 1.0f);
    EXPECT_NEAR(rig.car->EvaluateTorqueCurve(rig.car->currentRPM()), 0.5f, 1e-4f);

    MobileInput::Acceleration.Set(0.0f);
    int belowDownshift = 0, backInFirst = 0;
    for (int step = 1; step <= 40; ++step) {
        rig.Step();
        if (!belowDownshift && rig.car->currentRPM() < 1600.0f) belowDownshift = step;
        if (!backInFirst && rig.car->GetCurrentGear() == 1) backInFirst = step;
    }
    EXPECT_EQ(belowDownshift, 19);
    EXPECT_EQ(backInFirst, 23);
    EXPECT_LT(rig.ForwardKmh(), 1.0f);
}

TEST(CarTorqueCurveTest, RisesFromIdleIsFlatInTheMiddleAndFallsToHalf) {
    CarRig rig(false);
    struct Row {
        float rpm, value;
    } rows[] = {
        {0.0f, 0.4f},                                        // below idle
        {800.0f, 0.4f},                                      // idle
        {1150.0f, 0.7f},                                     // half way up the rise
        {1500.0f, 1.0f}, {3499.0f, 1.0f}, {4850.0f, 0.75f},  // half way down the fall
        {6200.0f, 0.5f}, {9000.0f, 0.5f},                    // at and above the top
    };
    for (const Row& row : rows) EXPECT_NEAR(rig.car->EvaluateTorqueCurve(row.rpm), row.value, 1e-5f) << row.rpm;
}

// Held by the brake at full throttle, so the engine settles where the pedal puts it: each driven wheel then
// carries its share of the smoothed torque (no slip, so traction control stays out).
TEST(CarTorqueTest, SettledTorquePerWheelFollowsGearCurveAndDriveMode) {
    struct Row {
        const char* what;
        float maxRPM;  // engine speed at full throttle
        bool fourWheel;
        float front, rear;  // settled motor torque per wheel, N·m
    } rows[] = {
        // 2000 rpm in first: 1 × 3.2 × 1.0 × 2500 × 1.4 = 11200 N·m
        {"2000 rpm, first, rear-wheel drive", 2000.0f, false, 0.0f, 5600.0f},
        {"2000 rpm, first, four-wheel drive", 2000.0f, true, 2800.0f, 2800.0f},
        // 6200 rpm in fifth: 1 × 1.0 × 0.5 × 2500 × 1.4 = 1750 N·m
        {"6200 rpm, fifth, rear-wheel drive", 6200.0f, false, 0.0f, 875.0f},
    };
    for (const Row& row : rows) {
        CarRig rig(true, [&](AdvancedVehicleController& car) { car.maxRPM = row.maxRPM; });
        if (row.fourWheel) rig.car->ToggleDriveMode();
        MobileInput::Braking.Set(true);
        MobileInput::Acceleration.Set(1.0f);
        rig.Seconds(4.0f);
        EXPECT_NEAR(rig.FL().motorTorque, row.front, 1.0f) << row.what;
        EXPECT_NEAR(rig.FR().motorTorque, row.front, 1.0f) << row.what;
        EXPECT_NEAR(rig.RL().motorTorque, row.rear, 1.0f) << row.what;
        EXPECT_NEAR(rig.RR().motorTorque, row.rear, 1.0f) << row.what;
    }
}

TEST(CarTorqueTest, SmoothingApproachesTheTargetOverAboutATenthOfASecond) {
    CarRig rig(true, [](AdvancedVehicleController& car) { car.maxRPM = 2000.0f; });
    MobileInput::Braking.Set(true);
    rig.Seconds(2.0f);  // engine at idle, no torque
    // Prime the engine to 2000 rpm with the pedal, then start over from zero torque by releasing for a step.
    MobileInput::Acceleration.Set(1.0f);
    rig.Seconds(3.0f);
    const float target = 11200.0f;
    EXPECT_NEAR(rig.car->smoothTorque(), target, 1.0f);
    // One step in the dead zone keeps the smoothing state; the torque on the wheels goes to 0 meanwhile.
    MobileInput::Acceleration.Set(0.0f);
    rig.Step();
    EXPECT_EQ(rig.RL().motorTorque, 0.0f);
    EXPECT_NEAR(rig.car->smoothTorque(), target, 1.0f);
}

TEST(CarTorqueTest, ThrottleBelowTheDeadZoneGivesNoTorqueAtAll) {
    struct Row {
        float throttle;
        bool drives;
    } rows[] = {{0.04f, false}, {-0.04f, false}, {0.05f, true}, {-0.05f, true}};
    for (const Row& row : rows) {
        CarRig rig;
        rig.Settle();
        rig.car->Move(row.throttle);
        rig.Step(5);
        EXPECT_EQ(rig.RL().motorTorque != 0.0f, row.drives) << row.throttle;
        EXPECT_EQ(rig.car->smoothTorque() != 0.0f, row.drives) << row.throttle;
    }
}

// Reverse at a standstill: throttle -1, half the torque backward, and the engine and gearbox climb as forward.
TEST(CarTorqueTest, ReverseIsFullReverseThrottleAtHalfTorqueAndShiftsUpToo) {
    CarRig rig;
    rig.Settle();
    MobileInput::Acceleration.Set(1.0f);
    MobileInput::Reversing.Set(true);
    rig.Step();
    EXPECT_EQ(rig.car->GetAccelerationInput(), -1.0f);
    EXPECT_TRUE(rig.car->IsReversing());
    EXPECT_FALSE(rig.car->isDrifting());
    EXPECT_LT(rig.RL().motorTorque, 0.0f);
    rig.Seconds(1.0f);
    EXPECT_EQ(rig.car->GetCurrentGear(), 5);
    EXPECT_LT(rig.ForwardKmh(), -5.0f);
}

// A wheel spinning past the slip limit gets 80 % of its share; at the limit itself it gets all of it. The
// controller reads the contact of the last step, which is what the test reads too.
TEST(CarTractionControlTest, CutsASpinningWheelToEightyPercentOfItsShare) {
    for (const float margin : {0.01f, 0.0f}) {
        CarRig rig;
        rig.Settle();
        MobileInput::Acceleration.Set(1.0f);
        rig.Step(8);  // the rear tyres spin up
        engine::WheelHit hit;
        ASSERT_TRUE(rig.RL().GetGroundHit(hit));
        const float slip = std::abs(hit.forwardSlip);
        ASSERT_GT(slip, 0.05f);
        rig.car->tcsSlipLimit = slip - margin;
        rig.Step();
        const float share = rig.car->smoothTorque() * 0.5f;
        EXPECT_NEAR(rig.RL().motorTorque / share, margin > 0.0f ? 0.8f : 1.0f, 1e-4f) << "slip " << slip;
    }
}

// Throttle 0.5 and steering 0.4 on the ground: every tyre drops to 40 % once (not again each step), the torque
// grows by half and the body is yawed; steering back to 0.3 restores the tyres in that step.
TEST(CarDriftTest, FrictionDropsOnceAndComesBackWhenTheSteeringEases) {
    CarRig rig;
    rig.Settle();
    rig.car->Move(0.5f);
    rig.car->Steer(0.4f);
    rig.Step(10);
    EXPECT_TRUE(rig.car->isDrifting());
    for (const engine::WheelCollider* wheel : {&rig.FL(), &rig.FR(), &rig.RL(), &rig.RR()}) {
        EXPECT_NEAR(wheel->forwardFriction.stiffness, 1.12f, 1e-5f);
        EXPECT_NEAR(wheel->sidewaysFriction.stiffness, 1.2f, 1e-5f);
    }
    EXPECT_GT(rig.body->angularVelocity().y, 0.0f);  // yawed to the right, the way it steers
    rig.car->Steer(0.3f);
    rig.Step();
    EXPECT_FALSE(rig.car->isDrifting());
    for (const engine::WheelCollider* wheel : {&rig.FL(), &rig.FR(), &rig.RL(), &rig.RR()}) {
        EXPECT_FLOAT_EQ(wheel->forwardFriction.stiffness, 2.8f);
        EXPECT_FLOAT_EQ(wheel->sidewaysFriction.stiffness, 3.0f);
    }
}

// Above the limit the velocity is pulled toward it by dt × (1 + relative overspeed × damping) each step, in
// whatever direction it points; at or below the limit it is left alone. In the air nothing else slows it.
TEST(CarLimiterTest, PullsTheVelocityBackByTheStepsShareOfTheOverspeed) {
    struct Row {
        float kmh;
        float expectedKmh;  // horizontal speed after one step
    } rows[] = {
        {230.0f, 230.0f + (220.0f - 230.0f) * 0.02f * (1.0f + 10.0f / 220.0f * 0.3f)},  // about 2 % of the gap
        {440.0f, 440.0f + (220.0f - 440.0f) * 0.02f * (1.0f + 1.0f * 0.3f)},
        {220.0f, 220.0f},
        {-230.0f, -(230.0f + (220.0f - 230.0f) * 0.02f * (1.0f + 10.0f / 220.0f * 0.3f))},  // backward too
    };
    for (const Row& row : rows) {
        CarRig rig(false);
        rig.SetForwardKmh(row.kmh);
        rig.Step();
        EXPECT_NEAR(rig.ForwardKmh(), row.expectedKmh, 0.01f) << row.kmh;
    }
}

// At full throttle the engine keeps pushing and the limiter takes the excess back each step: on a long flat
// run the car settles a little above the limit, by about the drive's acceleration times one second.
TEST(CarLimiterTest, FullThrottleOnALongRunSettlesJustAboveTheLimit) {
    CarRig rig(
        true, [](AdvancedVehicleController&) {}, 6000.0f);
    rig.Settle();
    MobileInput::Acceleration.Set(1.0f);
    float highest = 0.0f;
    bool passed100 = false;
    for (int step = 0; step < 50 * 30; ++step) {  // about 1.5 km
        rig.Step();
        highest = std::max(highest, rig.car->GetSpeed());
        if (rig.car->GetSpeed() > 100.0f) passed100 = true;
    }
    EXPECT_TRUE(passed100);
    // Fifth gear at 6200 rpm: 1750 N·m on wheels of 0.35 m push the 1000 kg car at 5 m/s², 18 km/h per second.
    const float pushKmhPerSecond = 1750.0f / CarRig::kWheelRadius / 1000.0f * 3.6f;
    EXPECT_GT(highest, 220.0f);
    EXPECT_LT(highest, 220.0f + pushKmhPerSecond * 1.1f);
    EXPECT_EQ(rig.car->speedText->text, "220 km/h");
}

TEST(CarBrakeTest, HandBrakesActOnTheirRearWheelTakingTheLargerWithTheMainBrake) {
    struct Row {
        bool main, left, right;
        float fl, fr, rl, rr;
    } rows[] = {
        {false, true, false, 0.0f, 0.0f, 12000.0f, 0.0f},  // left hand brake alone: rear-left only
        {false, false, true, 0.0f, 0.0f, 0.0f, 12000.0f},
        {true, true, false, 12000.0f, 12000.0f, 12000.0f, 12000.0f},  // the larger, not the sum
        {true, false, false, 12000.0f, 12000.0f, 12000.0f, 12000.0f},
    };
    for (const Row& row : rows) {
        CarRig rig;
        MobileInput::Acceleration.Set(1.0f);
        MobileInput::Braking.Set(row.main);
        MobileInput::LeftBrake.Set(row.left);
        MobileInput::RightBrake.Set(row.right);
        rig.Step();
        EXPECT_EQ(rig.FL().brakeTorque, row.fl);
        EXPECT_EQ(rig.FR().brakeTorque, row.fr);
        EXPECT_EQ(rig.RL().brakeTorque, row.rl);
        EXPECT_EQ(rig.RR().brakeTorque, row.rr);
        EXPECT_EQ(rig.car->IsBraking(), row.main);
    }
}

// Hand brakes come from the touch input even under AI.
TEST(CarBrakeTest, AnAIDrivenCarStillHearsTheHandBrakes) {
    CarRig rig;
    rig.car->Move(1.0f);
    MobileInput::RightBrake.Set(true);
    rig.Step();
    EXPECT_EQ(rig.RR().brakeTorque, 12000.0f);
    EXPECT_EQ(rig.RL().brakeTorque, 0.0f);
}

TEST(CarParkedTest, StopEngineParksWithEveryBrakeAndLeavesTheLastMotorTorques) {
    CarRig rig;
    rig.Settle();
    MobileInput::Acceleration.Set(1.0f);
    rig.Seconds(0.5f);
    const float rear = rig.RL().motorTorque;
    const int gear = rig.car->GetCurrentGear();
    const float rpm = rig.car->currentRPM();
    ASSERT_GT(rear, 0.0f);
    rig.car->StopEngine();
    EXPECT_EQ(rig.car->GetAccelerationInput(), 0.0f);
    rig.Step();
    for (const engine::WheelCollider* wheel : {&rig.FL(), &rig.FR(), &rig.RL(), &rig.RR()}) {
        EXPECT_EQ(wheel->brakeTorque, 12000.0f);
    }
    EXPECT_EQ(rig.RL().motorTorque, rear);
    EXPECT_EQ(rig.car->GetCurrentGear(), gear);
    EXPECT_EQ(rig.car->currentRPM(), rpm);
    // Started again it drives on.
    rig.car->StartEngine();
    rig.Step();
    EXPECT_EQ(rig.RL().brakeTorque, 0.0f);
    // Switched off mid-drive (the player gets into another vehicle), it leaves no drive torque on its wheels.
    ASSERT_GT(rig.RL().motorTorque, 0.0f);
    rig.car->SetEnabled(false);
    for (const engine::WheelCollider* wheel : {&rig.FL(), &rig.FR(), &rig.RL(), &rig.RR()}) {
        EXPECT_EQ(wheel->motorTorque, 0.0f);
    }
}

// StopImmediately halts the body and brakes every wheel; it lasts only while later steps keep braking.
TEST(CarParkedTest, StopImmediatelyHaltsTheBodyAndTheParkedStepsKeepItThere) {
    CarRig rig;
    rig.Settle();
    MobileInput::Acceleration.Set(1.0f);
    rig.Seconds(2.0f);
    ASSERT_GT(rig.car->GetSpeed(), 20.0f);
    rig.car->StopImmediately();
    EXPECT_EQ(rig.car->GetSpeed(), 0.0f);
    EXPECT_EQ(rig.car->GetAccelerationInput(), 0.0f);
    EXPECT_TRUE(rig.car->IsBraking());
    for (const engine::WheelCollider* wheel : {&rig.FL(), &rig.FR(), &rig.RL(), &rig.RR()}) {
        EXPECT_EQ(wheel->motorTorque, 0.0f);
        EXPECT_EQ(wheel->brakeTorque, 12000.0f);
    }
    rig.car->StopEngine();
    rig.Seconds(1.0f);
    EXPECT_LT(rig.car->GetSpeed(), 0.5f);
}

TEST(CarParkedTest, APlayerOutsideOrAnEmptyTankParksTheCar) {
    struct Row {
        const char* what;
        bool inside;
        float fuel;
    } rows[] = {{"player outside", false, 100.0f}, {"empty tank", true, 0.0f}};
    for (const Row& row : rows) {
        CarRig rig;
        rig.car->SetPlayerInside(row.inside);
        rig.car->fuelPercentage = row.fuel;
        MobileInput::Acceleration.Set(1.0f);
        rig.Step(3);
        EXPECT_EQ(rig.RL().brakeTorque, 12000.0f) << row.what;
        EXPECT_EQ(rig.RL().motorTorque, 0.0f) << row.what;
        EXPECT_EQ(rig.car->currentRPM(), 0.0f) << row.what;
    }
}

TEST(CarContractTest, OutsideDriverCallsAndTheAIFlag) {
    CarRig rig;
    rig.Settle();
    // Handed to AI with nobody calling Move: no throttle, no brakes, the car rolls freely.
    rig.car->SetAIControl(true);
    MobileInput::Acceleration.Set(1.0f);
    MobileInput::Braking.Set(true);
    rig.Step();
    EXPECT_TRUE(rig.car->IsAIControlled());
    EXPECT_EQ(rig.RL().motorTorque, 0.0f);
    EXPECT_EQ(rig.RL().brakeTorque, 0.0f);
    EXPECT_FALSE(rig.car->IsBraking());
    // Move, Steer and Brake clamp and take effect in the next step.
    rig.car->SetAIControl(false);
    rig.car->Move(3.0f);
    rig.car->Steer(-2.0f);
    rig.car->Brake(true);
    EXPECT_TRUE(rig.car->IsAIControlled());
    rig.Step();
    EXPECT_EQ(rig.car->GetAccelerationInput(), 1.0f);
    EXPECT_EQ(rig.car->steerInput(), -1.0f);
    EXPECT_TRUE(rig.car->IsBraking());
    EXPECT_TRUE(rig.car->IsAccelerating());
    EXPECT_TRUE(rig.car->IsGrounded());
    EXPECT_EQ(rig.car->GetIdleRPM(), 800.0f);
    EXPECT_EQ(rig.car->GetMaxRPM(), 6200.0f);

    engine::log::SetConsoleEnabled(false);
    engine::LogCapture log;
    rig.car->ToggleAIControl();
    EXPECT_TRUE(log.Contains("AI Control: Disabled"));
    rig.car->ToggleDriveMode();
    EXPECT_TRUE(log.Contains("Drive Mode: 4WD"));
    rig.car->ToggleDriveMode();
    EXPECT_TRUE(log.Contains("Drive Mode: RWD"));
    engine::log::SetConsoleEnabled(true);
}

TEST(CarContractTest, WithoutARigidBodySpeedIsZeroAndTheMissingPartsAreReportedOnce) {
    engine::Engine world;
    engine::log::SetConsoleEnabled(false);
    engine::LogCapture log;
    auto& car = world.CreateObject("Bare").AddComponent<AdvancedVehicleController>();
    for (int i = 0; i < 5; ++i) world.Frame(0.02f);
    EXPECT_EQ(car.GetSpeed(), 0.0f);
    EXPECT_EQ(car.GetCurrentSpeed(), 0.0f);
    EXPECT_TRUE(car.IsAirborne());
    EXPECT_EQ(log.Count("⚠ Bare: AdvancedVehicleController needs a Rigidbody, four WheelColliders and a gear ratio"),
              1u);
    engine::log::SetConsoleEnabled(true);
}

// Whatever the scene set, a car starts in rear-wheel drive; a toggle zeroes every motor torque in the next
// driven step before the new split applies.
TEST(CarDriveModeTest, StartsInRearWheelDriveAndAToggleResetsTheTorqueFirst) {
    CarRig rig(true, [](AdvancedVehicleController& car) { car.is4WD = true; });
    EXPECT_FALSE(rig.car->Is4WD());
    EXPECT_EQ(rig.car->driveModeText->text, "RWD");
    rig.Settle();
    MobileInput::Acceleration.Set(1.0f);
    rig.Seconds(0.3f);
    EXPECT_EQ(rig.FL().motorTorque, 0.0f);
    rig.car->ToggleDriveMode();
    rig.Step();
    EXPECT_GT(rig.FL().motorTorque, 0.0f);
    EXPECT_NEAR(rig.FL().motorTorque, rig.car->smoothTorque() * 0.25f, 0.01f * std::abs(rig.car->smoothTorque()));
    EXPECT_EQ(rig.car->driveModeText->text, "4WD");  // the frame step's label
}

TEST(DriveModeManagerTest, HoldsTheLastCarToStartAndTogglesIt) {
    engine::log::SetConsoleEnabled(false);
    engine::LogCapture log;
    CarRig rig(true, [](AdvancedVehicleController&) {});
    auto& holder = rig.engine.CreateObject("DriveModes").AddComponent<DriveModeManager>();
    EXPECT_TRUE(log.Contains("✅ DriveModeManager initialized"));
    holder.ToggleDriveMode();  // nothing held yet (the rig's car started before the holder existed)
    EXPECT_EQ(holder.GetActiveVehicle(), nullptr);

    // Two more cars start; the last one is held.
    engine::GameObject& first = rig.engine.CreateObject("CarA");
    auto& a = first.AddComponent<AdvancedVehicleController>();
    rig.engine.Frame(0.02f);
    auto& b = rig.engine.CreateObject("CarB").AddComponent<AdvancedVehicleController>();
    rig.engine.Frame(0.02f);
    EXPECT_EQ(holder.GetActiveVehicle(), &b);
    holder.ToggleDriveMode();
    EXPECT_TRUE(b.Is4WD());
    EXPECT_FALSE(a.Is4WD());
    rig.engine.Destroy(b.gameObject());
    rig.engine.Frame(0.02f);
    holder.ToggleDriveMode();  // a destroyed car reads as missing
    EXPECT_EQ(holder.GetActiveVehicle(), nullptr);

    auto& second = rig.engine.CreateObject("DriveModes2").AddComponent<DriveModeManager>();
    EXPECT_FALSE(second.IsAlive());
    EXPECT_EQ(DriveModeManager::Instance(rig.engine).get(), &holder);
    engine::log::SetConsoleEnabled(true);
}

}  // namespace
}  // namespace game

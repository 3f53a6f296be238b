// The tractor's drive rules read back on its wheels after a physics step: torque, speed cut-offs, reverse,
// drift, drive-mode split, brakes, engine speed, fuel, the parked and dragged states and the wander driver.
#include "TractorRig.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using testing::TractorRig;

// One value per wheel, in the order front left, front right, rear left, rear right. The brace
// lists in the case table rely on that order, so moving a field would silently swap their expected
// wheels.
struct WheelTorques {
    float fl, fr, rl, rr;
};

WheelTorques MotorTorques(const TractorRig& rig) {
    return {rig.FL().motorTorque, rig.FR().motorTorque, rig.RL().motorTorque, rig.RR().motorTorque};
}
WheelTorques BrakeTorques(const TractorRig& rig) {
    return {rig.FL().brakeTorque, rig.FR().brakeTorque, rig.RL().brakeTorque, rig.RR().brakeTorque};
}

// A macro and not a function, so a failure is reported at the line of the test that used it. The
// reading is taken once into t_, and the do/while makes the four checks a single statement.
#define EXPECT_TORQUES(actual, efl, efr, erl, err) \
    do {                                           \
        const WheelTorques t_ = (actual);          \
        EXPECT_NEAR(t_.fl, (efl), 0.01f);          \
        EXPECT_NEAR(t_.fr, (efr), 0.01f);          \
        EXPECT_NEAR(t_.rl, (erl), 0.01f);          \
        EXPECT_NEAR(t_.rr, (err), 0.01f);          \
    } while (0)

class TractorDriveTest : public ::testing::Test {
protected:
    // Each test of this fixture starts from a settled tractor; the engine speed test builds its
    // own rig because it needs the state before settling.
    void SetUp() override { rig.Settle(); }
    // Holds the given buttons, sets the body's forward speed and runs one physics step.
    void StepAt(float kmh) {
        // The speed is written again before each step, so what the previous step did to the motion
        // does not carry into the next case. 29 km/h goes in as about 8.06 m/s.
        rig.SetForwardSpeed(kmh / 3.6f);
        rig.Step();
    }
    TractorRig rig;
};

TEST_F(TractorDriveTest, TorqueFollowsThrottleDriveModeLoadAndTheSpeedCutOffs) {
    struct Case {
        const char* what;
        float throttle;
        bool reverse;
        bool fourWheel;
        bool heavy;
        bool drift;
        float kmh;  // forward speed (negative: rolling backward)
        WheelTorques expected;
    };
    // The numbers share one pattern. Rear drive gives 2 x 3250 = 6500 in total; four-wheel drive
    // doubles that to 13000, split 5200 front and 7800 rear, so 2600 and 3900 a wheel. Heavy load
    // multiplies by 1.3: 3250 becomes 4225. Reverse starts from 2 x 1125 = 2250, doubled to 4500
    // in four-wheel drive: 900 front and 1350 rear a wheel, negative.
    const Case cases[] = {
        {"full throttle RWD at 29 km/h", 1.0f, false, false, false, true, 29.0f, {0, 0, 3250, 3250}},
        {"full throttle at 30.5 km/h: cut off", 1.0f, false, false, false, true, 30.5f, {0, 0, 0, 0}},
        {"cut-off on the magnitude: rolling back at 31", 1.0f, false, false, false, true, -31.0f, {0, 0, 0, 0}},
        {"half throttle RWD", 0.5f, false, false, false, true, 0.0f, {0, 0, 1625, 1625}},
        {"full throttle 4WD: 40/60 of twice the torque",
         1.0f,
         false,
         true,
         false,
         true,
         0.0f,
         {2600, 2600, 3900, 3900}},
        {"heavy load RWD", 1.0f, false, false, true, true, 0.0f, {0, 0, 4225, 4225}},
        {"reverse at 11 km/h, no throttle", 0.0f, true, false, false, true, -11.0f, {0, 0, -1125, -1125}},
        {"reverse 4WD", 0.0f, true, true, false, true, 0.0f, {-900, -900, -1350, -1350}},
        {"reverse at 12.5 km/h falls to the forward rule: 0", 0.0f, true, false, false, true, -12.5f, {0, 0, 0, 0}},
        {"accelerate + reverse without drift mode: reverse",
         1.0f,
         true,
         false,
         false,
         false,
         0.0f,
         {0, 0, -1125, -1125}},
    };
    // All rows run on the same rig, so each pass sets every switch and input again; a field left
    // out here would keep the value of the row before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig.tractor->is4WD = c.fourWheel;
        rig.tractor->isTowingHeavyLoad = c.heavy;
        rig.tractor->enableDriftMode = c.drift;
        MobileInput::player->throttle = c.throttle;
        MobileInput::player->reverse = c.reverse;
        StepAt(c.kmh);
        EXPECT_TORQUES(MotorTorques(rig), c.expected.fl, c.expected.fr, c.expected.rl, c.expected.rr);
        // Holds for the whole table because the one row with throttle and reverse together has
        // drift mode off.
        EXPECT_FALSE(rig.tractor->isDrifting());
    }
}

TEST_F(TractorDriveTest, ReverseIsReportedWhileHeldEvenAtAStandstill) {
    MobileInput::player->reverse = true;
    StepAt(0.0f);
    EXPECT_TRUE(rig.tractor->IsReversing());
    EXPECT_EQ(rig.tractor->GetCurrentGear(), 1);
}

TEST_F(TractorDriveTest, AccelerateAndReverseTogetherDriftOnSlipperyRearTyresAndFrictionComesBack) {
    MobileInput::player->throttle = 1.0f;
    MobileInput::player->reverse = true;
    MobileInput::player->steer = 0.5f;
    // Taken before the drift step, so the later comparison covers the whole turn.
    const engine::Quaternion before = rig.body->rotation();
    StepAt(0.0f);
    EXPECT_TRUE(rig.tractor->isDrifting());
    // The rear wheels get equal and opposite torque, which turns the tractor and adds no net
    // drive.
    EXPECT_NEAR(rig.RL().motorTorque, 3750.0f, 0.01f);
    EXPECT_NEAR(rig.RR().motorTorque, -3750.0f, 0.01f);
    EXPECT_FLOAT_EQ(rig.RL().forwardFriction.stiffness, 0.4f);
    EXPECT_FLOAT_EQ(rig.RR().sidewaysFriction.stiffness, 0.4f);
    EXPECT_FLOAT_EQ(rig.FL().steerAngle, 15.0f);  // the full target, not the smoothed angle
    rig.Step();                                   // the yaw is a move-rotation, applied in the next step
    EXPECT_GT(engine::math::Angle(before, rig.body->rotation()), 0.2f);

    // Letting go of reverse alone ends the drift, and one step is enough to bring back both rear
    // friction curves, slip values as well as stiffness.
    MobileInput::player->reverse = false;
    StepAt(0.0f);
    EXPECT_FALSE(rig.tractor->isDrifting());
    EXPECT_FLOAT_EQ(rig.RL().forwardFriction.stiffness, 2.8f);
    EXPECT_FLOAT_EQ(rig.RL().forwardFriction.extremumSlip, 0.35f);
    EXPECT_FLOAT_EQ(rig.RL().sidewaysFriction.stiffness, 3.5f);
    EXPECT_FLOAT_EQ(rig.RL().sidewaysFriction.asymptoteSlip, 0.5f);
}

TEST_F(TractorDriveTest, AnAIControlledTractorReversesInsteadOfDrifting) {
    // With the player inside, an AI-controlled tractor still takes the touch input, but never drifts.
    rig.tractor->SetPlayerInside(true);
    // Move is what puts the tractor under AI control here; the held buttons below are the same
    // pair that makes a player's tractor drift.
    rig.tractor->Move(1.0f);
    MobileInput::player->throttle = 1.0f;
    MobileInput::player->reverse = true;
    StepAt(0.0f);
    EXPECT_FALSE(rig.tractor->isDrifting());
    // Standing under full throttle, the AI rule has also engaged four-wheel drive.
    EXPECT_TRUE(rig.tractor->Is4WD());
    // The same values as the table's four-wheel reverse row: with drifting ruled out, the reverse
    // rule wins over the throttle.
    EXPECT_TORQUES(MotorTorques(rig), -900, -900, -1350, -1350);
}

TEST_F(TractorDriveTest, ToggleDriveModeFlipsTheSplitOnTheNextStepAndTwiceRestoresIt) {
    MobileInput::player->throttle = 1.0f;
    StepAt(0.0f);
    EXPECT_TORQUES(MotorTorques(rig), 0, 0, 3250, 3250);
    // The flag changes at once but the wheel torques only at the next step, which is why each
    // toggle is followed by a StepAt before they are read.
    rig.tractor->ToggleDriveMode();
    EXPECT_TRUE(rig.tractor->Is4WD());
    StepAt(0.0f);
    EXPECT_TORQUES(MotorTorques(rig), 2600, 2600, 3900, 3900);
    rig.tractor->ToggleDriveMode();
    EXPECT_FALSE(rig.tractor->Is4WD());
    StepAt(0.0f);
    EXPECT_TORQUES(MotorTorques(rig), 0, 0, 3250, 3250);
}

TEST_F(TractorDriveTest, TheToggleResetZeroesTheFrontTorqueThatADriftStepWouldOtherwiseKeep) {
    // A drift step leaves the front torques as the previous step wrote them; after a toggle the reset has
    // zeroed them first.
    rig.tractor->is4WD = true;
    MobileInput::player->throttle = 1.0f;
    StepAt(0.0f);
    EXPECT_NEAR(rig.FL().motorTorque, 2600.0f, 0.01f);
    MobileInput::player->reverse = true;
    StepAt(0.0f);
    EXPECT_TRUE(rig.tractor->isDrifting());
    EXPECT_NEAR(rig.FL().motorTorque, 2600.0f, 0.01f);  // kept from the step before
    // Drift continues across the toggle, so the zero at the front can only come from the reset;
    // the rear is written again by the drift step itself and still reads 3750.
    rig.tractor->ToggleDriveMode();
    StepAt(0.0f);
    EXPECT_TRUE(rig.tractor->isDrifting());
    EXPECT_EQ(rig.FL().motorTorque, 0.0f);
    EXPECT_EQ(rig.FR().motorTorque, 0.0f);
    EXPECT_NEAR(rig.RL().motorTorque, 3750.0f, 0.01f);
}

TEST_F(TractorDriveTest, IndependentBrakesActOnTheirRearWheelOnlyAndNeverAddToTheMainBrake) {
    MobileInput::player->leftBrake = true;
    StepAt(0.0f);
    EXPECT_TORQUES(BrakeTorques(rig), 0, 0, 12000, 0);
    MobileInput::player->leftBrake = false;
    MobileInput::player->rightBrake = true;
    StepAt(0.0f);
    EXPECT_TORQUES(BrakeTorques(rig), 0, 0, 0, 12000);
    // With all three brakes held each wheel still reads 12000; if the side brakes added to the
    // main one, the rear wheels would read 24000.
    MobileInput::player->brake = true;
    MobileInput::player->leftBrake = true;
    StepAt(0.0f);
    EXPECT_TORQUES(BrakeTorques(rig), 12000, 12000, 12000, 12000);
    EXPECT_TRUE(rig.tractor->IsBraking());
}

TEST(TractorEngineSpeedTest, IdlesUpAt250PerSecondAndRevsAt1500PerSecond) {
    // Not settled first, since the climb has to be timed from 0.
    TractorRig fresh;
    EXPECT_EQ(fresh.tractor->GetRPM(), 0.0f);
    fresh.Seconds(1.0f);
    EXPECT_NEAR(fresh.tractor->GetRPM(), 250.0f, 0.5f);
    // 3.3 s at 250 per second would be 825, so the exact 800 shows the clamp at idle. Likewise 2.5
    // s at 1500 from 800 would be 4550, and the reading stops at 4200.
    fresh.Seconds(2.3f);
    EXPECT_FLOAT_EQ(fresh.tractor->GetRPM(), 800.0f);
    MobileInput::player->throttle = 1.0f;
    fresh.Seconds(1.0f);
    EXPECT_NEAR(fresh.tractor->GetEngineRPM(), 2300.0f, 0.5f);
    fresh.Seconds(1.5f);
    EXPECT_FLOAT_EQ(fresh.tractor->GetRPM(), 4200.0f);
    MobileInput::player->throttle = 0.0f;
    fresh.Seconds(1.0f);
    // Falling uses the slow rate too: 4200 - 250 = 3950 after one second.
    EXPECT_NEAR(fresh.tractor->GetRPM(), 3950.0f, 0.5f);
    EXPECT_EQ(fresh.tractor->GetIdleRPM(), 800.0f);
    EXPECT_EQ(fresh.tractor->GetMaxRPM(), 4200.0f);
}

TEST_F(TractorDriveTest, FuelDrainsWithTheThrottleAndAnEmptyTankParksTheTractorWithAllBrakes) {
    MobileInput::player->throttle = 1.0f;
    rig.Seconds(10.0f);
    EXPECT_NEAR(rig.tractor->fuelPercentage(), 99.0f, 1e-3f);  // 1000 s for a full tank
    MobileInput::player->throttle = 0.5f;
    rig.Seconds(10.0f);
    EXPECT_NEAR(rig.tractor->fuelPercentage(), 98.5f, 1e-3f);  // half throttle lasts twice as long

    // A rate this high empties the tank in a single step, and the level must stop at exactly 0,
    // not go below.
    rig.tractor->fuelConsumptionRate = 1e6f;
    rig.Step();
    EXPECT_EQ(rig.tractor->fuelPercentage(), 0.0f);
    MobileInput::player->throttle = 1.0f;
    rig.Step();
    EXPECT_TORQUES(MotorTorques(rig), 0, 0, 0, 0);
    EXPECT_TORQUES(BrakeTorques(rig), 12000, 12000, 12000, 12000);
    // An empty tank does not switch the engine off; only the drive is gone.
    EXPECT_TRUE(rig.tractor->IsEngineRunning());
}

TEST_F(TractorDriveTest, EngineOffHoldsAllBrakesBelowTheDragSpeedAndRollsFreelyAboveIt) {
    MobileInput::player->throttle = 1.0f;
    rig.tractor->StopEngine();
    EXPECT_EQ(rig.tractor->GetAccelerationInput(), 0.0f);
    // Written as m/s times 3.6 because StepAt takes km/h: the speeds are 0.1 and 0.3 m/s, one on
    // each side of the drag threshold.
    StepAt(0.1f * 3.6f);
    EXPECT_FALSE(rig.tractor->IsBeingDragged());
    EXPECT_TORQUES(BrakeTorques(rig), 12000, 12000, 12000, 12000);
    EXPECT_TORQUES(MotorTorques(rig), 0, 0, 0, 0);
    StepAt(0.3f * 3.6f);
    EXPECT_TORQUES(BrakeTorques(rig), 0, 0, 0, 0);
    EXPECT_TORQUES(MotorTorques(rig), 0, 0, 0, 0);
    // A player inside (or an AI driver) never counts as dragging: the tractor holds its brakes.
    rig.tractor->SetPlayerInside(true);
    StepAt(0.3f * 3.6f);
    EXPECT_TORQUES(BrakeTorques(rig), 12000, 12000, 12000, 12000);
}

TEST_F(TractorDriveTest, HandingToAIStartsTheWanderDriverAtOnceAndASecondCallLeavesItAlone) {
    // A fixed seed makes the random picks the same on every run; the test still compares against
    // the values read back, not against literals.
    rig.engine.random().Seed(7);
    rig.tractor->SetAIControl(true);
    EXPECT_TRUE(rig.tractor->IsAIControlled());
    const float steer = rig.tractor->aiTargetSteer();
    const float accel = rig.tractor->aiTargetAccel();
    EXPECT_GE(accel, 0.5f);
    EXPECT_LE(accel, 1.0f);
    // Read before any step: the hand-over itself must already have copied the targets into the
    // inputs.
    EXPECT_EQ(rig.tractor->inputSteer(), steer);
    EXPECT_EQ(rig.tractor->GetAccelerationInput(), accel);
    EXPECT_EQ(rig.tractor->aiTimer(), 2.0f);
    EXPECT_FALSE(rig.tractor->inputLeftBrake());

    rig.tractor->SetAIControl(true);
    EXPECT_EQ(rig.tractor->aiTargetSteer(), steer);
    EXPECT_EQ(rig.tractor->aiTargetAccel(), accel);
    EXPECT_EQ(rig.tractor->aiTimer(), 2.0f);

    // The wander driver ignores the touch input.
    MobileInput::player->reverse = true;
    rig.Step();
    EXPECT_FALSE(rig.tractor->IsReversing());
    // One step of 0.02 s off the 2 s timer, which also shows the second call did not restart it.
    EXPECT_NEAR(rig.tractor->aiTimer(), 1.98f, 1e-5f);
}

TEST_F(TractorDriveTest, HandingBackToThePlayerBrakesEveryWheelUntilPlayerInputsAreSampled) {
    rig.tractor->SetAIControl(true);
    rig.Step();
    rig.tractor->SetAIControl(false);
    // No step has run since the hand-over, so these torques were written by SetAIControl itself.
    EXPECT_TORQUES(MotorTorques(rig), 0, 0, 0, 0);
    EXPECT_TORQUES(BrakeTorques(rig), 12000, 12000, 12000, 12000);
    EXPECT_TRUE(rig.tractor->IsBraking());
    EXPECT_TRUE(rig.tractor->inputLeftBrake());
    EXPECT_EQ(rig.tractor->GetAccelerationInput(), 0.0f);
    rig.Step();  // player inputs again: nothing held
    EXPECT_FALSE(rig.tractor->IsBraking());
    EXPECT_TORQUES(BrakeTorques(rig), 0, 0, 0, 0);
}

TEST_F(TractorDriveTest, AnAIDriverNearlyStoppedUnderHeavyThrottleEngagesFourWheelDriveForGood) {
    rig.tractor->Move(0.9f);  // AI-controlled, the wander driver starts from this throttle
    StepAt(0.0f);
    EXPECT_TRUE(rig.tractor->Is4WD());
    rig.tractor->Move(0.0f);
    rig.tractor->aiMaxAccel = 0.5f;
    // Longer than the 2 s wander timer, with throttle capped at 0.5, so four-wheel drive has to
    // outlast the condition that engaged it.
    rig.Seconds(3.0f);
    EXPECT_TRUE(rig.tractor->Is4WD());  // never switched back automatically
}

TEST_F(TractorDriveTest, BackwardRollGuardGivesAtLeastHalfThrottleUntilTheTractorMovesForwardAgain) {
    rig.tractor->aiMaxAccel = 0.5f;
    // Starts the AI with no throttle, so the half throttle read below comes from the guard.
    rig.tractor->Move(0.0f);
    rig.body->SetVelocity({0.0f, 0.0f, -0.5f});  // world z, whatever the heading
    rig.Step();
    EXPECT_TRUE(rig.tractor->aiReverseLock());
    EXPECT_GE(rig.tractor->GetAccelerationInput(), 0.5f);
    // The lock sets and releases at different speeds: rolling at -0.5 sets it, 0.1 keeps it and
    // 0.3 frees it, so it does not flicker around zero.
    rig.body->SetVelocity({0.0f, 0.0f, 0.1f});  // still within the guard's band
    rig.Step();
    EXPECT_TRUE(rig.tractor->aiReverseLock());
    rig.body->SetVelocity({0.0f, 0.0f, 0.3f});
    rig.Step();
    EXPECT_FALSE(rig.tractor->aiReverseLock());
}

}  // namespace
}  // namespace game

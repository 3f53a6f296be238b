// The stunt lift's triggers, its 13-step burst and restore, the front axle tilt and the wheel-clipping guard.
#include "TractorRig.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using testing::TractorRig;

// Reversing (or driving) at a set body speed with the touch input held, for two steps: the stunt handler
// sees the inputs one step late.
bool LiftsAfterTwoSteps(TractorRig& rig, float forwardMs) {
    for (int i = 0; i < 2; ++i) {
        rig.SetForwardSpeed(forwardMs);
        rig.Step();
    }
    return rig.tractor->liftForceTimer() > 0.0f;
}

TEST(TractorStuntTest, ReverseLiftNeedsTheMainBrakeAndMoreThanTheThresholdSpeedBackward) {
    struct Case {
        const char* what;
        float kmhBackward;
        bool brake;
        bool lifts;
    };
    const Case cases[] = {
        {"15 km/h back, braking", 15.0f, true, true},
        {"13 km/h back, braking", 13.0f, true, false},
        {"15 km/h back, no brake", 15.0f, false, false},
        {"15 km/h forward, braking", -15.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TractorRig rig;
        rig.Settle();
        MobileInput::player->brake = c.brake;
        EXPECT_EQ(LiftsAfterTwoSteps(rig, -c.kmhBackward / 3.6f), c.lifts);
        if (c.lifts) {
            EXPECT_FLOAT_EQ(rig.body->angularDrag, 3.0f);
            const engine::Vector3 shifted = rig.tractor->originalCOM() + engine::Vector3{0.0f, 0.1f, -0.4f};
            EXPECT_NEAR(glm::length(rig.body->centerOfMass() - shifted), 0.0f, 1e-5f);
        } else {
            EXPECT_FLOAT_EQ(rig.body->angularDrag, 0.05f);
        }
    }
}

TEST(TractorStuntTest, OneTriggerGivesThirteenLiftStepsThenRestoresDragAndCentreOfMass) {
    TractorRig rig;
    rig.Settle();
    MobileInput::player->brake = true;
    rig.SetForwardSpeed(-15.0f / 3.6f);
    rig.Step();
    rig.SetForwardSpeed(-15.0f / 3.6f);
    rig.Step();  // the trigger step
    ASSERT_NEAR(rig.tractor->liftForceTimer(), 0.23f, 1e-5f);
    MobileInput::player->brake = false;
    rig.SetForwardSpeed(0.0f);

    int activeSteps = 1;  // the trigger step
    for (int step = 2; step <= 13; ++step) {
        rig.Step();
        EXPECT_NEAR(rig.tractor->liftForceTimer(), 0.25f - 0.02f * step, 1e-5f) << step;
        EXPECT_FLOAT_EQ(rig.body->angularDrag, 3.0f) << step;
        ++activeSteps;
    }
    EXPECT_EQ(activeSteps, 13);
    EXPECT_LT(rig.tractor->liftForceTimer(), 0.0f);
    EXPECT_FLOAT_EQ(rig.body->angularDrag, 3.0f);  // not restored within the 13th step
    rig.Step();
    EXPECT_FLOAT_EQ(rig.body->angularDrag, 0.05f);
    EXPECT_NEAR(glm::length(rig.body->centerOfMass() - rig.tractor->originalCOM()), 0.0f, 1e-6f);
    EXPECT_GT(rig.Upness(), 0.95f);
}

// Front suspension compression five steps into a reverse lift (stunts on) or the same manoeuvre with stunts
// off, for a tractor of `mass` kg and a given liftForcePower.
float FrontCompressionAfterReverseBrake(float mass, bool stunts, float liftPower) {
    TractorRig rig;
    rig.body->mass = mass;
    rig.tractor->stuntSystemEnabled = stunts;
    rig.tractor->liftForcePower = liftPower;
    rig.Settle();
    MobileInput::player->brake = true;
    for (int i = 0; i < 2; ++i) {
        rig.SetForwardSpeed(-15.0f / 3.6f);
        rig.Step();
    }
    EXPECT_EQ(rig.tractor->liftForceTimer() > 0.0f, stunts);
    MobileInput::player->brake = false;
    rig.SetForwardSpeed(0.0f);
    rig.Step(5);
    return rig.FL().compression() + rig.FR().compression();
}

TEST(TractorStuntTest, TheLiftingForceRaisesAHeavyTractorsNoseAndIsNilAtAThousandKilograms) {
    EXPECT_LT(FrontCompressionAfterReverseBrake(4000.0f, true, 15000.0f),
              FrontCompressionAfterReverseBrake(4000.0f, false, 15000.0f) - 0.005f);
    // At 1000 kg the mass factor is 0: the lifting power makes no difference at all (the torque and the
    // final push still act, so the lift itself does).
    EXPECT_EQ(FrontCompressionAfterReverseBrake(1000.0f, true, 15000.0f),
              FrontCompressionAfterReverseBrake(1000.0f, true, 0.0f));
    EXPECT_NE(FrontCompressionAfterReverseBrake(4000.0f, true, 15000.0f),
              FrontCompressionAfterReverseBrake(4000.0f, true, 0.0f));
}

TEST(TractorStuntTest, TowingLiftNeedsHeavyLoadStrictlyAboveSixTenthsThrottleAndTorqueOrEngineSpeed) {
    struct Case {
        const char* what;
        bool heavy;
        float throttle;
        float forwardMs;
        float baseTorque;
        bool lifts;
    };
    const Case cases[] = {
        {"heavy, full throttle, 2 m/s", true, 1.0f, 2.0f, 2500.0f, true},
        {"heavy, throttle exactly 0.6", true, 0.6f, 2.0f, 2500.0f, false},
        {"not heavy", false, 1.0f, 2.0f, 2500.0f, false},
        {"heavy, 4 m/s, rear torque above the mass limit", true, 1.0f, 4.0f, 2500.0f, true},
        {"heavy, 4 m/s, low torque and engine speed", true, 1.0f, 4.0f, 1000.0f, false},
        {"heavy, 1 m/s: not moving fast enough", true, 1.0f, 1.0f, 2500.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TractorRig rig;
        rig.Settle();
        rig.tractor->isTowingHeavyLoad = c.heavy;
        rig.tractor->baseTorque = c.baseTorque;
        MobileInput::player->throttle = c.throttle;
        EXPECT_EQ(LiftsAfterTwoSteps(rig, c.forwardMs), c.lifts);
    }
}

TEST(TractorStuntTest, AtFourMetresPerSecondLowTorqueLiftsOnceTheEngineSpeedPassesNinetyPercent) {
    TractorRig rig;
    rig.Settle();
    rig.tractor->isTowingHeavyLoad = true;
    rig.tractor->baseTorque = 1000.0f;  // rear torque sum 3380 N·m, below the 5000 limit of a 2500 kg body
    MobileInput::player->throttle = 1.0f;
    bool lifted = false;
    float rpmAtLift = 0.0f;
    for (int i = 0; i < 200 && !lifted; ++i) {
        const float rpmBefore = rig.tractor->currentRPM();
        rig.SetForwardSpeed(4.0f);
        rig.Step();
        if (rig.tractor->liftForceTimer() > 0.0f) {
            lifted = true;
            rpmAtLift = rpmBefore;  // the handler runs before this step's engine-speed update
        }
    }
    ASSERT_TRUE(lifted);
    EXPECT_GT(rpmAtLift, 3780.0f);
    EXPECT_LT(rpmAtLift, 3780.0f + 31.0f);
}

TEST(TractorStuntTest, TheStuntSystemSwitchedOffNeverLifts) {
    TractorRig rig;
    rig.Settle();
    rig.tractor->stuntSystemEnabled = false;
    MobileInput::player->brake = true;
    EXPECT_FALSE(LiftsAfterTwoSteps(rig, -15.0f / 3.6f));
}

// A tractor held in the air (kinematic, no ground): the wheels hang fully extended below their mounts.
struct HangingRig : TractorRig {
    HangingRig() : TractorRig({0.0f, 5.0f, 0.0f}, false) { body->isKinematic = true; }
};

TEST(TractorAxleTiltTest, FollowsTheFrontWheelHeightDifferenceWithinItsLimit) {
    struct Case {
        float leftLower;  // metres the front-left mount sits below the right one
        float target;     // degrees
    };
    for (const Case c : {Case{0.2f, 4.0f}, Case{1.0f, 10.0f}, Case{-0.1f, -2.0f}}) {
        SCOPED_TRACE(c.leftLower);
        HangingRig rig;
        rig.tractor->frontAxleFixedX = 5.0f;
        rig.FL().transform().SetLocalPosition({-0.9f, -c.leftLower, 1.3f});
        rig.Step();
        EXPECT_NEAR(rig.tractor->axleRotationZ(), c.target * 0.2f, 1e-3f);  // clamp01(10 dt) of the way
        rig.Seconds(2.0f);
        EXPECT_NEAR(rig.tractor->axleRotationZ(), c.target, 1e-3f);
        const engine::Vector3 euler = rig.tractor->frontAxle->localEulerAngles();
        EXPECT_NEAR(euler.x, 5.0f, 1e-3f);
        EXPECT_NEAR(std::remainder(euler.z, 360.0f), c.target, 1e-3f);
    }
}

TEST(TractorAxleTiltTest, WithoutAnAxleNothingTurns) {
    HangingRig rig;
    rig.tractor->frontAxle = nullptr;
    rig.FL().transform().SetLocalPosition({-0.9f, -0.2f, 1.3f});
    rig.Seconds(0.5f);
    EXPECT_EQ(rig.tractor->axleRotationZ(), 0.0f);
}

TEST(TractorWheelGuardTest, LiftsARearWheelSunkIntoGroundAndLeavesOneThatOnlyTouches) {
    struct Case {
        const char* what;
        float mountHeight;  // of every mount above the ground's surface, metres
        const char* tag;
        float expectedRise;
        bool ownPartInTheWay = false;  // a plate of the tractor's own body between the probe and the ground
    };
    const Case cases[] = {
        {"mount 0.3 m below the ground", -0.3f, "Ground", 0.3f},
        {"wheel only touching the ground", TractorRig::kWheelRadius, "Ground", 0.0f},
        {"sunk into something not tagged Ground", -0.3f, "Untagged", 0.0f},
        {"sunk, but its own body is hit first", -0.3f, "Ground", 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TractorRig rig({0.0f, 50.0f, 0.0f}, true, 20.0f);
        rig.body->isKinematic = true;
        if (c.ownPartInTheWay) {
            // 0.15 m down the probe, which starts 0.6 m above the rear mounts and meets the ground at 0.3 m.
            engine::GameObject& plate = rig.engine.CreateObject("Plate", &rig.body->transform());
            plate.transform().SetLocalPosition({0.0f, 0.45f, -1.2f});
            plate.AddComponent<engine::BoxCollider>().size = {2.4f, 0.02f, 0.6f};
        }
        rig.engine.Find("Ground")->SetTag(c.tag);
        rig.body->SetPosition({0.0f, c.mountHeight, 0.0f});
        rig.body->SetVelocity({1.0f, -2.0f, 0.5f});
        rig.Step();
        EXPECT_NEAR(rig.body->position().y, c.mountHeight + c.expectedRise, 1e-3f);
    }
}

}  // namespace
}  // namespace game

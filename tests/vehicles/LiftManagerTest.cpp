// The hitch lift's timing and limits, and the router that takes the lift buttons to the driven vehicle's lift.
#include "driving/MobileInput.h"
#include "platform/core/Engine.h"
#include "vehicles/tractor/LiftManager.h"
#include "vehicles/tractor/PlayerVehicleManager.h"

#include <gtest/gtest.h>
#include <cmath>

namespace game {
namespace {

using engine::Engine;
using engine::GameObject;

// A tractor's hitch: cylinder, lower links and top link under one lift.
struct Hitch {
    explicit Hitch(Engine& engine) {
        GameObject& root = engine.CreateObject("Hitch");
        cylinder = &engine.CreateObject("Cylinder", &root.transform()).transform();
        lower = &engine.CreateObject("LowerLinks", &root.transform()).transform();
        top = &engine.CreateObject("TopLinks", &root.transform()).transform();
        lower->SetLocalEulerAngles({0.0f, 10.0f, 5.0f});  // a y and z of their own that the lift must keep
        lift = &root.AddComponent<LiftManager>();
        lift->hydraulicCylinder = cylinder;
        lift->lowerLinks = lower;
        lift->topLinks = top;
    }
    engine::Transform* cylinder;
    engine::Transform* lower;
    engine::Transform* top;
    LiftManager* lift;
};

// An x angle read back from [0, 360) as a signed angle.
float SignedX(const engine::Transform& t) {
    const float x = t.localEulerAngles().x;
    return x > 180.0f ? x - 360.0f : x;
}

void RunSeconds(Engine& engine, float seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.02f)); ++i) engine.Frame(0.02f);
}

class LiftManagerTest : public ::testing::Test {
protected:
    Engine engine;
    Hitch hitch{engine};
};

TEST_F(LiftManagerTest, HeldUpRaisesAllPartsTogetherToTheirUpperLimitsIn7Point3Seconds) {
    engine.Frame(0.02f);  // first frame: the lift rests at its lower limit
    EXPECT_NEAR(SignedX(*hitch.cylinder), 0.0f, 1e-4f);
    hitch.lift->SetLiftInput(1.0f);
    RunSeconds(engine, 7.0f);
    EXPECT_NEAR(hitch.lift->hydraulicRotation(), 35.0f, 0.05f);
    EXPECT_LT(hitch.lift->hydraulicRotation(), 36.5f);
    RunSeconds(engine, 0.4f);
    EXPECT_FLOAT_EQ(hitch.lift->hydraulicRotation(), 36.5f);
    // The cylinder turns the negative way; the links reach their upper limits at the same moment.
    EXPECT_NEAR(SignedX(*hitch.cylinder), -36.5f, 1e-3f);
    EXPECT_NEAR(SignedX(*hitch.lower), 31.0f, 1e-3f);
    EXPECT_NEAR(SignedX(*hitch.top), 35.0f, 1e-3f);
    EXPECT_NEAR(hitch.lower->localEulerAngles().y, 10.0f, 1e-3f);
    EXPECT_NEAR(hitch.lower->localEulerAngles().z, 5.0f, 1e-3f);
}

TEST_F(LiftManagerTest, ReleasingStopsWhereItIsAndDownAtTheLowerLimitChangesNothing) {
    engine.Frame(0.02f);
    hitch.lift->SetLiftInput(-1.0f);
    RunSeconds(engine, 1.0f);
    EXPECT_EQ(hitch.lift->hydraulicRotation(), 0.0f);
    hitch.lift->SetLiftInput(1.0f);
    RunSeconds(engine, 2.0f);
    hitch.lift->SetLiftInput(0.0f);
    const float held = hitch.lift->hydraulicRotation();
    EXPECT_NEAR(held, 10.0f, 0.15f);
    RunSeconds(engine, 1.0f);
    EXPECT_EQ(hitch.lift->hydraulicRotation(), held);
    EXPECT_NEAR(SignedX(*hitch.lower), 31.0f * held / 36.5f, 1e-3f);
}

TEST_F(LiftManagerTest, EqualCylinderLimitsKeepTheLinksAtTheirLowerLimitAngles) {
    hitch.lift->hydraulicLowerLimit = 20.0f;
    hitch.lift->hydraulicUpperLimit = 20.0f;
    hitch.lift->lowerLinksLowerLimit = 4.0f;
    hitch.lift->topLinksLowerLimit = 6.0f;
    hitch.lift->SetLiftInput(1.0f);
    RunSeconds(engine, 1.0f);
    EXPECT_NEAR(SignedX(*hitch.cylinder), -20.0f, 1e-3f);
    EXPECT_NEAR(SignedX(*hitch.lower), 4.0f, 1e-3f);
    EXPECT_NEAR(SignedX(*hitch.top), 6.0f, 1e-3f);
}

class LiftRouterTest : public ::testing::Test {
protected:
    Engine engine;
    Hitch hitch{engine};
    MobileInput& input = engine.CreateObject("DrivingCanvas").AddComponent<MobileInput>();
};

TEST_F(LiftRouterTest, LiftButtonsReachOnlyTheCurrentLift) {
    input.OnLiftUpDown();  // no router yet
    EXPECT_EQ(hitch.lift->liftInput(), 0.0f);

    auto& router = engine.CreateObject("PlayerVehicleManager").AddComponent<PlayerVehicleManager>();
    EXPECT_EQ(PlayerVehicleManager::Instance(engine).get(), &router);
    input.OnLiftUpDown();  // a vehicle without a lift: nothing to move
    EXPECT_EQ(hitch.lift->liftInput(), 0.0f);

    router.SetCurrentLift(hitch.lift);
    input.OnLiftDownDown();
    EXPECT_EQ(hitch.lift->liftInput(), -1.0f);
    input.OnLiftUpDown();
    EXPECT_EQ(hitch.lift->liftInput(), 1.0f);

    // Leaving with the button held: the lift keeps its input, the release finds no current lift.
    router.ClearCurrentLift();
    input.OnLiftReleased();
    EXPECT_EQ(hitch.lift->liftInput(), 1.0f);
}

TEST_F(LiftRouterTest, ASecondRouterRemovesItsOwnObjectAndTheFirstStays) {
    auto& first = engine.CreateObject("First").AddComponent<PlayerVehicleManager>();
    GameObject& secondObject = engine.CreateObject("Second");
    secondObject.AddComponent<PlayerVehicleManager>();
    EXPECT_FALSE(secondObject.IsAlive());
    EXPECT_EQ(PlayerVehicleManager::Instance(engine).get(), &first);
    first.SetCurrentLift(hitch.lift);
    input.OnLiftUpDown();
    EXPECT_EQ(hitch.lift->liftInput(), 1.0f);
}

}  // namespace
}  // namespace game

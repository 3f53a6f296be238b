// The car's stability and display steps on the real physics: speedometer and fuel read-outs, the needles,
// the body lean, the steering-wheel visual, parked wheel rotation and the anti-roll bars.
#include "CarRig.h"

#include "platform/math/MathUtil.h"
#include "platform/math/Rotations.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cmath>

namespace game {
namespace {

using testing::CarRig;

float ZAngle(const engine::Transform& part) { return engine::math::DeltaAngle(0.0f, part.localEulerAngles().z); }

// The speed is read after the limiter of the same step; the text is rounded half to even and turns red above
// 180 km/h; the needle sweeps from +135 at rest through 0 at 110 km/h to -135 at the top speed and stays there.
TEST(CarSpeedometerTest, TextColourAndNeedleFollowTheSpeed) {
    struct Row {
        float kmh;
        const char* text;
        bool red;
        float needle;  // local z angle, degrees
    } rows[] = {
        {0.0f, "0 km/h", false, 135.0f},
        {60.5f, "60 km/h", false, 135.0f - 270.0f * 60.5f / 220.0f},
        {61.5f, "62 km/h", false, 135.0f - 270.0f * 61.5f / 220.0f},
        {110.0f, "110 km/h", false, 0.0f},
        {180.0f, "180 km/h", false, 135.0f - 270.0f * 180.0f / 220.0f},
        {181.0f, "181 km/h", true, 135.0f - 270.0f * 181.0f / 220.0f},
        {230.0f, "220 km/h", true, -135.0f},  // the limiter lags; the gauge stops at the top
    };
    for (const Row& row : rows) {
        CarRig rig(false);
        rig.SetForwardKmh(row.kmh);
        rig.Step();
        EXPECT_EQ(rig.car->speedText->text, row.text) << row.kmh;
        EXPECT_EQ(rig.car->speedText->color == engine::kColorRed, row.red) << row.kmh;
        EXPECT_EQ(rig.car->speedText->color == engine::kColorWhite, !row.red) << row.kmh;
        EXPECT_NEAR(ZAngle(*rig.car->speedNeedle), row.needle, 0.01f) << row.kmh;
    }
}

TEST(CarFuelTest, FullThrottleBurnsTwoHundredthsOfAPercentASecondAndTheGaugeFollows) {
    CarRig rig(false);
    rig.car->Move(1.0f);
    rig.Seconds(10.0f);
    EXPECT_NEAR(rig.car->fuelPercentage, 100.0f - 0.2f, 5e-3f);  // the tank lasts 5000 s
    EXPECT_EQ(rig.car->fuelText->text, "100%");
    rig.car->fuelPercentage = 50.5f + 0.0004f;  // one full-throttle step leaves 50.5: halves go to even
    rig.Step();
    EXPECT_NEAR(rig.car->fuelPercentage, 50.5f, 1e-4f);
    EXPECT_EQ(rig.car->fuelText->text, "50%");
    EXPECT_NEAR(ZAngle(*rig.car->fuelNeedle), -(-135.0f + 270.0f * 0.505f), 0.05f);
    // Reverse burns like forward; the last drop parks the car.
    rig.car->Move(-1.0f);
    rig.car->fuelPercentage = 0.0001f;
    rig.Step();
    EXPECT_EQ(rig.car->fuelPercentage, 0.0f);
    rig.Step();
    EXPECT_EQ(rig.RL().brakeTorque, 12000.0f);
}

// Full left steering at rest: the body settles at a roll of +3 degrees; no pitch without world-z velocity.
TEST(CarBodyLeanTest, RollsOppositeToTheSteeringAndPitchesWithWorldZVelocity) {
    CarRig rig;
    rig.Settle();
    rig.car->Steer(-1.0f);
    rig.Seconds(3.0f);
    EXPECT_NEAR(ZAngle(*rig.car->carBody), 3.0f, 0.05f);
    EXPECT_NEAR(engine::math::DeltaAngle(0.0f, rig.car->carBody->localEulerAngles().x), 0.0f, 0.05f);
    // The cab wheel turns with the steering (the template keeps its half-turn short of a full one).
    rig.car->steeringWheelMaxRotation = 120.0f;
    rig.Seconds(3.0f);
    EXPECT_NEAR(ZAngle(*rig.car->steeringWheel), -120.0f, 0.5f);
    EXPECT_NEAR(rig.car->steeringWheel->localEulerAngles().x, 30.0f, 0.5f);
}

// A parked car sliding at 10 m/s on wheels of 0.35 m shows each mesh turned about 32.7 degrees forward from
// its collider's pose in that step, anew each step (the turn does not add up).
TEST(CarParkedWheelsTest, MeshesTurnForwardFromTheColliderPoseByTheSlidingSpeed) {
    CarRig rig(false);
    rig.car->StopEngine();
    for (int step = 0; step < 3; ++step) {
        engine::Vector3 position{0.0f};
        engine::Quaternion pose = engine::kQuaternionIdentity;
        rig.RL().GetWorldPose(position, pose);
        rig.SetForwardKmh(36.0f);
        rig.Step();
        const engine::Quaternion shown = rig.car->rearLeftMesh->rotation();
        EXPECT_NEAR(engine::math::Angle(pose, shown), 10.0f * 360.0f / (2.0f * 3.14159265f * 0.35f) * 0.02f, 0.1f);
        // Forward: the mesh's forward axis is turned downward (a positive turn about the wheel's x axis).
        const engine::Vector3 forward =
            engine::math::Rotate(engine::math::Inverse(pose), shown * engine::kVector3Forward);
        EXPECT_LT(forward.y, 0.0f);
    }
}

// The left wheels stand on a 6 cm plank. The bars push the compressed side up and pull the extended side
// down, so the two sides' suspension travel comes closer together (the body follows the wheels' plane).
TEST(CarAntiRollTest, BarsBringTheTravelOfBothSidesTogether) {
    auto travelGap = [](float stiffness) {
        CarRig rig(true, [stiffness](AdvancedVehicleController& car) { car.antiRollForce = stiffness; });
        engine::GameObject& plank = rig.engine.CreateObject("Plank");
        plank.AddComponent<engine::BoxCollider>().size = {1.0f, 0.06f, 5.0f};
        plank.transform().SetPosition({-0.8f, 0.03f, 0.0f});
        rig.Seconds(3.0f);
        EXPECT_TRUE(rig.FL().isGrounded() && rig.FR().isGrounded());
        return (rig.FL().compression() - rig.FR().compression() + rig.RL().compression() - rig.RR().compression()) / 2;
    };
    const float free = travelGap(0.0f);
    const float barred = travelGap(20000.0f);
    EXPECT_GT(free, 0.005f) << barred;  // the plank side is compressed more
    EXPECT_LT(barred, free * 0.7f);
    EXPECT_GT(barred, 0.0f);
}

}  // namespace
}  // namespace game

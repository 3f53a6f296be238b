// The wheel model on a four-wheel body: rest compression, contact record, drive, brakes, slopes, steering.
#include "PhysicsFixture.h"
#include "platform/physics/TerrainCollider.h"

#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include <cmath>

namespace physicstest {
namespace {

using WheelColliderTest = PhysicsFixture;

TEST_F(WheelColliderTest, NewWheelHasTheDocumentedDefaults) {
    GameObject& object = engine.CreateObject("W");
    auto& wheel = object.AddComponent<WheelCollider>();
    EXPECT_FLOAT_EQ(wheel.mass, 20.0f);
    EXPECT_FLOAT_EQ(wheel.radius, 0.5f);
    EXPECT_FLOAT_EQ(wheel.suspensionDistance, 0.3f);
    EXPECT_FLOAT_EQ(wheel.suspensionSpring.spring, 35000.0f);
    EXPECT_FLOAT_EQ(wheel.suspensionSpring.damper, 4500.0f);
    EXPECT_FLOAT_EQ(wheel.suspensionSpring.targetPosition, 0.5f);
    EXPECT_FLOAT_EQ(wheel.forwardFriction.extremumSlip, 0.4f);
    EXPECT_FLOAT_EQ(wheel.forwardFriction.asymptoteValue, 0.5f);
    EXPECT_FLOAT_EQ(wheel.sidewaysFriction.extremumSlip, 0.2f);
    EXPECT_FLOAT_EQ(wheel.sidewaysFriction.asymptoteValue, 0.75f);
    EXPECT_FLOAT_EQ(wheel.rollingResistance, 0.015f);
}

TEST_F(WheelColliderTest, RestingBodySettlesAtTheTargetPositionCarryingItsWeight) {
    Ground();
    Vehicle car = MakeVehicle({0.0f, RestHeight() + 0.1f, 0.0f});
    Run(3.0f);
    float load = 0.0f;
    for (WheelCollider* wheel : car.wheels) {
        ASSERT_TRUE(wheel->isGrounded());
        EXPECT_NEAR(wheel->compression(), 0.15f, 0.005f);  // target 0.5 of 0.3 m travel
        EXPECT_NEAR(wheel->sprungMass(), 375.0f, 0.5f);
        WheelHit hit;
        ASSERT_TRUE(wheel->GetGroundHit(hit));
        EXPECT_EQ(hit.collider->gameObject().name(), "Ground");
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
        EXPECT_NEAR(hit.forwardDir.z, 1.0f, 1e-4f);
        EXPECT_NEAR(hit.sidewaysDir.x, 1.0f, 1e-4f);
        EXPECT_NEAR(hit.forwardSlip, 0.0f, 1e-3f);
        EXPECT_NEAR(hit.sidewaysSlip, 0.0f, 1e-3f);
        load += hit.force;
        // The anti-roll rule reads travel from the contact point in the wheel's own frame: 1 − 0.15 / 0.3.
        const float y = wheel->transform().InverseTransformPoint(hit.point).y;
        EXPECT_NEAR((-y - wheel->radius) / wheel->suspensionDistance, 0.5f, 0.02f);
    }
    EXPECT_NEAR(load, 1500.0f * 9.81f, 0.01f * 1500.0f * 9.81f);
    EXPECT_NEAR(car.body->position().y, RestHeight(), 0.005f);
}

TEST_F(WheelColliderTest, ExtraLoadCompressesBySpringLaw) {
    Ground();
    Vehicle car = MakeVehicle({0.0f, RestHeight(), 0.0f});
    Run(2.0f);
    // A 400 kg load over the centre: each spring takes a quarter of its weight, compression = m·g / (4·k).
    const float extra = 400.0f * 9.81f;
    for (int i = 0; i < 150; ++i) {
        car.body->AddForce({0.0f, -extra, 0.0f});
        Run(kStep);
    }
    for (WheelCollider* wheel : car.wheels) {
        EXPECT_NEAR(wheel->compression() - 0.15f, extra / (4.0f * 35000.0f), 0.003f);
    }
}

TEST_F(WheelColliderTest, BodyAtRestDoesNotJitterAndFallsAsleep) {
    Ground();
    Vehicle car = MakeVehicle({0.0f, RestHeight(), 0.0f});
    Run(1.0f);
    const Vector3 start = car.body->position();
    Run(5.0f);
    EXPECT_LT(glm::distance(car.body->position(), start), 0.002f);
    EXPECT_TRUE(car.body->IsSleeping());
    EXPECT_NEAR(car.wheels[0]->rpm(), 0.0f, 0.5f);
}

TEST_F(WheelColliderTest, MotorTorqueAcceleratesForwardAndWakesTheBody) {
    Ground();
    Vehicle car = MakeVehicle({0.0f, RestHeight(), 0.0f});
    Run(5.0f);
    ASSERT_TRUE(car.body->IsSleeping());
    car.wheels[2]->motorTorque = 600.0f;  // rear-wheel drive
    car.wheels[3]->motorTorque = 600.0f;
    Run(kStep);
    EXPECT_FALSE(car.body->IsSleeping());
    Run(4.0f);
    // 1200 N·m over 0.5 m wheels is at most 2400 N on 1500 kg: 1.6 m/s², less what spins up the wheels.
    const float speed = car.body->velocity().z;
    EXPECT_GT(speed, 5.0f);
    EXPECT_LT(speed, 1.6f * 4.02f);
    EXPECT_NEAR(car.body->velocity().x, 0.0f, 0.05f);
    WheelHit hit;
    ASSERT_TRUE(car.wheels[2]->GetGroundHit(hit));
    EXPECT_GT(hit.forwardSlip, 0.0f);  // a driven tyre turns faster than the ground passes
    EXPECT_NEAR(car.wheels[0]->rpm(), speed / 0.5f * 60.0f / 6.2831853f, 2.0f);  // free wheels roll
}

TEST_F(WheelColliderTest, FullBrakeStopsWithinAPlausibleDistance) {
    Ground();
    Vehicle car = MakeVehicle({0.0f, RestHeight(), 0.0f});
    Run(1.0f);
    car.body->SetVelocity({0.0f, 0.0f, 20.0f});
    for (WheelCollider* wheel : car.wheels) wheel->motorTorque = 0.0f;
    Run(kStep);
    const float startZ = car.body->position().z;
    car.Brake(5000.0f);
    Run(8.0f);
    const float distance = car.body->position().z - startZ;
    // Between locked tyres on the asymptote (μ 0.5: 41 m) and the best grip (μ 1: 20 m).
    EXPECT_GT(distance, 19.0f);
    EXPECT_LT(distance, 45.0f);
    EXPECT_NEAR(car.body->velocity().z, 0.0f, 0.01f);
}

TEST_F(WheelColliderTest, RollingResistanceSlowsACoastingBodyByCoefficientTimesGAndStopsIt) {
    struct Case {
        float coefficient;
        float tolerance;  // m/s² on the deceleration: the spin damping adds a little
    };
    const Case cases[] = {
        {0.0f, 0.02f},    // none: it coasts on almost unslowed
        {0.015f, 0.03f},  // the default, a tyre on asphalt
        {0.05f, 0.05f},   // soft ground
    };
    Ground();
    for (const Case& c : cases) {
        // Near one end of the ground: it rolls some 120 m before it stops.
        Vehicle car = MakeVehicle({0.0f, RestHeight(), -150.0f});
        for (WheelCollider* wheel : car.wheels) wheel->rollingResistance = c.coefficient;
        Run(1.0f);
        car.body->SetVelocity({0.0f, 0.0f, 6.0f});
        Run(1.0f);  // the wheels spin up to the ground speed
        const float before = car.body->velocity().z;
        Run(2.0f);
        const float deceleration = (before - car.body->velocity().z) / 2.0f;
        EXPECT_NEAR(deceleration, c.coefficient * 9.81f, c.tolerance) << c.coefficient;
        if (c.coefficient > 0.0f) {
            Run(before / (c.coefficient * 9.81f));  // long enough to stop, and then some
            EXPECT_LT(glm::length(car.body->velocity()), 0.01f) << c.coefficient;
        }
        engine.Destroy(car.body->gameObject());
        Run(kStep);
    }
}

TEST_F(WheelColliderTest, BrakeNeverReversesTheSpin) {
    Ground();
    Vehicle car = MakeVehicle({0.0f, RestHeight() + 2.0f, 0.0f});  // in the air
    Run(kStep);
    WheelCollider& wheel = *car.wheels[0];
    wheel.motorTorque = 200.0f;
    Run(0.5f);
    ASSERT_GT(wheel.rpm(), 10.0f);
    wheel.motorTorque = 0.0f;
    wheel.brakeTorque = 1e6f;
    Run(kStep);
    EXPECT_FLOAT_EQ(wheel.rpm(), 0.0f);
    // On the ground, rolling backwards, braked lightly: the spin slows toward zero and stays >= its sign.
    car.body->SetPosition({0.0f, RestHeight(), 20.0f});
    car.body->SetVelocity({0.0f, 0.0f, -5.0f});
    car.Brake(0.0f);
    Ground();
    Run(1.0f);
    ASSERT_LT(car.wheels[1]->rpm(), -10.0f);
    car.Brake(300.0f);
    for (int i = 0; i < 300; ++i) {
        Run(kStep);
        EXPECT_LE(car.wheels[1]->rpm(), 1e-3f) << i;
    }
}

TEST_F(WheelColliderTest, BrakedOnATenDegreeSlopeHoldsUnbrakedRolls) {
    struct Case {
        float brake;
        bool holds;
    };
    const Case cases[] = {{3000.0f, true}, {0.0f, false}};
    // Both cases in one world, 100 m apart on their own slopes.
    for (const Case& c : cases) {
        const Quaternion slope = math::Euler(-10.0f, 0.0f, 0.0f);  // nose up the hill toward +z
        GameObject& ground = engine.CreateObject(c.holds ? "HoldSlope" : "RollSlope");
        ground.transform().SetPosition({c.holds ? 0.0f : 100.0f, -0.5f, 0.0f});
        ground.transform().SetRotation(slope);
        ground.AddComponent<BoxCollider>().size = {20.0f, 1.0f, 200.0f};
        Vehicle car = MakeVehicle(ground.transform().position() + slope * Vector3{0.0f, 0.5f + RestHeight(), 0.0f},
                                  slope, c.holds ? "Held" : "Rolling");
        car.Brake(c.brake);
        Run(1.0f);  // settle
        const Vector3 start = car.body->position();
        Run(10.0f);
        const float moved = glm::distance(car.body->position(), start);
        if (c.holds) {
            EXPECT_LT(moved, 0.05f);
        } else {
            EXPECT_GT(moved, 5.0f);
            EXPECT_LT(car.body->position().z, start.z);  // downhill
        }
    }
}

// The toe of a ramp: a slab climbing 15° whose lower end stands 0.25 m proud of the ground. The suspension ray
// meets that end face nearly edge-on before it reaches the slab's top; taken as ground, the steep face read as a
// compression tens of metres a second fast and the damper threw the car up.
TEST_F(WheelColliderTest, RollingOntoARampsRaisedLipBumpsTheCarWithoutThrowingIt) {
    Ground();
    GameObject& slab = engine.CreateObject("Ramp");
    slab.transform().SetPositionAndRotation({0.0f, 1.3f, 12.0f}, math::Euler(-15.0f, 0.0f, 0.0f));
    slab.AddComponent<BoxCollider>().size = {6.0f, 0.5f, 10.0f};
    Vehicle car = MakeVehicle({0.0f, RestHeight(), 0.0f});
    Run(1.0f);
    car.body->SetVelocity({0.0f, 0.0f, 7.0f});
    float fastestUp = 0.0f;
    for (int i = 0; i < 100; ++i) {
        Run(kStep);
        fastestUp = std::max(fastestUp, car.body->velocity().y);
    }
    EXPECT_GT(car.body->position().y, RestHeight() + 1.0f);  // it climbed the slab
    EXPECT_LT(fastestUp, 3.0f);  // climbing 15° at 7 m/s is 1.8 m/s up; the lip adds a bump, not a launch
}

TEST_F(WheelColliderTest, SteeringRightTurnsTheBodyRight) {
    Ground();
    Vehicle car = MakeVehicle({0.0f, RestHeight(), 0.0f});
    Run(0.5f);
    car.Motor(300.0f);
    car.Steer(20.0f);
    Run(3.0f);
    EXPECT_GT(car.body->position().x, 1.0f);  // turned toward +x, the right
    EXPECT_GT(car.body->angularVelocity().y, 0.1f);
    const float yaw = math::EulerAngles(car.body->rotation()).y;
    EXPECT_GT(yaw, 10.0f);
    EXPECT_LT(yaw, 180.0f);
    Vector3 position;
    Quaternion rotation;
    car.wheels[0]->GetWorldPose(position, rotation);
    // The axle (unaffected by the spin) turned with the steer: its right points 20° back from the body's right.
    EXPECT_NEAR(glm::dot(rotation * kVector3Right, car.body->rotation() * kVector3Forward),
                -std::sin(glm::radians(20.0f)), 1e-3f);
}

TEST_F(WheelColliderTest, RestsOnTerrainAsOnABox) {
    GameObject& land = engine.CreateObject("Land");
    land.transform().SetPosition({-50.0f, 0.0f, -50.0f});
    land.AddComponent<TerrainCollider>().SetHeights(11, 11, 10.0f, std::vector<float>(121, 0.0f));
    Vehicle car = MakeVehicle({0.0f, RestHeight(), 0.0f});
    Run(3.0f);
    for (WheelCollider* wheel : car.wheels) {
        WheelHit hit;
        ASSERT_TRUE(wheel->GetGroundHit(hit));
        EXPECT_EQ(hit.collider->gameObject().name(), "Land");
        EXPECT_NEAR(wheel->compression(), 0.15f, 0.005f);
    }
    EXPECT_TRUE(car.body->IsSleeping());
}

TEST_F(WheelColliderTest, TwoWorldsDrivingTheSameInputsStayBitIdentical) {
    auto run = [](std::vector<float>& state) {
        Engine local;
        local.AddSubsystem<PhysicsWorld>();
        GameObject& ground = local.CreateObject("Ground");
        ground.transform().SetPosition({0.0f, -0.5f, 0.0f});
        ground.AddComponent<BoxCollider>().size = {400.0f, 1.0f, 400.0f};
        std::vector<WheelCollider*> wheels;
        std::vector<Rigidbody*> bodies;
        for (int v = 0; v < 3; ++v) {
            GameObject& object = local.CreateObject("V");
            object.transform().SetPosition({v * 20.0f, 0.7f, 0.0f});
            object.AddComponent<BoxCollider>().size = {1.8f, 0.6f, 4.0f};
            auto& body = object.AddComponent<Rigidbody>();
            body.mass = 1200.0f;
            bodies.push_back(&body);
            for (int w = 0; w < 4; ++w) {
                GameObject& wheel = local.CreateObject("W", &object.transform());
                wheel.transform().SetLocalPosition({w % 2 ? 0.8f : -0.8f, 0.0f, w < 2 ? 1.2f : -1.2f});
                wheels.push_back(&wheel.AddComponent<WheelCollider>());
            }
        }
        for (int step = 0; step < 500; ++step) {
            for (std::size_t i = 0; i < wheels.size(); ++i) {
                wheels[i]->motorTorque = (i % 4 >= 2) ? 200.0f + 50.0f * std::sin(step * 0.05f) : 0.0f;
                wheels[i]->steerAngle = (i % 4 < 2) ? 15.0f * std::sin(step * 0.02f + i) : 0.0f;
            }
            local.Frame(kStep);
        }
        for (Rigidbody* body : bodies) {
            for (float x : {body->position().x, body->position().y, body->position().z, body->rotation().w,
                            body->velocity().x, body->angularVelocity().y}) {
                state.push_back(x);
            }
        }
        for (WheelCollider* wheel : wheels) state.push_back(wheel->rpm());
    };
    std::vector<float> first;
    std::vector<float> second;
    run(first);
    run(second);
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    EXPECT_GT(std::fabs(first[0]) + std::fabs(first[2]), 1.0f);  // they did drive
}

}  // namespace
}  // namespace physicstest

namespace physicstest {
namespace {

// A tyre stands on what its collider could touch: a bar lying under the rear wheels is stood on unless either
// side excludes the other's layer, and then the tyres roll through it onto the ground.
TEST_F(WheelColliderTest, TyresStandOnlyOnWhatTheirExcludedLayersLetThemTouch) {
    constexpr int kBarLayer = 10;
    constexpr int kWheelLayer = 11;
    struct Case {
        const char* what;
        bool wheelsExcludeBar;
        bool barExcludesWheels;
        const char* expectedGround;
    };
    const Case cases[] = {
        {"nothing excluded", false, false, "Bar"},
        {"the wheels exclude the bar's layer", true, false, "Ground"},
        {"the bar excludes the wheels' layer", false, true, "Ground"},
    };
    Ground();
    std::vector<std::pair<Vehicle, Rigidbody*>> parked;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const float x = 20.0f * static_cast<float>(i);  // side by side, well apart
        Rigidbody& bar = Box({x, 0.05f, -1.25f}, 120.0f, {3.0f, 0.1f, 0.1f}, "Bar");
        bar.gameObject().SetLayer(kBarLayer);
        if (c.barExcludesWheels) bar.gameObject().GetComponent<BoxCollider>()->excludeLayers = 1u << kWheelLayer;
        Vehicle car = MakeVehicle({x, RestHeight() + 0.1f, 0.0f});
        for (WheelCollider* wheel : car.wheels) {
            wheel->gameObject().SetLayer(kWheelLayer);
            if (c.wheelsExcludeBar) wheel->excludeLayers = 1u << kBarLayer;
        }
        parked.emplace_back(car, &bar);
    }
    Run(0.1f);  // the first steps, before the load rolls the bar out from under the tyres
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        WheelHit hit;
        ASSERT_TRUE(parked[i].first.wheels[2]->GetGroundHit(hit));
        EXPECT_EQ(hit.collider->gameObject().name(), cases[i].expectedGround);
        EXPECT_GT(parked[i].second->position().y, 0.0f);  // the bar is never pressed into the ground
    }
}

}  // namespace
}  // namespace physicstest

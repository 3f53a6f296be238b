// The self-driving tractor: its worked numbers (torque against speed, the swing of the steer, the halt near the
// player, the hold at rest) on a tractor built in code, and its drive and halt on the real physics world.
#include "platform/core/Engine.h"
#include "platform/math/Rotations.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "vehicles/ai/AITractorController.h"
#include "vehicles/common/AntiRollBar.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cmath>
#include <numbers>

namespace game {
namespace {

constexpr float kStep = 0.02f;

// A 2500 kg tractor with `wheels` wheels (four: front left, front right, rear left, rear right) and a mesh
// for each. On flat ground by default; floating (no ground, no gravity) when the test wants the body's own
// velocity rule without tyre forces.
struct AITractorRig {
    explicit AITractorRig(bool onGround = true, int wheels = 4, bool aiSetInScene = false) {
        world.AddSubsystem<engine::PhysicsWorld>();
        if (onGround) {
            engine::GameObject& ground = world.CreateObject("Ground");
            auto& box = ground.AddComponent<engine::BoxCollider>();
            box.size = {600.0f, 1.0f, 600.0f};
            box.center = {0.0f, -0.5f, 0.0f};
        }
        // Configured while inactive, the way a scene file sets fields before the body enters the world.
        root = &world.CreateObject("FieldTractor");
        root->SetActive(false);
        root->transform().SetPosition({0.0f, 0.9f, 0.0f});
        body = &root->AddComponent<engine::Rigidbody>();
        body->mass = 2500.0f;
        body->useGravity = onGround;
        auto& hull = root->AddComponent<engine::BoxCollider>();
        hull.size = {1.6f, 0.8f, 2.0f};
        hull.center = {0.0f, 0.5f, 0.0f};
        ai = &root->AddComponent<AITractorController>();
        const engine::Vector3 mounts[] = {
            {-0.9f, 0.0f, 1.3f}, {0.9f, 0.0f, 1.3f}, {-0.9f, 0.0f, -1.2f}, {0.9f, 0.0f, -1.2f}};
        for (int i = 0; i < wheels; ++i) {
            engine::GameObject& mount = world.CreateObject("Wheel" + std::to_string(i), &root->transform());
            mount.transform().SetLocalPosition(mounts[i]);
            auto& wheel = mount.AddComponent<engine::WheelCollider>();
            wheel.radius = 0.55f;
            ai->wheelColliders.emplace_back(&wheel);
            ai->wheelMeshes.emplace_back(&world.CreateObject("Mesh" + std::to_string(i)).transform());
        }
        if (aiSetInScene) ai->SetAIState(true);
        player = &world.CreateObject("Player").transform();
        player->SetPosition({0.0f, 0.0f, 100.0f});
        ai->player = player;
        root->SetActive(true);
        world.Frame(kStep);  // first frame: the controller takes its body and sets its tyres
    }

    engine::WheelCollider& Wheel(size_t i) const { return *ai->wheelColliders[i]; }
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) world.Frame(kStep);
    }
    void SetForwardSpeed(float metresPerSecond) { body->SetVelocity(root->transform().forward() * metresPerSecond); }
    // Puts the clock so that the next physics step runs at game time `t`.
    void NextStepAt(double t) {
        world.time().time = t - kStep;
        world.time().fixedTime = t - kStep;
    }

    engine::Engine world;
    engine::GameObject* root = nullptr;
    engine::Rigidbody* body = nullptr;
    AITractorController* ai = nullptr;
    engine::Transform* player = nullptr;
};

TEST(AITractorController, FirstFrameStartsOffWithStifferTyresAndALowerCentreOfMass) {
    AITractorRig rig(true, 4, /*aiSetInScene=*/true);
    EXPECT_FALSE(rig.ai->IsAIEnabled());
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(rig.Wheel(i).forwardFriction.stiffness, 2.0f);
        EXPECT_FLOAT_EQ(rig.Wheel(i).sidewaysFriction.stiffness, 2.0f);
        EXPECT_FLOAT_EQ(rig.Wheel(i).forwardFriction.extremumSlip, 0.4f);  // the rest of the curve stays
    }
    EXPECT_EQ(rig.body->interpolation, engine::RigidbodyInterpolation::Interpolate);
    EXPECT_EQ(rig.body->collisionDetectionMode, engine::CollisionDetectionMode::ContinuousDynamic);
    // The hull's own centre (0, 0.5, 0) lowered by 0.6 m.
    EXPECT_NEAR(rig.body->centerOfMass().y, 0.5f - 0.6f, 1e-4f);
}

TEST(AITractorController, TorqueFallsWithSpeedAndTheLimitCutsAt8) {
    struct Case {
        float speed;   // m/s along the tractor's forward axis, before the step
        float torque;  // N·m on every wheel
    };
    const Case cases[] = {
        {0.0f, 2000.0f},  // 2.5 × 800 at standstill
        {4.0f, 1400.0f},  // half way to the limit
        {8.0f, 800.0f},   // at the limit
        {9.0f, 800.0f},   // above it, and cut back to 8 m/s in the same step
    };
    for (const Case& c : cases) {
        AITractorRig rig(/*onGround=*/false);  // floating: no tyre or gravity changes the measured speed
        rig.ai->SetAIState(true);
        rig.SetForwardSpeed(c.speed);
        rig.Step();
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(rig.Wheel(i).motorTorque, c.torque) << "speed " << c.speed << " wheel " << i;
            EXPECT_FLOAT_EQ(rig.Wheel(i).brakeTorque, 0.0f);
        }
        EXPECT_LE(glm::length(rig.body->velocity()), 8.0f + 1e-3f) << "speed " << c.speed;
        if (c.speed > 8.0f) {
            EXPECT_GT(glm::length(rig.body->velocity()), 7.8f);
        }
    }
}

TEST(AITractorController, StandingTractorIsPushedForwardOnlyWhenItsDragIsLow) {
    // Floating, so that the only force on the body is the push: Δv = F·dt / m = 1000 N × 0.02 s / 2500 kg.
    for (const float drag : {0.0f, 1.0f}) {
        AITractorRig rig(/*onGround=*/false);
        rig.body->drag = drag;
        rig.ai->SetAIState(true);
        rig.Step();
        const float forward = glm::dot(rig.body->velocity(), rig.root->transform().forward());
        // (The wheels spinning up in the air take a little of it.)
        EXPECT_NEAR(forward, drag < 1.0f ? 1000.0f * kStep / 2500.0f : 0.0f, 3e-4f) << "drag " << drag;
    }
}

TEST(AITractorController, SteerSwingsWithGameTime) {
    struct Case {
        double time;  // game seconds of the step
        float steer;  // degrees on both front wheels
    };
    const Case cases[] = {
        {std::numbers::pi, 25.0f},         // sin(π/2) × 25
        {3.0 * std::numbers::pi, -25.0f},  // sin(3π/2) × 25
        {std::numbers::pi / 3.0, 12.5f},   // sin(π/6) × 25
    };
    for (const Case& c : cases) {
        AITractorRig rig;
        rig.ai->SetAIState(true);
        rig.NextStepAt(c.time);
        rig.Step();
        EXPECT_NEAR(rig.Wheel(0).steerAngle, c.steer, 1e-3f) << "t " << c.time;
        EXPECT_NEAR(rig.Wheel(1).steerAngle, c.steer, 1e-3f);
        EXPECT_FLOAT_EQ(rig.Wheel(2).steerAngle, 0.0f);  // rear wheels never steer
        EXPECT_FLOAT_EQ(rig.Wheel(3).steerAngle, 0.0f);
    }
}

TEST(AITractorController, HaltsOnlyWhileThePlayerOnFootIsCloserThanTheStopDistance) {
    struct Case {
        float distance;  // metres from the tractor to the player
        bool inside;     // the player sits in the tractor
        bool assigned;   // the player reference is set
        bool halts;
    };
    const Case cases[] = {
        {4.9f, false, true, true},    // within 5 m on foot: light brake, no torque
        {5.0f, false, true, false},   // exactly 5 m: drives
        {1.0f, true, true, false},    // inside, standing next to it: keeps driving
        {1.0f, false, false, false},  // no player reference: never halts
    };
    for (const Case& c : cases) {
        AITractorRig rig;
        rig.ai->SetAIState(true);
        rig.SetForwardSpeed(0.0f);
        rig.ai->SetPlayerState(c.inside);
        rig.player->SetPosition(rig.root->transform().position() + engine::Vector3{c.distance, 0.0f, 0.0f});
        if (!c.assigned) rig.ai->SetPlayerReference(nullptr);
        rig.Step();
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(rig.Wheel(i).brakeTorque, c.halts ? 200.0f : 0.0f) << "distance " << c.distance;
            EXPECT_FLOAT_EQ(rig.Wheel(i).motorTorque, c.halts ? 0.0f : 2000.0f) << "distance " << c.distance;
        }
    }
}

TEST(AITractorController, SwitchedOffRollsFreelyWhenMovingAndIsHeldAtRestWhenNearlyStill) {
    struct Case {
        float speed;  // m/s, before the steps
        float brake;  // N·m on every wheel
        bool comesToRest;
    };
    const Case cases[] = {
        {0.5f, 0.0f, false},    // pushed or towed: no brakes, it rolls on as it was pushed
        {0.2f, 3000.0f, true},  // nearly still: braked, its spin stopped, and eased (not snapped) to rest
    };
    for (const Case& c : cases) {
        AITractorRig rig(/*onGround=*/false);
        rig.SetForwardSpeed(c.speed);
        rig.body->SetAngularVelocity({0.0f, 0.3f, 0.0f});
        rig.Step();
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(rig.Wheel(i).brakeTorque, c.brake) << "speed " << c.speed;
            EXPECT_FLOAT_EQ(rig.Wheel(i).motorTorque, 0.0f);
        }
        const float afterOneStep = glm::length(rig.body->velocity());
        rig.Step(100);  // two seconds
        const float afterTwoSeconds = glm::length(rig.body->velocity());
        if (c.comesToRest) {
            EXPECT_LT(afterOneStep, c.speed);
            EXPECT_GT(afterOneStep, 0.9f * c.speed) << "eased, not stopped dead";
            EXPECT_LT(afterTwoSeconds, 0.01f);
            EXPECT_NEAR(glm::length(rig.body->angularVelocity()), 0.0f, 1e-6f);
        } else {
            EXPECT_NEAR(afterOneStep, c.speed, 1e-5f);
            EXPECT_NEAR(afterTwoSeconds, c.speed, 1e-4f);
        }
    }
}

TEST(AITractorController, AntiRollTravelIsTheUnusedShareOfTheSuspension) {
    AITractorRig rig;
    rig.Step(75);  // settled on its springs
    for (size_t i = 0; i < 4; ++i) {
        const engine::WheelCollider& wheel = rig.Wheel(i);
        ASSERT_TRUE(wheel.isGrounded());
        EXPECT_NEAR(AntiRollBar::Travel(wheel), 1.0f - wheel.compression() / wheel.suspensionDistance, 1e-3f);
    }
    rig.root->transform().SetPosition({0.0f, 50.0f, 0.0f});
    rig.Step();
    EXPECT_FLOAT_EQ(AntiRollBar::Travel(rig.Wheel(0)), 1.0f);  // in the air: fully extended
}

TEST(AITractorController, ThreeWheelsAreDrivenAndShownWithoutAntiRollBars) {
    AITractorRig rig(true, 3);
    rig.ai->SetAIState(true);
    rig.Step(10);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_GT(rig.Wheel(i).motorTorque, 0.0f);
        engine::Vector3 position;
        engine::Quaternion rotation;
        rig.Wheel(i).GetWorldPose(position, rotation);
        // The mesh takes the pose in the physics step, before the world moves the body on by one step.
        EXPECT_NEAR(glm::distance(rig.ai->wheelMeshes[i]->position(), position), 0.0f, 0.05f);
    }
}

// The real drive, at uneven frame rates: from rest the tractor weaves off, never above its limit, and halts
// when the player walks up in front of it.
class AITractorDrive : public ::testing::TestWithParam<float> {};

TEST_P(AITractorDrive, WeavesOffUnderTheLimitAndHaltsWhenThePlayerWalksUp) {
    const float frame = GetParam();
    AITractorRig rig;
    rig.ai->SetAIState(true);
    float path = 0.0f;
    float fastest = 0.0f;
    float leftmost = 0.0f;
    float rightmost = 0.0f;
    for (float t = 0.0f; t < 10.0f; t += frame) {
        const engine::Vector3 before = rig.root->transform().position();
        rig.world.Frame(frame);
        path += glm::distance(before, rig.root->transform().position());
        fastest = std::max(fastest, glm::length(rig.body->velocity()));
        const float x = rig.root->transform().position().x;
        leftmost = std::min(leftmost, x);
        rightmost = std::max(rightmost, x);
    }
    EXPECT_GT(path, 40.0f);
    EXPECT_LE(fastest, 8.0f + 0.05f);
    EXPECT_GT(rightmost - leftmost, 5.0f);  // it weaves, it does not run straight

    // The player steps in 3 m ahead: the tractor coasts to a stop on its light brake.
    for (float t = 0.0f; t < 20.0f; t += frame) {
        rig.player->SetPosition(rig.root->transform().position() + rig.root->transform().forward() * 3.0f);
        rig.world.Frame(frame);
    }
    EXPECT_LT(glm::length(rig.body->velocity()), 0.3f);
    EXPECT_FLOAT_EQ(rig.Wheel(0).brakeTorque, 200.0f);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, AITractorDrive, ::testing::Values(1.0f / 144.0f, 1.0f / 60.0f, 1.0f / 30.0f));

}  // namespace
}  // namespace game

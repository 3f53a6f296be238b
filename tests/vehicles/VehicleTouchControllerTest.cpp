// The button-driven vehicle's forces, and the holder that shows its "TouchUI" panel.
#include "platform/core/Engine.h"
#include "platform/math/Rotations.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "vehicles/touch/TouchVehicleInputManager.h"
#include "vehicles/touch/VehicleTouchController.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace game {
namespace {

using engine::Vector3;

// A 10 kg cart floating free (no gravity, no drag), turned 90 degrees so its forward is world +x.
class VehicleTouchControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.AddSubsystem<engine::PhysicsWorld>();
        // Configured while inactive, the way a scene file sets fields before the body enters the world.
        engine::GameObject& cart = engine.CreateObject("Cart");
        // Keeps the body out of the simulation until its mass, gravity and drag are set and the
        // controller has its `rb`.
        cart.SetActive(false);
        cart.transform().SetRotation(engine::math::Euler(0.0f, 90.0f, 0.0f));
        cart.AddComponent<engine::BoxCollider>();
        body = &cart.AddComponent<engine::Rigidbody>();
        body->mass = kMass;
        body->useGravity = false;
        // With no angular drag, a spin changes only through the turn buttons, which the turning
        // test depends on.
        body->angularDrag = 0.0f;
        controller = &cart.AddComponent<VehicleTouchController>();
        controller->rb = body;
        cart.SetActive(true);
        // Spent before a button is down, so the first Step() of a test measures a single step of
        // button force from rest.
        engine.Frame(0.02f);  // first frame
    }
    void Step() { engine.Frame(0.02f); }

    static constexpr float kMass = 10.0f;
    engine::Engine engine;
    engine::Rigidbody* body = nullptr;
    VehicleTouchController* controller = nullptr;
};

// Turned by 90 degrees, the cart gains speed on x and none on z, which shows that the force
// follows the cart and not the world axes. The expected gain is 60 × 0.02 / 10 = 0.12 m/s.
TEST_F(VehicleTouchControllerTest, AccelerateAddsMoveForceTimesTheStepAlongForwardAndReverseCancelsIt) {
    controller->SetAccelerate(true);
    Step();
    // 3000 × 0.02 = 60 N for one 0.02 s step on 10 kg.
    EXPECT_NEAR(body->velocity().x, 60.0f * 0.02f / kMass, 1e-4f);
    EXPECT_NEAR(body->velocity().z, 0.0f, 1e-4f);
    // Accelerate is still held, so the two forces add up to zero and the cart keeps its 0.12 m/s.
    // Reverse does not replace accelerate, or the speed would have dropped.
    controller->SetReverse(true);
    Step();
    EXPECT_NEAR(body->velocity().x, 60.0f * 0.02f / kMass, 1e-4f);
}

// The loss is a share of the present speed, not a fixed amount: 10 m/s becomes 9 m/s after one
// step.
TEST_F(VehicleTouchControllerTest, BrakeRemovesATenthOfTheSpeedPerStep) {
    body->SetVelocity({10.0f, 0.0f, 0.0f});
    controller->SetBrake(true);
    Step();
    EXPECT_NEAR(body->velocity().x, 9.0f, 1e-3f);
}

TEST_F(VehicleTouchControllerTest, BothSideBrakesPushStraightBackward) {
    controller->SetBrakeLeft(true);
    controller->SetBrakeRight(true);
    Step();
    // Each side brake pushes 1000 × 0.02 = 20 N diagonally to the rear. The sideways parts cancel
    // and the backward parts add up to sqrt(2) × 20 = 28.3 N, which gives 28.3 × 0.02 / 10 = 0.057
    // m/s.
    const float expected = std::sqrt(2.0f) * 1000.0f * 0.02f * 0.02f / kMass;
    EXPECT_NEAR(body->velocity().x, -expected, 1e-4f);  // backward is world -x here
    EXPECT_NEAR(body->velocity().z, 0.0f, 1e-4f);
    // The sideways speed is still zero here, so its sign after the next step comes from the left
    // brake alone.
    controller->SetBrakeRight(false);
    Step();
    EXPECT_GT(body->velocity().z, 0.0f);  // the left side brake alone pushes toward the rear-left: world +z here
}

TEST_F(VehicleTouchControllerTest, TurnButtonsTurnLeftAndRightSeenFromAbove) {
    controller->SetTurnLeft(true);
    Step();
    EXPECT_LT(body->angularVelocity().y, 0.0f);  // counter-clockwise from above
    controller->SetTurnLeft(false);
    controller->SetTurnRight(true);
    // The first step to the right has to undo the spin left over from the left turn, which nothing
    // damps; the second one turns the cart clearly to the right.
    Step();
    Step();
    EXPECT_GT(body->angularVelocity().y, 0.0f);
}

TEST(TouchVehicleInputManagerTest, SettingAVehicleShowsTheTouchPanelAndClearingItHidesIt) {
    engine::Engine engine;
    engine::GameObject& panel = engine.CreateObject("TouchUI");
    // The panel starts hidden, so the holder has to find it while it is inactive. The checks below
    // run without a frame, so showing and hiding take effect within the call.
    panel.SetActive(false);
    auto& holder = engine.CreateObject("TouchInput").AddComponent<TouchVehicleInputManager>();
    EXPECT_EQ(TouchVehicleInputManager::instance(engine).get(), &holder);
    auto& cart = engine.CreateObject("Cart").AddComponent<VehicleTouchController>();

    holder.SetActiveVehicle(&cart);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_EQ(holder.GetActiveVehicle(), &cart);
    holder.SetActiveVehicle(nullptr);
    EXPECT_FALSE(panel.activeSelf());
    holder.SetActiveVehicle(&cart);
    EXPECT_TRUE(panel.activeSelf());

    auto& later = engine.CreateObject("TouchInput2").AddComponent<TouchVehicleInputManager>();
    // The holder created last becomes the instance, replacing the earlier one although that still
    // exists.
    EXPECT_EQ(TouchVehicleInputManager::instance(engine).get(), &later);
}

TEST(TouchVehicleInputManagerTest, WithoutATouchPanelOnlyTheVehicleIsStored) {
    // No "TouchUI" object exists in this world, so the call must store the vehicle without having
    // a panel to show.
    engine::Engine engine;
    auto& holder = engine.CreateObject("TouchInput").AddComponent<TouchVehicleInputManager>();
    auto& cart = engine.CreateObject("Cart").AddComponent<VehicleTouchController>();
    holder.SetActiveVehicle(&cart);
    EXPECT_EQ(holder.GetActiveVehicle(), &cart);
}

}  // namespace
}  // namespace game

// The TractorYard content on the real engine: the scene and the tractor template load, the driven tractor
// pulls away on its driving canvas's accelerate button and its speed label settles at the drive cut-off.
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/math/Rotations.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Light.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "player/FakePlayerVisual.h"
#include "vehicles/common/FuelMeterController.h"
#include "vehicles/common/SpeedometerController.h"
#include "vehicles/tractor/AdvancedTractorController.h"
#include "vehicles/tractor/LiftManager.h"
#include "vehicles/tractor/PlayerVehicleManager.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

#include <string>

namespace game {
namespace {

class TractorYardTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.AddSubsystem<engine::PhysicsWorld>();
        engine::AudioSettings audio;
        audio.backend = engine::AudioBackendKind::Headless;
        audio.soundFolders = {VILLAGE_SOUND_DIR};
        engine.AddSubsystem<engine::AudioSystem>(audio);
        engine::SceneManagerOptions options;
        options.assetRoot = std::string(VILLAGE_SOURCE_DIR) + "/assets";
        scenes = &engine.AddSubsystem<engine::SceneManager>(options);
        const engine::SceneLoadResult result = scenes->LoadNow(options.assetRoot + "/scenes/TractorYard.json");
        ASSERT_TRUE(result.ok()) << result.Summary();
        tractor = engine.Find("Tractor")->GetComponent<AdvancedTractorController>();
        ASSERT_NE(tractor, nullptr);
    }
    void Seconds(float seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / 0.02f)); ++i) engine.Frame(0.02f);
    }
    engine::Button& ButtonNamed(const char* path) { return *engine.Find(path)->GetComponent<engine::Button>(); }

    engine::Engine engine;
    engine::SceneManager* scenes = nullptr;
    AdvancedTractorController* tractor = nullptr;
};

TEST_F(TractorYardTest, HoldingTheAccelerateButtonForTenSecondsReadsAboutThirtyKmhOnTheCockpitLabel) {
    Seconds(1.0f);  // settle on the suspension
    engine::Button& accelerate = ButtonNamed("DrivingCanvas/AccelerateButton");
    accelerate.onPointerDown.Invoke();
    Seconds(10.0f);
    const std::string label = tractor->speedText->text;
    ASSERT_TRUE(label.ends_with(" km/h")) << label;
    EXPECT_GE(std::stof(label), 25.0f) << label;
    EXPECT_LE(std::stof(label), 32.0f) << label;
    EXPECT_FALSE(tractor->IsAirborne());
    EXPECT_GT(engine::math::Rotate(tractor->transform().rotation(), engine::kVector3Up).y, 0.95f);
    accelerate.onPointerUp.Invoke();
    ButtonNamed("DrivingCanvas/BrakeButton").onPointerDown.Invoke();
    Seconds(4.0f);
    EXPECT_LT(tractor->GetSpeed(), 1.0f);
}

TEST_F(TractorYardTest, TheSecondTractorIsParkedUnderHeavyLoadAndTheLiftButtonsMoveTheDrivenTractorsHitch) {
    auto* heavy = engine.Find("Tractor (Heavy)")->GetComponent<AdvancedTractorController>();
    ASSERT_NE(heavy, nullptr);
    EXPECT_TRUE(heavy->isTowingHeavyLoad);
    EXPECT_FALSE(heavy->enabled());
    EXPECT_FALSE(tractor->isTowingHeavyLoad);

    auto* lift = engine.Find("Tractor")->GetComponent<LiftManager>();
    ASSERT_NE(PlayerVehicleManager::Instance(engine).get(), nullptr);
    EXPECT_EQ(PlayerVehicleManager::Instance(engine).get()->currentLift.get(), lift);
    Seconds(0.1f);
    ButtonNamed("DrivingCanvas/LiftUpButton").onPointerDown.Invoke();
    Seconds(2.0f);
    ButtonNamed("DrivingCanvas/LiftUpButton").onPointerUp.Invoke();
    EXPECT_NEAR(lift->hydraulicRotation(), 10.0f, 0.2f);
    EXPECT_NE(engine.Find("Tractor/TractorAttachPoint"), nullptr);
    EXPECT_EQ(engine.Find("Tractor/TractorAttachPoint")->tag(), "TractorAttachPoint");
}

// The yard's driver figure sits on the driven tractor's seat as it pulls away; the stunt button shows because
// that driver sits on a tractor, and the view button flips between the chase and the cab cameras.
TEST_F(TractorYardTest, TheDriverRidesTheSeatAndTheStuntAndViewButtonsServeTheDrivenTractor) {
    const engine::Transform& seat = engine.Find("Tractor/Cab/Seat")->transform();
    const engine::Transform& driver = engine.Find("Tractor/Driver")->transform();
    ASSERT_NE(driver.gameObject().GetComponent<FakePlayerVisual>(), nullptr);
    Seconds(1.0f);
    engine::Button& accelerate = ButtonNamed("DrivingCanvas/AccelerateButton");
    accelerate.onPointerDown.Invoke();
    Seconds(3.0f);
    accelerate.onPointerUp.Invoke();
    EXPECT_GT(tractor->GetSpeed(), 3.0f);
    // The figure takes the seat's pose in each frame step; the seat has moved on by the body's last step since.
    Seconds(0.02f);
    EXPECT_LT(glm::length(driver.position() - seat.position()), 0.2f);
    EXPECT_GT(glm::dot(engine::math::Rotate(driver.rotation(), engine::kVector3Forward),
                       engine::math::Rotate(seat.rotation(), engine::kVector3Forward)),
              0.99f);

    EXPECT_TRUE(engine.Find("DrivingCanvas/StuntButton") != nullptr);  // found only while active
    engine::GameObject* chase = engine.Find("Tractor/ChaseCamera");
    ASSERT_NE(chase, nullptr);
    ButtonNamed("DrivingCanvas/ViewButton").onClick.Invoke();
    EXPECT_FALSE(chase->activeSelf());
    ASSERT_NE(engine.Find("Tractor/CabCamera"), nullptr);
    ButtonNamed("DrivingCanvas/ViewButton").onClick.Invoke();
    EXPECT_TRUE(chase->activeSelf());
    EXPECT_EQ(engine.Find("Tractor/CabCamera"), nullptr);
}

// The cart has no gauges of its own: the dashboard's speedometer takes it as its vehicle at the first press of
// the cart's forward button, the fuel gauge burns with the distance it rolls, and the lights button switches
// both of its headlights together.
TEST_F(TractorYardTest, TheCartsDashboardFollowsTheCartAndItsLightsSwitchTogether) {
    auto& speedometer = *engine.Find("CartDashboard/Speedometer")->GetComponent<SpeedometerController>();
    auto& fuel = *engine.Find("CartDashboard/FuelGauge")->GetComponent<FuelMeterController>();
    Seconds(1.0f);
    EXPECT_EQ(speedometer.currentSpeed(), 0.0f);
    engine::Button& forward = ButtonNamed("TouchUI/CartForward");
    forward.onPointerDown.Invoke();
    Seconds(2.0f);
    forward.onPointerUp.Invoke();
    const auto* body = engine.Find("Cart")->GetComponent<engine::Rigidbody>();
    EXPECT_GT(speedometer.currentSpeed(), 1.0f);
    EXPECT_NEAR(speedometer.currentSpeed(), glm::length(body->velocity()) * 3.6f, 1.5f);
    EXPECT_NE(speedometer.speedometerText->text, "000 km/h");
    EXPECT_LT(fuel.currentFuel, fuel.maxFuel);
    EXPECT_NE(fuel.fuelText->text, "100%");

    const engine::Light* left = engine.Find("Cart/HeadlightLeft")->GetComponent<engine::Light>();
    const engine::Light* right = engine.Find("Cart/HeadlightRight")->GetComponent<engine::Light>();
    EXPECT_FALSE(left->enabled() || right->enabled());
    ButtonNamed("CartDashboard/LightsButton").onClick.Invoke();
    EXPECT_TRUE(left->enabled() && right->enabled());
    ButtonNamed("CartDashboard/LightsButton").onClick.Invoke();
    EXPECT_FALSE(left->enabled() || right->enabled());
}

// The template's cab, bonnet, wheel-arch and hitch colliders leave the line under each rear wheel's mount clear,
// so the wheel-clipping guard's probe still meets the yard's ground and lifts a tractor sunk into it. Rolled
// 15 degrees, one rear mount at a time is 0.3 m under the ground and the other above it.
TEST_F(TractorYardTest, TheWheelGuardStillSeesTheGroundPastTheTractorsOwnColliders) {
    constexpr float kYardGround = 1.0f;  // the scene's ground level
    Seconds(1.0f);
    engine::Rigidbody& body = *tractor->gameObject().GetComponent<engine::Rigidbody>();
    body.isKinematic = true;
    for (const bool left : {true, false}) {
        SCOPED_TRACE(left ? "left" : "right");
        const char* sunkPath = left ? "Tractor/Wheels/RearLeft" : "Tractor/Wheels/RearRight";
        const char* otherPath = left ? "Tractor/Wheels/RearRight" : "Tractor/Wheels/RearLeft";
        const engine::Transform& sunkWheel = engine.Find(sunkPath)->transform();
        const engine::Transform& otherWheel = engine.Find(otherPath)->transform();
        body.SetRotation(engine::math::Euler({0.0f, 0.0f, left ? 15.0f : -15.0f}));
        const float mountY = sunkWheel.position().y;
        ASSERT_GT(otherWheel.position().y - mountY, 0.45f);
        // Sunk with the controller off for one step, so that the world has the body where it now stands.
        tractor->SetEnabled(false);
        body.SetPosition(body.position() + engine::Vector3{0.0f, kYardGround - 0.3f - mountY, 0.0f});
        Seconds(0.02f);
        tractor->SetEnabled(true);
        const float before = body.position().y;
        Seconds(0.02f);
        EXPECT_GT(body.position().y - before, 0.25f);
        EXPECT_GT(sunkWheel.position().y, kYardGround - 0.05f);
    }
}

// The yard has the edge the village has: a tractor coasting at 30 km/h toward the end of the ground is held by
// the boundary wall on the ground, and a loose cart that still drops below the world is brought back.
TEST_F(TractorYardTest, TheEdgeOfTheYardHoldsACoastingTractorAndTheNetCatchesWhatFalls) {
    constexpr float kYardGround = 1.0f;  // the scene's ground level
    constexpr float kEdge = 150.0f;      // the ground is 300 m across
    engine::Rigidbody& body = *tractor->gameObject().GetComponent<engine::Rigidbody>();
    tractor->SetEnabled(false);
    body.SetPosition({kEdge - 25.0f, kYardGround + 0.3f, 0.0f});
    body.SetRotation(engine::math::Euler(0.0f, 90.0f, 0.0f));
    body.SetVelocity({30.0f / 3.6f, 0.0f, 0.0f});
    float lowest = body.position().y;
    for (int i = 0; i < 400; ++i) {
        engine.Frame(0.02f);
        lowest = std::min(lowest, body.position().y);
    }
    EXPECT_GT(body.position().x, kEdge - 5.0f) << "it coasted up to the edge";
    EXPECT_LT(body.position().x, kEdge + 1.0f);
    EXPECT_GT(lowest, kYardGround - 1.0f) << "it went over the edge";

    engine::GameObject& cart = *engine.Find("Cart");
    const engine::Vector3 home = cart.transform().position();
    cart.transform().SetPosition({home.x, -500.0f, home.z});
    Seconds(1.0f);
    EXPECT_LT(glm::distance(cart.transform().position(), home), 1.5f);
}

}  // namespace
}  // namespace game

// The main road through the real scenes at uneven frame times: what the player sees while walking up, getting
// in, driving and getting out, and how the tractor behaves when it is braked, left or let roll.
#include "GameRig.h"

#include "platform/math/MathUtil.h"
#include "platform/math/Rotations.h"
#include "platform/render/Camera.h"
#include "player/UniversalVehicleEnterExit.h"
#include "vehicles/tractor/AdvancedTractorController.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace village {
namespace {

float PitchDegrees(const engine::Transform& transform) {
    const engine::Vector3 forward = engine::math::Rotate(transform.rotation(), engine::kVector3Forward);
    return std::asin(std::clamp(forward.y, -1.0f, 1.0f)) * 57.29578f;
}

// While the tractor drives, the orbit camera's distance to its target changes by little from frame to frame:
// no step each time a physics step lands in a frame.
TEST(MainRoadTest, TheDrivingCameraFollowsItsTargetWithoutJudder) {
    GameRig game("Village", "WalkEnterDriveExit.json");
    ASSERT_TRUE(game.loaded);
    const engine::Transform& camera = game.Object("VehicleCameraThirdPerson").transform();
    const engine::Transform& target = game.Object("Tractor/CameraTarget").transform();
    auto* tractor = game.Object("Tractor").GetComponent<game::AdvancedTractorController>();
    game.Seconds(5.5f);  // walked up, got in, the throttle is held from 4 s
    std::vector<float> distances;
    game.Seconds(3.5f, [&] {
        if (tractor->GetSpeed() > 10.0f) distances.push_back(glm::distance(camera.position(), target.position()));
    });
    ASSERT_GT(distances.size(), 60u) << "the tractor never got going";
    for (size_t i = 2; i < distances.size(); ++i) {
        // Second differences: a smooth approach bends gently; a jump of the followed pose shows as a spike.
        const float bend = distances[i] - 2.0f * distances[i - 1] + distances[i - 2];
        EXPECT_LT(std::abs(bend), 0.03f) << "frame " << i << " at " << distances[i];
    }
}

// Every frame is drawn from a camera that stands by the player or the tractor: none from the world's origin
// when the orbit camera is switched on.
TEST(MainRoadTest, NoFrameIsDrawnFromACameraThatWasNotPlaced) {
    GameRig game("Village", "WalkEnterDriveExit.json");
    ASSERT_TRUE(game.loaded);
    const engine::Transform& tractor = game.Object("Tractor").transform();
    engine::GameObject& player = game.Object("Player");
    const engine::Transform& playerTransform = player.transform();
    game.Seconds(13.0f, [&] {
        const engine::Camera* camera = engine::Camera::main(game.engine);
        ASSERT_NE(camera, nullptr);
        const engine::Vector3 eye = camera->transform().position();
        const float near =
            std::min(glm::distance(eye, tractor.position()), glm::distance(eye, playerTransform.position()));
        EXPECT_LT(near, 15.0f) << camera->gameObject().name() << " at frame " << game.frames;
    });
}

// Fall recovery of the (interpolated) tractor: below y = −5 it comes back at 1 m, each time, and does not
// sink on below the world.
TEST(MainRoadTest, ATractorFallenOffTheWorldIsBroughtBackEachTime) {
    GameRig game("Village");
    ASSERT_TRUE(game.loaded);
    engine::Transform& tractor = game.Object("Tractor").transform();
    game.Seconds(0.5f);
    tractor.SetPosition({600.0f, -4.0f, 600.0f});  // over no ground
    float lowest = 0.0f;
    int recoveries = 0;
    bool wasLow = false;
    game.Seconds(4.0f, [&] {
        const float y = tractor.position().y;
        lowest = std::min(lowest, y);
        if (y < -4.5f) wasLow = true;
        if (wasLow && y > 0.5f) {
            ++recoveries;
            wasLow = false;
        }
    });
    EXPECT_GT(lowest, -5.7f);
    EXPECT_GE(recoveries, 2);
}

// The village's ground stands high enough that every parked vehicle rests above the entry's rescue height
// (0.5 m, below which a sunk vehicle is lifted to 1 m): getting in, with E or the button, moves none of them.
TEST(MainRoadTest, EnteringAParkedTractorMovesItLessThanFiveCentimetresUpOrDown) {
    GameRig game("Village", "WalkEnterDriveExit.json");
    ASSERT_TRUE(game.loaded);
    const engine::Transform& tractor = game.Object("Tractor").transform();
    game.Seconds(2.9f);  // walked up; E is pressed at 3 s
    const float parked = tractor.position().y;
    EXPECT_GT(parked, 0.5f);
    float lowest = parked, highest = parked;
    game.Seconds(1.0f, [&] {
        lowest = std::min(lowest, tractor.position().y);
        highest = std::max(highest, tractor.position().y);
    });
    ASSERT_TRUE(game.Object("VehicleCameraThirdPerson").activeSelf()) << "got in";
    EXPECT_LT(highest - parked, 0.05f);
    EXPECT_LT(parked - lowest, 0.05f);
    for (const char* vehicle : {"Tractor (Heavy)", "Car", "Truck", "FieldTractor"}) {
        EXPECT_GT(game.Object(vehicle).transform().position().y, 0.5f) << vehicle << " rests below the rescue height";
    }
}

// Hard braking from the drive cut-off keeps the tractor's wheels on the ground: its resting centre of mass is
// where the template puts it even though the first frame is shorter than a physics step.
TEST(MainRoadTest, BrakingHardFromTopSpeedKeepsTheTractorLevel) {
    GameRig game("TractorYard");
    ASSERT_TRUE(game.loaded);
    const engine::Transform& tractor = game.Object("Tractor").transform();
    auto* controller = game.Object("Tractor").GetComponent<game::AdvancedTractorController>();
    game.Seconds(1.0f);
    engine::Button& accelerate = game.ButtonAt("DrivingCanvas/AccelerateButton");
    accelerate.onPointerDown.Invoke();
    game.Seconds(10.0f);
    ASSERT_GT(controller->GetSpeed(), 25.0f);
    accelerate.onPointerUp.Invoke();
    game.ButtonAt("DrivingCanvas/BrakeButton").onPointerDown.Invoke();
    float steepest = 0.0f;
    game.Seconds(4.0f, [&] { steepest = std::max(steepest, std::abs(PitchDegrees(tractor))); });
    EXPECT_LT(steepest, 10.0f);
    EXPECT_LT(controller->GetSpeed(), 1.0f);
}

// Getting out while the throttle is held: the empty tractor keeps no drive torque and rolls to a stop.
TEST(MainRoadTest, ExitWhileAcceleratingLeavesTheTractorCoastingToRest) {
    GameRig game("Village");
    ASSERT_TRUE(game.loaded);
    engine::GameObject& tractorObject = game.Object("Tractor");
    auto* controller = tractorObject.GetComponent<game::AdvancedTractorController>();
    game.Seconds(0.5f);
    tractorObject.GetComponent<game::UniversalVehicleEnterExit>()->TriggerEnterViaManager();
    game.Seconds(1.5f);
    game.ButtonAt("DrivingCanvas/AccelerateButton").onPointerDown.Invoke();
    game.Seconds(3.0f);
    ASSERT_GT(controller->GetSpeed(), 10.0f);
    game.ButtonAt("DrivingCanvas/ExitButton").onClick.Invoke();  // the throttle stays held
    const engine::Vector3 leftAt = tractorObject.transform().position();
    game.Seconds(25.0f);
    EXPECT_LT(controller->GetSpeed(), 0.5f);
    EXPECT_LT(glm::distance(tractorObject.transform().position(), leftAt), 100.0f);
    EXPECT_FLOAT_EQ(controller->rearLeft->motorTorque, 0.0f);
    EXPECT_FLOAT_EQ(controller->rearRight->motorTorque, 0.0f);
}

// Engine on, no input: a rolling tractor slows down and comes to rest on flat ground.
TEST(MainRoadTest, ACoastingTractorComesToRestOnFlatGround) {
    GameRig game("TractorYard");
    ASSERT_TRUE(game.loaded);
    auto* controller = game.Object("Tractor").GetComponent<game::AdvancedTractorController>();
    game.Seconds(1.0f);
    engine::Button& accelerate = game.ButtonAt("DrivingCanvas/AccelerateButton");
    accelerate.onPointerDown.Invoke();
    game.Seconds(2.0f);
    accelerate.onPointerUp.Invoke();
    const float rolling = controller->GetSpeed();
    ASSERT_GT(rolling, 10.0f);
    game.Seconds(5.0f);
    EXPECT_LT(controller->GetSpeed(), rolling - 5.0f);  // slowing, not holding its speed
    game.Seconds(20.0f);
    EXPECT_LT(controller->GetSpeed(), 0.1f);
}

// A swipe turns the on-foot camera and the player's body to one yaw, so walking goes where the player looks.
TEST(MainRoadTest, TheOnFootCameraAndBodyShareOneYawAfterASwipe) {
    GameRig game("Village");
    ASSERT_TRUE(game.loaded);
    auto& input = *game.engine.GetSubsystem<engine::Input>();
    input.SetTouchscreenPresent(true);
    const engine::Transform& body = game.Object("Player").transform();
    const engine::Transform& eye = game.Object("Player/PlayerCamera").transform();
    game.Seconds(0.5f);
    input.InjectTouch(7, engine::TouchPhase::Began, {800.0f, 450.0f});
    game.Frame();
    for (int i = 1; i <= 12; ++i) {
        input.InjectTouch(7, engine::TouchPhase::Moved, {800.0f + 25.0f * static_cast<float>(i), 450.0f});
        game.Frame();
    }
    input.InjectTouch(7, engine::TouchPhase::Ended, {1100.0f, 450.0f});
    game.Frame();
    const float bodyYaw = body.eulerAngles().y;
    EXPECT_GT(std::abs(engine::math::DeltaAngle(0.0f, bodyYaw)), 20.0f);  // the swipe turned the player
    EXPECT_NEAR(engine::math::DeltaAngle(bodyYaw, eye.eulerAngles().y), 0.0f, 0.01f);
}

// Every scene that has the button cart lets it be driven: its forward button pushes it off over the ground.
TEST(MainRoadTest, TheCartOfEachSceneDrivesOnItsButtons) {
    for (const char* scene : {"Village", "TractorYard"}) {
        GameRig game(scene);
        ASSERT_TRUE(game.loaded) << scene;
        const engine::Transform& cart = game.Object("Cart").transform();
        game.Seconds(0.5f);
        const engine::Vector3 start = cart.position();
        engine::Button& forward = game.ButtonAt("TouchUI/CartForward");
        forward.onPointerDown.Invoke();
        game.Seconds(2.0f);
        forward.onPointerUp.Invoke();
        EXPECT_GT(glm::dot(cart.position() - start, engine::math::Rotate(cart.rotation(), engine::kVector3Forward)),
                  3.0f)
            << scene;
    }
}

}  // namespace
}  // namespace village

// The chase camera on the real village: after a turn at speed it swings back behind the tractor, a drag held
// on open screen keeps it where the player put it, and with the setting off it keeps its world heading.
#include "GameRig.h"

#include "cameras/ThirdPersonCamera.h"
#include "platform/math/MathUtil.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace village {
namespace {

// Degrees between where the camera looks from (camera to tractor, laid flat) and the tractor's heading.
float AngleFromBehind(engine::GameObject& camera, engine::GameObject& tractor) {
    const engine::Vector3 look = tractor.transform().position() - camera.transform().position();
    const engine::Vector3 forward = tractor.transform().forward();
    const float lookYaw = std::atan2(look.x, look.z) * engine::math::kRad2Deg;
    const float heading = std::atan2(forward.x, forward.z) * engine::math::kRad2Deg;
    return std::fabs(engine::math::DeltaAngle(lookYaw, heading));
}

float Heading(engine::GameObject& object) {
    const engine::Vector3 forward = object.transform().forward();
    return std::atan2(forward.x, forward.z) * engine::math::kRad2Deg;
}

// Tab gets into the tractor at 1 s; full throttle from 1.5 s; steering right from 5 s to 5.9 s, about a
// quarter turn at 30 km/h; then straight on.
nlohmann::json TurnScript(bool holdDrag) {
    nlohmann::json events = nlohmann::json::array({
        {{"at", 1.0}, {"key", "Tab"}},
        {{"at", 1.5}, {"keyDown", "UpArrow"}},
        {{"at", 5.0}, {"keyDown", "RightArrow"}},
        {{"at", 5.9}, {"keyUp", "RightArrow"}},
    });
    // A finger put down on open sky over the road at 4.5 s and held still to the end.
    if (holdDrag) events.push_back({{"at", 4.5}, {"hold", {960, 250}}, {"for", 10.0}});
    return {{"clock", "game"}, {"coordinates", "reference"}, {"events", events}};
}

struct Turn {
    const char* name;
    bool holdDrag;
    bool follows;  // the setting
};

class ChaseCamera : public ::testing::TestWithParam<Turn> {};

TEST_P(ChaseCamera, AfterAQuarterTurnAtSpeed) {
    const Turn turn = GetParam();
    const nlohmann::json script = TurnScript(turn.holdDrag);
    GameRig game("Village", InlineScript{script, turn.name});
    ASSERT_TRUE(game.loaded);
    engine::GameObject& tractor = game.Object("Tractor");
    engine::GameObject& camera = game.Object("VehicleCameraThirdPerson");
    auto* chase = camera.GetComponent<game::ThirdPersonCamera>();
    ASSERT_NE(chase, nullptr);
    game.Seconds(0.5f);
    chase->followVehicle = turn.follows;

    game.Seconds(4.4f);  // to 4.9 s: driving straight, the camera behind
    ASSERT_TRUE(camera.activeInHierarchy());
    const float headingBefore = Heading(tractor);
    const float yawBefore = chase->yaw();
    EXPECT_LT(AngleFromBehind(camera, tractor), 10.0f);

    game.Seconds(1.4f);  // the turn and the wheel coming back straight, to 6.3 s
    const float turned = std::fabs(engine::math::DeltaAngle(headingBefore, Heading(tractor)));
    EXPECT_GT(turned, 70.0f) << "the tractor turned " << turned << " degrees";
    EXPECT_LT(turned, 120.0f) << "the tractor turned " << turned << " degrees";
    auto* body = tractor.GetComponent<engine::Rigidbody>();
    EXPECT_GT(glm::length(body->velocity()) * 3.6f, 12.0f) << "at speed";

    game.Seconds(3.0f);
    if (turn.holdDrag || !turn.follows) {
        EXPECT_NEAR(chase->yaw(), yawBefore, 1e-3f) << "only a drag turns a held or non-following camera";
        EXPECT_GT(AngleFromBehind(camera, tractor), 60.0f);
    } else {
        EXPECT_LT(AngleFromBehind(camera, tractor), 20.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Village, ChaseCamera,
                         ::testing::Values(Turn{"SwingsBackBehind", false, true}, Turn{"HeldByADrag", true, true},
                                           Turn{"SettingOffKeepsItsWorldHeading", false, false}),
                         [](const auto& row) { return std::string(row.param.name); });

// Hitched, the view follows the trailer: about three seconds after the turn out of the yard it stands behind the
// trailer, with the trailer and the tractor pulling it both in the picture and the way ahead above them.
TEST(ChaseCameraTrailer, AfterTheTurnTheViewShowsThePairAndTheWayAhead) {
    GameRig game("Village", "HitchTowTipDetach.json");
    ASSERT_TRUE(game.loaded);
    game.Seconds(17.0f);  // the turn to the right ends at 14.2 s
    engine::GameObject& camera = game.Object("VehicleCameraThirdPerson");
    engine::GameObject& trailer = game.Object("Trailer");
    ASSERT_TRUE(camera.activeInHierarchy());
    EXPECT_LT(AngleFromBehind(camera, trailer), 20.0f);
    const auto* view = camera.GetComponent<engine::Camera>();
    ASSERT_NE(view, nullptr);
    for (const char* body : {"Trailer", "Tractor"}) {
        const engine::Vector3 at = view->WorldToViewportPoint(game.Object(body).transform().position());
        EXPECT_GT(at.z, 0.0f) << body;
        EXPECT_GT(at.x, 0.2f) << body;
        EXPECT_LT(at.x, 0.8f) << body;
        EXPECT_GT(at.y, 0.1f) << body;
        EXPECT_LT(at.y, 0.7f) << body << " leaves room for the way ahead";
    }
    // The view is not looking down at the ground: the horizon is in the picture.
    EXPECT_LT(glm::dot(camera.transform().forward(), engine::Vector3{0.0f, -1.0f, 0.0f}),
              std::sin(glm::radians(28.0f)));
}

}  // namespace
}  // namespace village

// What a new player meets on a first drive through the real village, played headless through scripted input
// with uneven frame times.
#include "GameRig.h"

#include "platform/physics/Rigidbody.h"

#include <glm/geometric.hpp>

namespace village {
namespace {

// Tab gets into the first tractor at 1 s; Up goes down at 1.5 s, while the door still opens and before the
// driving controls are switched on, and is held to 5 s: the tractor drives off as soon as they appear.
TEST(FirstDriveScenarioTest, ThrottleHeldWhileGettingInDrivesOnceTheControlsAppear) {
    GameRig game("Village", "HoldThrottleWhileGettingIn.json");
    ASSERT_TRUE(game.loaded);
    engine::GameObject& tractor = game.Object("Tractor");
    const engine::Vector3 parked = tractor.transform().position();
    game.Seconds(5.0f);
    auto* body = tractor.GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_GT(glm::length(body->velocity()) * 3.6f, 10.0f) << "still on the throttle at 5 s";
    EXPECT_GT(glm::distance(tractor.transform().position(), parked), 5.0f);
}

}  // namespace
}  // namespace village

// The edge of the real village: a wall the player cannot walk through, and whatever still falls below the
// world (the player, a vehicle, a loose cart) brought back where it stood, at rest, with uneven frame times.
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/scenes/SceneManager.h"

#include "VillageWorldTest.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cstdlib>
#include <string>

namespace game {
namespace {

class VillageBoundaryTest : public VillageWorldTest {
protected:
    engine::GameObject& Object(const char* name) {
        engine::GameObject* object = world.Find(name);
        EXPECT_NE(object, nullptr) << name;
        return *object;
    }
    // Places an object directly (a mover is switched off meanwhile, as the game does).
    static void Place(engine::GameObject& object, const engine::Vector3& at) {
        auto* mover = object.GetComponent<engine::CharacterController>();
        if (mover) mover->SetEnabled(false);
        object.transform().SetPosition(at);
        if (mover) mover->SetEnabled(true);
    }
};

TEST_F(VillageBoundaryTest, PlayerWalkingAtTheEdgeStopsAtTheWall) {
    struct Case {
        const char* edge;
        engine::Vector3 start;
        engine::Vector3 walk;  // metres a second
    };
    const Case cases[] = {
        {"west", {-190.0f, 0.0f, 30.0f}, {-4.0f, 0.0f, 0.0f}},
        {"north, over the hills at the corner", {170.0f, 0.0f, 190.0f}, {2.0f, 0.0f, 4.0f}},
    };
    engine::GameObject& player = Object("Player");
    auto* mover = player.GetComponent<engine::CharacterController>();
    ASSERT_NE(mover, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        Place(player, c.start + engine::Vector3{0.0f, 12.0f, 0.0f});
        for (int step = 0; step < 300; ++step) {
            mover->Move((c.walk + engine::Vector3{0.0f, -6.0f, 0.0f}) / 30.0f);
            Run(1.0f / 30.0f);
        }
        const engine::Vector3 at = player.transform().position();
        EXPECT_LT(std::abs(at.x), 200.0f);
        EXPECT_LT(std::abs(at.z), 200.0f);
        EXPECT_GT(at.y, -1.0f);
    }
}

TEST_F(VillageBoundaryTest, AnythingBelowTheWorldIsBroughtBackWhereItStoodAtRest) {
    // A vehicle below -5 m is set back at once where it fell, without a log line; the net catches the rest.
    struct Case {
        const char* name;
        bool caughtByTheNet;
    };
    for (const Case& c : {Case{"Player", true}, Case{"Cart", true}, Case{"Tractor", false}}) {
        const char* name = c.name;
        SCOPED_TRACE(name);
        engine::GameObject& object = Object(name);
        const engine::Vector3 home = object.transform().position();
        capture.Clear();
        Place(object, {home.x, -500.0f, home.z});
        Run(1.0f);
        const engine::Vector3 at = object.transform().position();
        EXPECT_LT(glm::length(at - home), 1.5f) << at.x << ", " << at.y << ", " << at.z;
        if (auto* body = object.GetComponent<engine::Rigidbody>()) {
            EXPECT_LT(glm::length(body->velocity()), 3.0f);
        }
        EXPECT_EQ(capture.ContainsFragment(std::string("'") + name + "' fell below the world"), c.caughtByTheNet);
    }
}

// A vehicle that fell through under a hillside comes back on the hill's surface, not at 1 m inside the hill
// (where the camera following it would look out from under the ground and the vehicle would fall again).
TEST_F(VillageBoundaryTest, AVehicleFallenUnderAHillsideComesBackOnItsSurface) {
    engine::GameObject& tractor = Object("Tractor");
    const auto* terrain = world.FindObjectOfType<engine::TerrainCollider>();
    ASSERT_NE(terrain, nullptr);
    const engine::Vector3 hilltop{-90.0f, 0.0f, 60.0f};
    float ground = 0.0f;
    ASSERT_TRUE(terrain->SampleHeight(hilltop, ground));
    ASSERT_GT(ground, 3.0f) << "the hill west of the yard";
    Place(tractor, {hilltop.x, -20.0f, hilltop.z});
    Run(3.0f);
    const engine::Vector3 at = tractor.transform().position();
    EXPECT_NEAR(at.x, hilltop.x, 1.0f);
    EXPECT_NEAR(at.z, hilltop.z, 1.0f);
    EXPECT_GT(at.y, ground - 0.3f) << "on the hill, not inside it";
    EXPECT_LT(at.y, ground + 1.0f);
}

}  // namespace
}  // namespace game

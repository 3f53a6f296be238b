// The tow rod in the real village, played headless through scripted input: carried into the yard and put down;
// and carried between two tractors, hooked to each from inside it, and one tractor towing the other 30 m.
#include "GameRig.h"

#include "implements/TowRodPickupHandler.h"
#include "implements/TowingRodAttachManager.h"
#include "platform/core/Log.h"
#include "platform/math/Rotations.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "player/UniversalVehicleEnterExit.h"
#include "player/VehicleManager.h"

#include "StateDump.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace village {
namespace {

using nlohmann::json;

TEST(TowRodScenarioTest, ThePlayerCarriesTheRodIntoTheYardAndPutsItDownCrosswise) {
    const auto folder = std::filesystem::temp_directory_path() / ("village-rod-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string dumpFile = (folder / "state.json").string();
    const std::string command = std::string("'") + VILLAGE_BINARY + "' --headless --scene Village --script '" +
                                VILLAGE_SOURCE_DIR + "/assets/scripts/CarryTowRod.json' --seconds 8 --dump '" +
                                dumpFile + "' > '" + (folder / "run.log").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(dumpFile);
    const json dump = json::parse(in);

    const json* rod = FindDumpedObject(dump, "TowRod");
    const json* player = FindDumpedObject(dump, "Player");
    ASSERT_TRUE(rod && player);
    // It lay by the gate at z = 3; now it lies on the ground 1.5 m in front of the player, across the way.
    const float rodZ = (*rod)["position"][2].get<float>();
    EXPECT_GT(rodZ, 3.0f + 7.0f);
    EXPECT_NEAR((*rod)["position"][1].get<float>(), kVillageGround + 0.05f, 0.05f);
    EXPECT_NEAR(rodZ - (*player)["position"][2].get<float>(), 1.5f, 0.3f);
    EXPECT_NEAR(std::fmod((*rod)["rotation"][1].get<float>() + 360.0f, 180.0f), 90.0f, 5.0f);
    std::filesystem::remove_all(folder);
}

float Heading(const engine::Quaternion& rotation) {
    const engine::Vector3 forward = engine::math::Rotate(rotation, engine::kVector3Forward);
    return glm::degrees(std::atan2(forward.x, forward.z));
}

float AngleBetween(float a, float b) { return std::abs(std::remainder(a - b, 360.0f)); }

// Walk to the rod by the gate and pick it up; carry it left, behind the yard tractor, and drop it across the
// tractor's hitch with its other end toward the second tractor, which stands nose on to it. Tab takes the player
// into the yard tractor: reverse a little onto the hook, K. Tab again into the second tractor: drive forward
// onto the other hook, K. Out (E), and Tab into the yard tractor again, which tows the second away up the yard
// and brakes.
TEST(TowRodScenarioTest, TheRodIsCarriedBetweenTwoTractorsHookedToEachAndTheFirstTowsTheSecondThirtyMetres) {
    engine::LogCapture log;
    GameRig game("Village", "TowTractorWithRod.json");
    ASSERT_TRUE(game.loaded);
    auto* rod = game.Object("TowRod").GetComponent<game::TowingRodAttachManager>();
    auto* rodBody = game.Object("TowRod").GetComponent<engine::Rigidbody>();
    engine::GameObject& leader = game.Object("Tractor");
    engine::GameObject& towed = game.Object("Tractor (Heavy)");
    auto* towedBody = towed.GetComponent<engine::Rigidbody>();
    const engine::Transform& hitch = *leader.transform().Find("TractorAttachPoint");
    const engine::Transform& towPoint = *towed.transform().Find("FrontTowPoint");
    auto current = [&] {
        game::VehicleManager* roster = game::VehicleManager::Instance(game.engine).get();
        return roster && roster->currentVehicle ? roster->currentVehicle->gameObject().name() : std::string();
    };
    const engine::Vector3 towedStart = towedBody->position();

    // Put down on the ground behind the yard tractor, across its hitch, the player on foot beside it.
    game.Seconds(6.3f);
    EXPECT_NEAR(rodBody->position().y, kVillageGround + 0.05f, 0.05f);
    const engine::Vector3 flat{1.0f, 0.0f, 1.0f};
    EXPECT_LT(glm::distance(rod->frontHook->position() * flat, hitch.position() * flat), 1.2f);
    EXPECT_EQ(current(), "");

    // The yard tractor reversed onto it and hooked the near end.
    game.Seconds(10.3f - 6.3f);
    EXPECT_TRUE(log.Contains("✅ Front attaching to TractorAttachPoint"));
    ASSERT_TRUE(rod->IsFrontAttached());
    EXPECT_EQ(rod->GetAttachedTractorName("Front"), "Tractor");
    EXPECT_FALSE(rod->IsRearAttached());

    // Switched to the second tractor, which drove onto the other end and hooked it.
    game.Seconds(15.3f - 10.3f);
    EXPECT_TRUE(log.Contains("✅ Rear attaching to FrontTowPoint"));
    ASSERT_TRUE(rod->IsRearAttached());
    EXPECT_EQ(rod->GetAttachedTractorName("Rear"), "Tractor (Heavy)");

    // Back in the yard tractor, towing: both ends stay on their hitch points, and nothing flies or rolls over.
    float worstGap = 0.0f, lowestUp = 1.0f, fastest = 0.0f;
    auto watch = [&] {
        worstGap = std::max({worstGap, glm::distance(rod->frontHook->position(), hitch.position()),
                             glm::distance(rod->rearHook->position(), towPoint.position())});
        lowestUp = std::min(lowestUp, engine::math::Rotate(towedBody->rotation(), engine::kVector3Up).y);
        // Never faster than the tractor that tows it by more than a rolling start: nothing is flung.
        fastest = std::max(fastest, glm::length(towedBody->velocity()) -
                                        glm::length(leader.GetComponent<engine::Rigidbody>()->velocity()));
    };
    // Back in the yard tractor (entered where it stands, the rod still joined); count from the tow on.
    game.Seconds(19.5f - 15.3f);
    EXPECT_EQ(current(), "Tractor");
    EXPECT_TRUE(rod->IsFrontAttached() && rod->IsRearAttached());
    game.Seconds(31.0f - 19.5f, watch);
    EXPECT_GT(glm::distance(towedBody->position(), towedStart), 30.0f);
    EXPECT_LT(worstGap, 0.05f);
    EXPECT_GT(lowestUp, 0.9f);
    EXPECT_LT(fastest, 1.0f);
    // Stopped in a line: the towed tractor braked itself behind the rod instead of folding it.
    EXPECT_LT(AngleBetween(Heading(towedBody->rotation()), Heading(rodBody->rotation())), 15.0f);
    EXPECT_LT(AngleBetween(Heading(leader.GetComponent<engine::Rigidbody>()->rotation()), Heading(rodBody->rotation())),
              15.0f);
    // At rest on the brake: nothing creeps or shivers.
    float restless = 0.0f;
    game.Seconds(1.0f, [&] {
        watch();
        for (auto* body : {towedBody, leader.GetComponent<engine::Rigidbody>(), rodBody}) {
            restless = std::max(restless, glm::length(body->velocity()));
        }
    });
    EXPECT_LT(restless, 0.05f);
    EXPECT_LT(worstGap, 0.05f);
}

// The village's rod lies on a layer every tyre in the village rolls through: a vehicle driven over a dropped rod
// would otherwise stand on the 10 cm bar and press it through the terrain (a tractor under AI did so in a soak).
TEST(TowRodScenarioTest, EveryTyreInTheVillageRollsThroughTheRodLyingOnTheGround) {
    GameRig game("Village");
    ASSERT_TRUE(game.loaded);
    const int rodLayer = game.Object("TowRod").layer();
    ASSERT_NE(rodLayer, 0);
    const std::vector<engine::WheelCollider*> wheels = game.engine.FindObjectsOfType<engine::WheelCollider>();
    ASSERT_GE(wheels.size(), 20u);  // the tractors, the car, the truck and the trailers
    for (const engine::WheelCollider* wheel : wheels) {
        EXPECT_TRUE((wheel->excludeLayers >> rodLayer) & 1u) << wheel->gameObject().Path();
    }
}

// Carried, the rod rides at the player's right side pointing the way they walk (not across the view); walked
// straight at a tyre, it slides back in the hand so that its hook stops short of the tyre instead of passing
// through it.
TEST(TowRodScenarioTest, TheCarriedRodRidesAtThePlayersSideAndStopsShortOfATyreAhead) {
    GameRig game("Village");
    ASSERT_TRUE(game.loaded);
    game.Seconds(0.3f);
    engine::GameObject& player = game.Object("Player");
    auto* mover = player.GetComponent<engine::CharacterController>();
    auto* carry = game.Object("TowRod").GetComponent<game::TowRodPickupHandler>();
    ASSERT_TRUE(mover && carry);
    auto place = [&](const engine::Vector3& at) {
        mover->SetEnabled(false);
        player.transform().SetPositionAndRotation(at, engine::kQuaternionIdentity);
        mover->SetEnabled(true);
    };
    const engine::Vector3 rodAt = game.Object("TowRod").transform().position();
    place(rodAt + engine::Vector3{0.0f, 0.2f, -1.0f});
    game.Seconds(0.3f);
    ASSERT_TRUE(carry->isPlayerNearby);
    carry->OnPickupButtonPressed();
    ASSERT_TRUE(carry->isHeld);

    // Behind the yard tractor's right rear tyre, 3.5 m back, the rod's line through its middle; walking up.
    const auto* tyre = game.Object("Tractor/Wheels/RearRight").GetComponent<engine::WheelCollider>();
    ASSERT_NE(tyre, nullptr);
    engine::Vector3 tyreAt;
    engine::Quaternion spin;
    tyre->GetWorldPose(tyreAt, spin);
    place({tyreAt.x - 0.5f, tyreAt.y + 0.2f, tyreAt.z - 3.5f});
    game.Seconds(0.6f);
    const engine::Transform& rod = carry->transform();
    const engine::Vector3 offset = rod.position() - player.transform().position();
    EXPECT_GT(glm::dot(offset, player.transform().right()), 0.3f) << "at the right side";
    EXPECT_GT(std::abs(glm::dot(rod.forward(), player.transform().forward())), 0.95f) << "pointing the way";
    float nearest = 1e9f;
    for (int frame = 0; frame < 60; ++frame) {
        mover->Move(engine::Vector3{0.0f, -0.05f, 1.4f / 60.0f});
        game.Frame();
        const engine::Vector3 tip = rod.position() + rod.forward() * carry->halfLength;
        nearest = std::min(nearest, glm::distance(tip, tyreAt));
    }
    EXPECT_GE(nearest, tyre->radius) << "the hook went into the tyre";
    EXPECT_LT(nearest, tyre->radius + 0.6f) << "held back far more than the tyre needs";
}

}  // namespace
}  // namespace village

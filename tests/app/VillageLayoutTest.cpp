// The village as a first-time player finds it: from the spawn the first view shows a tractor, the green trailer and
// the phone's arrival spot in the yard; each tractor's bonnet zone stays at its own bonnet, clear of the next
// vehicle, so the bonnet pop-up belongs to the tractor the player faces.
#include "GameRig.h"
#include "SolidBounds.h"

#include "implements/BonnetTriggerZone.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <optional>

namespace village {
namespace {

TEST(VillageLayoutTest, TheFirstViewFromTheSpawnShowsATractorTheTrailerAndThePhonesSpot) {
    GameRig game("Village");
    ASSERT_TRUE(game.loaded);
    game.Seconds(0.5f);
    const engine::Camera* view = engine::Camera::main(game.engine);
    ASSERT_NE(view, nullptr);
    for (const char* sight : {"Tractor", "Trailer (Field)", "SpawnPoints/PhoneSpawnPoint"}) {
        SCOPED_TRACE(sight);
        const engine::Vector3 at = view->WorldToViewportPoint(game.Object(sight).transform().position());
        EXPECT_GT(at.z, 3.0f) << "in front of the player";
        EXPECT_LT(at.z, 40.0f) << "near enough to make out";
        EXPECT_GT(at.x, 0.1f);
        EXPECT_LT(at.x, 0.9f);
        EXPECT_GT(at.y, 0.1f);
        EXPECT_LT(at.y, 0.9f);
    }
}

// A player standing anywhere in a bonnet zone (a capsule 0.8 m across) is at least that far from every other
// vehicle and body, so walking up to one tractor never hands the pop-up to another behind the player; and the
// zone is the bonnet's, not the cab's.
TEST(VillageLayoutTest, EveryBonnetZoneStaysClearOfTheOtherVehicles) {
    GameRig game("Village");
    ASSERT_TRUE(game.loaded);
    game.Seconds(0.2f);
    int zones = 0;
    for (game::BonnetTriggerZone* zone : game.engine.FindObjectsOfType<game::BonnetTriggerZone>()) {
        const engine::GameObject& tractor = zone->transform().root().gameObject();
        SCOPED_TRACE(tractor.name());
        const auto* trigger = zone->gameObject().GetComponent<engine::Collider>();
        ASSERT_NE(trigger, nullptr);
        const engine::Bounds reach = trigger->bounds();
        for (const engine::Rigidbody* body : game.engine.FindObjectsOfType<engine::Rigidbody>()) {
            const engine::GameObject& other = body->gameObject();
            if (&other == &tractor) continue;
            const auto theirs = SolidBounds(other);
            if (!theirs) continue;
            EXPECT_GE(Gap(reach, *theirs), 0.8f) << "reaches " << other.name();
        }
        // In front of its own tractor, away from its door: getting in never pops the bonnet up.
        const engine::Vector3 ahead = reach.center - tractor.transform().position();
        EXPECT_GT(glm::dot(ahead, tractor.transform().forward()), 1.0f);
        const engine::Vector3 door = game.Object(tractor.name() + "/EnterPoint").transform().position();
        EXPECT_GE(Gap(reach, engine::Bounds{door, engine::Vector3{0.0f}}), 1.5f) << "reaches the driver's door";
        ++zones;
    }
    EXPECT_GE(zones, 2);
}

}  // namespace
}  // namespace village

// Where the phone's tractor lands on the real village when its spawn point is taken: with the player standing
// on the point, and again with the first summoned tractor parked there, each lands clear of every body.
#include "GameRig.h"
#include "SolidBounds.h"

#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "vehicles/spawn/PhoneVehicleSpawner.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <optional>

namespace village {
namespace {

// The smallest gap from `vehicle` to any other body or to the player's mover, and what it is.
float NearestGap(GameRig& game, const engine::GameObject& vehicle, std::string& nearest) {
    const engine::Bounds mine = *SolidBounds(vehicle);
    float smallest = 1e9f;
    auto consider = [&](const engine::GameObject& other) {
        if (&other == &vehicle) return;
        const auto theirs = SolidBounds(other);
        if (!theirs) return;
        if (const float gap = Gap(mine, *theirs); gap < smallest) {
            smallest = gap;
            nearest = other.name();
        }
    };
    for (const engine::Rigidbody* body : game.engine.FindObjectsOfType<engine::Rigidbody>()) {
        consider(body->gameObject());
    }
    for (const engine::CharacterController* mover : game.engine.FindObjectsOfType<engine::CharacterController>()) {
        consider(mover->gameObject());
    }
    return smallest;
}

void Summon(GameRig& game, game::PhoneVehicleSpawner& phone) {
    for (const char* digit : {"5", "8", "0", "7"}) phone.PressNumber(digit);
    phone.PressCall();
    game.Seconds(phone.spawnDelay + 0.2f);
}

TEST(PhoneSummonSpotTest, ATakenSpawnPointSendsTheTractorToTheNearestFreeSpotClearOfEveryBody) {
    GameRig game("Village");
    ASSERT_TRUE(game.loaded);
    game.Seconds(0.5f);
    auto* phone = game.engine.FindObjectOfType<game::PhoneVehicleSpawner>();
    ASSERT_NE(phone, nullptr);
    const engine::Vector3 point = game.Object("SpawnPoints/PhoneSpawnPoint").transform().position();

    // The player walks onto the spawn point and stands there.
    engine::GameObject& player = game.Object("Player");
    auto* mover = player.GetComponent<engine::CharacterController>();
    ASSERT_NE(mover, nullptr);
    mover->SetEnabled(false);
    player.transform().SetPosition(point);
    mover->SetEnabled(true);
    game.Seconds(0.5f);

    Summon(game, *phone);
    std::vector<engine::GameObject*> summoned;
    for (engine::GameObject* object : game.engine.AllObjects()) {
        if (object->scene() && object->name() == "Tractor(Clone)") summoned.push_back(object);
    }
    ASSERT_EQ(summoned.size(), 1u);
    std::string nearest;
    EXPECT_GE(NearestGap(game, *summoned[0], nearest), 2.0f) << "next to " << nearest;
    const engine::Vector3 landed = summoned[0]->transform().position();
    EXPECT_LT(glm::distance(landed, point), 15.0f) << "the nearest free spot, not anywhere";
    EXPECT_NEAR(landed.y, point.y, 0.3f) << "on the yard's ground, not above or in it";

    // The player steps away; a second summons finds the first tractor where the point is.
    mover->SetEnabled(false);
    player.transform().SetPosition(point + engine::Vector3{0.0f, 0.0f, -25.0f});
    mover->SetEnabled(true);
    Summon(game, *phone);
    summoned.clear();
    for (engine::GameObject* object : game.engine.AllObjects()) {
        if (object->scene() && object->name() == "Tractor(Clone)") summoned.push_back(object);
    }
    ASSERT_EQ(summoned.size(), 2u);
    for (const engine::GameObject* tractor : summoned) {
        EXPECT_GE(NearestGap(game, *tractor, nearest), 2.0f) << tractor->name() << " next to " << nearest;
    }
}

}  // namespace
}  // namespace village

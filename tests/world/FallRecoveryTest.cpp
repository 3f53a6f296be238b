// The one fall recovery on a small world built in code: a vehicle below the ground comes back at once where it
// fell, on the ground, at rest, whether or not anyone could get into it; other bodies wait for the world's floor.
#include "player/VehicleRig.h"
#include "vehicles/tractor/AdvancedTractorController.h"
#include "world/FallRecovery.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using testing::TractorParts;
using testing::VehicleRig;

TEST(FallRecovery, AVehicleBelowTheGroundComesBackAtOneMetreAtRestInTheSameFrame) {
    VehicleRig rig;
    rig.world.CreateObject("WorldBoundary").AddComponent<FallRecovery>();
    TractorParts enterable = rig.Tractor("Sinker", {5.0f, 0.0f, 5.0f});
    // A vehicle with a drive controller but no way to get in (a yard's tractor) is a vehicle all the same.
    engine::GameObject& bare = rig.world.CreateObject("Bare");
    auto* bareBody = &bare.AddComponent<engine::Rigidbody>();
    bare.AddComponent<AdvancedTractorController>();
    engine::GameObject& crate = rig.world.CreateObject("Crate");
    crate.AddComponent<engine::Rigidbody>();
    rig.Frame(3);

    auto* body = enterable.root->GetComponent<engine::Rigidbody>();
    for (auto [root, rb] : {std::pair{enterable.root, body}, std::pair{&bare, bareBody}}) {
        root->transform().SetPosition({5.0f, -6.0f, 5.0f});
        rb->SetVelocity({0.0f, -20.0f, 3.0f});
        rb->SetAngularVelocity({1.0f, 0.0f, 0.0f});
    }
    crate.transform().SetPosition({0.0f, -6.0f, 0.0f});
    // The recovery runs in the late step, after this frame's physics.
    rig.world.Frame(0.0f);
    for (auto [root, rb] : {std::pair{enterable.root, body}, std::pair{&bare, bareBody}}) {
        SCOPED_TRACE(root->name());
        EXPECT_FLOAT_EQ(root->transform().position().y, 1.0f);
        EXPECT_FLOAT_EQ(root->transform().position().x, 5.0f);
        EXPECT_EQ(rb->velocity(), engine::kVector3Zero);
        EXPECT_EQ(rb->angularVelocity(), engine::kVector3Zero);
    }
    EXPECT_FLOAT_EQ(crate.transform().position().y, -6.0f) << "not a vehicle: above the world's floor it is left";
}

}  // namespace
}  // namespace game

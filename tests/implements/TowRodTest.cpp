// The tow rod on real physics: which controls show to whom, joining ends to the driven vehicle, releasing
// them only from the vehicle that joined them, the hook's overlap list, the failures, and carrying on foot.
#include "RodRig.h"

#include "platform/math/Rotations.h"
#include "platform/math/Vectors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace game {
namespace {

using testing::RodRig;

// Both hooks sit in hitch points in every row, one in Alpha and one in Beta, so only the name of
// the driven vehicle decides whether the control shows.
TEST(TowRodTest, AttachControlShowsOnlyForAHookInAHitchPointOfTheDrivenVehicle) {
    struct Row {
        const char* comment;
        const char* driving;  // "" on foot
        bool attachShown;
    };
    const Row rows[] = {
        {"on foot the controls stay hidden whatever the hooks touch", "", false},
        {"driving a vehicle whose hitch points hold neither hook", "Gamma", false},
        {"driving the vehicle whose hitch point holds the front hook", "Alpha", true},
        {"driving the vehicle whose hitch point holds the rear hook", "Beta", true},
    };
    for (const Row& row : rows) {
        RodRig rig;
        rig.Vehicle("Alpha", {0.0f, 0.0f, 3.0f}, {{"RearPoint", RodRig::FrontEnd()}});
        rig.Vehicle("Beta", {0.0f, 0.0f, -3.0f}, {{"FrontPoint", RodRig::RearEnd()}});
        // Gamma's hitch point has the rear hook's z but lies 6 m to the side, so it holds neither
        // hook.
        rig.Vehicle("Gamma", {6.0f, 0.0f, 0.0f}, {{"RearPoint", {6.0f, 0.3f, -1.5f}}});
        // The detectors learn of overlaps from trigger events, so physics has to step before their
        // state can be checked.
        rig.Step(3);
        ASSERT_TRUE(rig.front->isInsideAttachPoint && rig.rear->isInsideAttachPoint) << row.comment;
        // An empty name skips the call, which leaves the manager in its on-foot state.
        if (*row.driving) rig.manager->OnPlayerEnteredVehicle(row.driving);
        rig.Step();
        EXPECT_EQ(rig.attach->activeSelf(), row.attachShown) << row.comment;
        // Nothing has been joined in any row, so there is no end to release.
        EXPECT_FALSE(rig.detach->activeSelf()) << row.comment;
    }
}

TEST(TowRodTest, OnePressJoinsBothEndsThatSitInTheDrivenVehicleAndTheJointsHold) {
    RodRig rig;
    engine::LogCapture log;
    // Both hitch points of one long vehicle, 10 cm beside and above where the hooks lie.
    engine::GameObject& cart = rig.Vehicle("Cart", {2.0f, 0.0f, 0.0f},
                                           {{"FrontPoint", {0.1f, 0.4f, 1.5f}}, {"RearPoint", {0.1f, 0.4f, -1.5f}}});
    rig.Step(3);
    rig.manager->OnPlayerEnteredVehicle("Cart");
    rig.manager->OnAttachButtonPressed();

    // No step has run since the press, so both joints must have been made inside the call itself.
    ASSERT_TRUE(rig.manager->IsFrontAttached());
    ASSERT_TRUE(rig.manager->IsRearAttached());
    EXPECT_TRUE(log.Contains("✅ Front attaching to FrontPoint"));
    EXPECT_TRUE(log.Contains("✅ Rear attaching to RearPoint"));
    EXPECT_EQ(rig.manager->GetAttachedTractorName("Front"), "Cart");
    EXPECT_EQ(rig.manager->GetAttachedTractorName("Rear"), "Cart");
    // Moved without turning: the front hook lands on its hitch point.
    EXPECT_LT(engine::math::Distance(rig.front->transform().position(), {0.1f, 0.4f, 1.5f}), 1e-4f);

    // The joints now have to hold for 100 physics steps. The cart has a body and may shift, so the
    // hooks are compared with where its hitch points are now, not where they were placed.
    rig.Seconds(2.0f);
    const engine::Transform& frontPoint = *cart.transform().Find("FrontPoint");
    const engine::Transform& rearPoint = *cart.transform().Find("RearPoint");
    EXPECT_LT(engine::math::Distance(rig.front->transform().position(), frontPoint.position()), 0.02f);
    EXPECT_LT(engine::math::Distance(rig.rear->transform().position(), rearPoint.position()), 0.02f);
    EXPECT_FALSE(rig.attach->activeSelf());
    EXPECT_TRUE(rig.detach->activeSelf());
}

TEST(TowRodTest, OnlyTheVehicleThatJoinedAnEndReleasesItAndTheHookIsFoundAgainAfterwards) {
    RodRig rig;
    engine::LogCapture log;
    rig.Vehicle("Alpha", {0.0f, 0.0f, 3.0f}, {{"RearPoint", RodRig::FrontEnd()}});
    rig.Vehicle("Beta", {0.0f, 0.0f, -3.0f}, {{"FrontPoint", RodRig::RearEnd()}});
    rig.Step(3);
    rig.manager->OnPlayerEnteredVehicle("Alpha");
    rig.manager->OnAttachButtonPressed();
    ASSERT_TRUE(rig.manager->IsFrontAttached());
    EXPECT_FALSE(rig.manager->IsRearAttached());  // the rear hook sits in Beta, not in the vehicle driven
    // Lets the new joint run for a few steps before the player changes vehicles.
    rig.Step(5);

    // From Beta the front end cannot be released.
    rig.manager->OnPlayerExitedVehicle();
    rig.manager->OnPlayerEnteredVehicle("Beta");
    // Calls the handler directly, whatever the button shows, so the refusal has to come from the
    // manager itself.
    rig.manager->OnDetachButtonPressed();
    EXPECT_TRUE(rig.manager->IsFrontAttached());
    EXPECT_FALSE(log.ContainsFragment("detached"));

    // Back in Alpha: released, the front detector cleared, and the next trigger stay lists the hitch point again.
    rig.manager->OnPlayerEnteredVehicle("Alpha");
    // The controls are refreshed as frames run, so one step is needed before the release button
    // can be read.
    rig.Step();
    EXPECT_TRUE(rig.detach->activeSelf());
    rig.manager->OnDetachButtonPressed();
    EXPECT_FALSE(rig.manager->IsFrontAttached());
    // A free end gives no name at all, which is different from an empty name.
    EXPECT_EQ(rig.manager->GetAttachedTractorName("Front"), std::nullopt);
    EXPECT_TRUE(log.Contains("🔓 Front detached by Alpha"));
    EXPECT_TRUE(log.Contains("🔄 Detection cleared manually."));
    // Has to be checked before the next step: the hook still lies in the hitch point, and physics
    // would list it again.
    EXPECT_TRUE(rig.front->overlappingAttachPoints.empty());
    rig.Step(2);
    EXPECT_TRUE(log.Contains("✅ (Stay) Hook re-validated in zone: RearPoint"));
    EXPECT_TRUE(rig.front->isInsideAttachPoint);
    EXPECT_TRUE(rig.attach->activeSelf());
    EXPECT_FALSE(rig.detach->activeSelf());
}

// The trigger events are sent by hand to fix their order. The vehicles stand 3 m to either side of
// the rod, so the hook never really overlaps their points.
TEST(TowRodTest, AHookInTwoHitchPointsNamesTheOneItEnteredFirst) {
    RodRig rig;
    engine::LogCapture log;
    engine::GameObject& first = rig.Vehicle("Alpha", {3.0f, 0.0f, 0.0f}, {{"PointA", {3.0f, 0.3f, 2.0f}}});
    engine::GameObject& second = rig.Vehicle("Beta", {-3.0f, 0.0f, 0.0f}, {{"PointB", {-3.0f, 0.3f, 2.0f}}});
    auto* pointA = first.transform().Find("PointA")->gameObject().GetComponent<engine::Collider>();
    auto* pointB = second.transform().Find("PointB")->gameObject().GetComponent<engine::Collider>();
    engine::GameObject& hook = rig.front->gameObject();
    auto* ground = rig.world.Find("Ground")->GetComponent<engine::Collider>();

    hook.SendTriggerEnter(*ground);  // not a hitch point: ignored
    EXPECT_FALSE(rig.front->isInsideAttachPoint);
    hook.SendTriggerEnter(*pointA);
    hook.SendTriggerEnter(*pointB);
    // A repeated enter adds no second entry, so the list stays at two, but it does write its log
    // line again, which gives the count of two below.
    hook.SendTriggerEnter(*pointA);  // listed once, logged again
    EXPECT_EQ(rig.front->overlappingAttachPoints.size(), 2u);
    EXPECT_EQ(rig.front->detectedAttachPoint.get(), &pointA->transform());
    EXPECT_EQ(log.Count("✅ Hook entered attach zone: PointA"), 2u);

    // The list keeps its order of entry: once PointA is gone, PointB moves to the front and
    // becomes the detected point.
    hook.SendTriggerExit(*pointA);
    EXPECT_EQ(rig.front->detectedAttachPoint.get(), &pointB->transform());
    EXPECT_TRUE(log.Contains("🔴 Hook exited attach zone: PointA"));
    rig.front->ForceCheckAgain();
    EXPECT_TRUE(log.Contains("🔁 Force re-check: still inside PointB"));
    // With the last overlap gone, the flag and the detected point must both be cleared.
    hook.SendTriggerExit(*pointB);
    EXPECT_FALSE(rig.front->isInsideAttachPoint);
    EXPECT_FALSE(rig.front->detectedAttachPoint);
}

TEST(TowRodTest, FailedAttachesWarnAndLeaveTheRodWhereItLies) {
    RodRig rig;
    engine::LogCapture log;
    // A hitch point on a post with no rigid body anywhere above it.
    rig.Vehicle("Post", {0.0f, 0.0f, 3.0f}, {{"RearPoint", RodRig::FrontEnd(0.2f)}}, false);
    rig.Step(3);
    ASSERT_TRUE(rig.front->isInsideAttachPoint);
    // Taken before the press, so the exact comparison below shows that a failed attach does not
    // shift the rod.
    const engine::Vector3 lying = rig.rod->transform().position();
    rig.manager->OnPlayerEnteredVehicle("Post");
    rig.manager->OnAttachButtonPressed();
    EXPECT_TRUE(log.Contains("❌ Front attach failed: No Rigidbody found on target"));
    EXPECT_FALSE(rig.manager->IsFrontAttached());
    // The failure must also leave no half-made joint on the rod.
    EXPECT_EQ(rig.rod->GetComponent<engine::ConfigurableJoint>(), nullptr);
    EXPECT_EQ(rig.rod->transform().position(), lying);

    engine::Ref<engine::ConfigurableJoint> slot;
    // Calls the join directly with a null hook and a valid target. The slot is the caller's own
    // joint reference and must stay empty on failure.
    rig.manager->TryAttach("Rear", nullptr, rig.front->detectedAttachPoint.get(), slot);
    EXPECT_TRUE(log.Contains("❌ Rear attach failed: Hook or Target is null"));
    EXPECT_FALSE(slot);
    rig.manager->TryDetach("Rear", slot);  // an empty slot: nothing, no line
    EXPECT_FALSE(log.ContainsFragment("detached"));
}

TEST(TowRodTest, TheHeldRodHeadsForTheCarryPointWithItsHeightHeldBetweenTheMarkers) {
    struct Row {
        const char* comment;
        float carryHeight;  // world y of the carry point
        float settlesAt;
        float dt;
    };
    const Row rows[] = {
        {"below the lower marker: settles at the lower marker", 0.1f, 0.5f, 1.0f / 144.0f},
        {"between the markers: at the carry point", 1.0f, 1.0f, 1.0f / 60.0f},
        {"above the upper marker: settles at the upper marker", 2.5f, 1.4f, 1.0f / 30.0f},
    };
    for (const Row& row : rows) {
        RodRig rig;
        // Beside the lying rod, inside its proximity volume; carried crosswise 1.5 m ahead.
        engine::GameObject& player = rig.Player({1.0f, 0.0f, 0.0f});
        // The carry point and the markers are children of the player but are placed in world
        // coordinates. The player stands still, so they keep those positions throughout.
        engine::Transform& carry = rig.world.CreateObject("RodCarryPoint", &player.transform()).transform();
        carry.SetPositionAndRotation({1.0f, row.carryHeight, 1.5f}, engine::math::Euler(0.0f, 90.0f, 0.0f));
        engine::Transform& low = rig.world.CreateObject("RodCarryLow", &player.transform()).transform();
        low.SetPosition({1.0f, 0.5f, 0.0f});
        engine::Transform& high = rig.world.CreateObject("RodCarryHigh", &player.transform()).transform();
        high.SetPosition({1.0f, 1.4f, 0.0f});
        rig.carrier->pickupTarget = &carry;
        rig.carrier->minHeightPosition = &low;
        rig.carrier->maxHeightPosition = &high;
        // The proximity volume reports the player through trigger events, so it needs steps before
        // the pick-up control can show.
        rig.Step(3);
        ASSERT_TRUE(rig.carrier->isPlayerNearby) << row.comment;
        ASSERT_TRUE(rig.pickup->activeSelf()) << row.comment;

        rig.carrier->OnPickupButtonPressed();
        EXPECT_TRUE(rig.carrier->isHeld);
        // While held, the body is kinematic and free of gravity, so the carrier moves it and
        // physics does not pull it down.
        EXPECT_TRUE(rig.body->isKinematic && !rig.body->useGravity);
        EXPECT_FALSE(rig.pickup->activeSelf());
        EXPECT_TRUE(rig.drop->activeSelf());
        // Runs three seconds at the row's own frame time, about 432, 180 or 90 frames; the rod
        // must settle in the same place at each rate.
        for (int frame = 0; frame < static_cast<int>(3.0f / row.dt); ++frame) rig.world.Frame(row.dt);
        const engine::Vector3 at = rig.rod->transform().position();
        // Only the height is limited. A carry point at 0.1 gives 0.5 and one at 2.5 gives 1.4,
        // while z below still reaches the carry point's own 1.5.
        EXPECT_NEAR(at.y, row.settlesAt, 0.01f) << row.comment;
        EXPECT_NEAR(at.z, 1.5f, 0.01f) << row.comment;
        EXPECT_LT(engine::math::Angle(rig.rod->transform().rotation(), carry.rotation()), 0.5f) << row.comment;
    }
}

TEST(TowRodTest, AfterADropThePickUpControlReturnsOnlyOnTheNextWalkIn) {
    RodRig rig;
    engine::GameObject& player = rig.Player({1.0f, 0.0f, 0.0f});
    engine::Transform& carry = rig.world.CreateObject("RodCarryPoint", &player.transform()).transform();
    carry.SetPositionAndRotation({1.0f, 1.0f, 1.6f}, engine::math::Euler(0.0f, 90.0f, 0.0f));
    rig.carrier->pickupTarget = &carry;
    rig.Step(3);
    rig.carrier->OnPickupButtonPressed();
    ASSERT_TRUE(rig.carrier->isHeld);
    // Gives the rod 0.6 s to rise towards the carry point, so the drop starts from above the
    // ground.
    rig.Step(30);
    rig.carrier->OnDropButtonPressed();
    EXPECT_FALSE(rig.carrier->isHeld);
    EXPECT_TRUE(!rig.body->isKinematic && rig.body->useGravity);
    // The player never left the volume, so the flag stays set. The control must stay hidden all
    // the same, which is why the flag alone cannot decide whether it shows.
    EXPECT_TRUE(rig.carrier->isPlayerNearby);
    rig.Seconds(1.0f);  // the rod falls back to the ground beside the player
    // The rest height is half the bar's 0.1 m thickness, as the ground's top is at y = 0.
    EXPECT_NEAR(rig.rod->transform().position().y, 0.05f, 0.03f);
    EXPECT_FALSE(rig.pickup->activeSelf());
    EXPECT_FALSE(rig.drop->activeSelf());

    // Moves the player well outside the volume, so that coming back counts as a new walk-in.
    player.transform().SetPosition({8.0f, 0.0f, -6.0f});
    rig.Step(3);
    EXPECT_FALSE(rig.carrier->isPlayerNearby);
    player.transform().SetPosition({1.0f, 0.0f, 0.0f});
    rig.Step(3);
    EXPECT_TRUE(rig.pickup->activeSelf());
}

TEST(TowRodTest, AJoinedRodCannotBePickedUpAndACarrierWhoGetsIntoAVehiclePutsItDown) {
    RodRig rig;
    rig.Vehicle("Alpha", {0.0f, 0.0f, 3.0f}, {{"RearPoint", RodRig::FrontEnd()}});
    engine::GameObject& player = rig.Player({0.0f, 0.0f, -1.0f});
    engine::Transform& carry = rig.world.CreateObject("RodCarryPoint", &player.transform()).transform();
    carry.SetPosition({0.0f, 1.0f, -2.0f});
    rig.carrier->pickupTarget = &carry;
    rig.Step(3);
    rig.manager->OnPlayerEnteredVehicle("Alpha");
    rig.manager->OnAttachButtonPressed();
    rig.manager->OnPlayerExitedVehicle();
    ASSERT_TRUE(rig.manager->IsFrontAttached());

    // Walks out and in again, so a hidden control below is due to the joint and not to a missing
    // walk-in.
    player.transform().SetPosition({8.0f, 0.0f, 0.0f});
    rig.Step(3);
    player.transform().SetPosition({0.0f, 0.0f, -1.0f});
    rig.Step(3);
    EXPECT_TRUE(rig.carrier->isPlayerNearby);
    EXPECT_FALSE(rig.pickup->activeSelf());
    // Pressing while joined must do nothing, even when the handler is called directly and the
    // player is nearby.
    rig.carrier->OnPickupButtonPressed();
    EXPECT_FALSE(rig.carrier->isHeld);

    rig.manager->OnPlayerEnteredVehicle("Alpha");
    rig.manager->OnDetachButtonPressed();
    rig.manager->OnPlayerExitedVehicle();
    // With the end released, the same press works without another walk-in, as the player is still
    // listed as nearby.
    rig.carrier->OnPickupButtonPressed();
    ASSERT_TRUE(rig.carrier->isHeld);
    player.SetActive(false);  // the entry sequence hides the player at the vehicle's entry point
    // The carrier notices the hidden player while a frame runs, so the rod is put down after this
    // step and not inside SetActive().
    rig.Step();
    EXPECT_FALSE(rig.carrier->isHeld);
    // Putting the rod down has to give the body back to physics too, or it would stay hanging
    // where it was let go.
    EXPECT_FALSE(rig.body->isKinematic);
}

}  // namespace
}  // namespace game

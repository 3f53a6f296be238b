// The trailer hitch: when the attach and detach buttons show, the glide and the joint, the hitched and the
// rest states of the trailer body, the raised visual body, the camera on the trailer, and the log lines.
#include "TrailerRig.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using testing::TrailerRig;

// Drives the trailer hitch through whole sessions and checks what the player would see and what
// the physics bodies hold. The fixture parks a tractor and a trailer half a metre short of
// meeting, so each test can start by getting in with Drive and then hitch, either through the
// rig's Hitch helper or by calling AttachTrailer itself when the moments during the glide matter.
// Results are read from the buttons, the joint, the trailer body's settings, the orbit camera and
// the captured log. The last test builds its own rig for each row, because its ground and vehicle
// parts differ.
class TrailerHitchTest : public ::testing::Test {
protected:
    TrailerHitchTest() {
        // Beside the player; the tractor's hitch point sits 0.5 m in front of the trailer's eye, in the zone.
        tractor = rig.HitchTractor("Tractor", {kX, 0.0f, 0.0f});
        // The eye lies kEyeAhead in front of the trailer's origin, so it comes to rest at z =
        // -kHitchBehind - 0.5, half a metre behind the tractor's hitch point. Moving the trailer
        // further back can take the point out of the zone, and most tests here need it inside
        // before the first press.
        trailer = rig.Trailer("Trailer", {kX, 0.05f, -TrailerRig::kHitchBehind - TrailerRig::kEyeAhead - 0.5f});
        rig.Seconds(0.5f);  // settle
    }
    bool Shown(const engine::GameObject* button) const { return button->activeSelf(); }
    static constexpr float kX = 10.0f;

    // Members are destroyed in reverse order, so the rig outlives the capture and the part handles
    // that refer to objects in its world. The capture is built before the constructor body runs,
    // so it is already in place when the tractor and trailer are made.
    TrailerRig rig;
    engine::LogCapture log;
    testing::TractorParts tractor;
    testing::TrailerParts trailer;
};

TEST_F(TrailerHitchTest, TheAttachButtonShowsOnlyWhileTheDrivenVehiclesHitchPointIsInTheZone) {
    EXPECT_TRUE(trailer.hitch->inAttachZone());
    EXPECT_FALSE(Shown(trailer.attachButton));  // on foot
    EXPECT_FALSE(Shown(trailer.detachButton));
    rig.Drive(tractor);
    EXPECT_TRUE(Shown(trailer.attachButton));
    EXPECT_FALSE(Shown(trailer.detachButton));
    // Driving away: the hitch point leaves the zone.
    tractor.root->GetComponent<engine::Rigidbody>()->MovePosition({kX, TrailerRig::kOriginHeight, 5.0f});
    rig.Seconds(0.2f);
    EXPECT_FALSE(trailer.hitch->inAttachZone());
    EXPECT_FALSE(Shown(trailer.attachButton));
}

// Pins down the hitched state value by value. The DetachLeaves test checks the opposite set, so a
// change to either state's mass, drag or constraints has to be matched there.
TEST_F(TrailerHitchTest, AttachGlidesTheEyeOntoTheHitchAndJoinsTheBodiesLightAndFree) {
    rig.Drive(tractor);
    rig.Hitch(trailer);
    ASSERT_TRUE(trailer.hitch->attached());
    engine::ConfigurableJoint* joint = trailer.hitch->hitchJoint();
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->connectedBody.get(), tractor.root->GetComponent<engine::Rigidbody>());
    // With automatic configuration on, the connected anchor would come from wherever the bodies
    // stood when joined, not from the hitch point expected below.
    EXPECT_FALSE(joint->autoConfigureConnectedAnchor);
    EXPECT_EQ(joint->anchor, trailer.eye->localPosition());
    // The anchor is in the tractor body's own frame, whose origin is kOriginHeight above the
    // ground, so that height is taken off the eye's height.
    EXPECT_EQ(joint->connectedAnchor,
              engine::Vector3(0.0f, TrailerRig::kEyeHeight - TrailerRig::kOriginHeight, -TrailerRig::kHitchBehind));
    EXPECT_EQ(joint->zMotion, engine::ConfigurableJointMotion::Locked);
    EXPECT_EQ(joint->angularXMotion, engine::ConfigurableJointMotion::Free);
    EXPECT_EQ(joint->angularYMotion, engine::ConfigurableJointMotion::Free);
    // Pitch and yaw are free so the trailer can follow slopes and bends; roll is held to at most 5
    // degrees so it leans with the tractor.
    EXPECT_EQ(joint->angularZMotion, engine::ConfigurableJointMotion::Limited);
    EXPECT_LE(joint->angularZLimit, 5.0f);
    EXPECT_FLOAT_EQ(joint->angularYZDrive.positionSpring, 1500.0f);
    EXPECT_FLOAT_EQ(joint->angularXDrive.positionDamper, 500.0f);
    EXPECT_LT(TrailerRig::Distance(*trailer.eye, *tractor.root->transform().Find("TractorAttachPoint")), 0.02f);
    EXPECT_FLOAT_EQ(trailer.body->mass, 500.0f);
    EXPECT_FLOAT_EQ(trailer.body->drag, 0.05f);
    EXPECT_EQ(trailer.body->constraints, engine::kFreezeNone);
    EXPECT_EQ(trailer.body->centerOfMass(), engine::Vector3(0.0f, -2.0f, 0.0f));
    EXPECT_FALSE(Shown(trailer.attachButton));
    EXPECT_TRUE(Shown(trailer.detachButton));
    EXPECT_TRUE(trailer.dump->IsTrailerAttached);
    EXPECT_EQ(trailer.dump->liftPatti->gameObject().name(), "LiftPatti_Plate");
    EXPECT_TRUE(log.Contains("✅ LiftPatti assigned."));
    EXPECT_TRUE(log.Contains("✅ Trailer attached smoothly."));
    // The visual body rises by liftHeight over 1 / liftSpeed seconds.
    rig.Seconds(0.5f);
    EXPECT_NEAR(trailer.visual->localPosition().y, 0.3f, 1e-4f);
    // A second press while hitched changes nothing.
    trailer.hitch->AttachTrailer();
    rig.Seconds(0.3f);
    EXPECT_EQ(trailer.root->GetComponents<engine::ConfigurableJoint>().size(), 1u);
}

TEST_F(TrailerHitchTest, TwoPressesDuringTheGlideMakeOneJoint) {
    rig.Drive(tractor);
    trailer.hitch->AttachTrailer();
    rig.Frame();
    // Only one frame has passed, so the glide is still running and no joint exists yet to turn the
    // second press away.
    trailer.hitch->AttachTrailer();
    rig.Seconds(0.3f);
    EXPECT_EQ(trailer.root->GetComponents<engine::ConfigurableJoint>().size(), 1u);
    // The joint count alone would miss a second glide that replaced the first joint; a single log
    // line rules that out.
    EXPECT_EQ(log.Count("✅ Trailer attached smoothly."), 1u);
}

TEST_F(TrailerHitchTest, AnotherVehiclesHitchPointInTheZoneHitchesTheDrivenOneByTheOffsetBetweenThem) {
    rig.Seconds(0.0f);
    testing::TractorParts driven = rig.HitchTractor("Driven", {kX + 8.0f, 0.0f, 0.0f});
    rig.Seconds(0.3f);
    rig.Drive(driven);
    EXPECT_TRUE(trailer.hitch->inAttachZone());  // the parked tractor's point
    EXPECT_TRUE(Shown(trailer.attachButton));
    rig.Hitch(trailer);
    ASSERT_TRUE(trailer.hitch->attached());
    // The zone only decides whether hitching is offered; the vehicle being driven decides what is
    // joined. Here the parked tractor at x = 10 fills the zone, yet the joint goes to the one at x
    // = 18.
    EXPECT_EQ(trailer.hitch->hitchJoint()->connectedBody.get(), driven.root->GetComponent<engine::Rigidbody>());
    EXPECT_LT(TrailerRig::Distance(*trailer.eye, *driven.root->transform().Find("TractorAttachPoint")), 0.05f);
}

TEST_F(TrailerHitchTest, DetachLeavesTheTrailerLevelHeavyUntippableAndJustAboveTheGround) {
    rig.Drive(tractor);
    rig.Hitch(trailer);
    // Tip it a little, as towing over uneven ground would.
    trailer.body->SetRotation(engine::math::Euler(6.0f, 20.0f, -4.0f));
    trailer.hitch->DetachTrailer();
    rig.Frame(2);
    EXPECT_FALSE(trailer.hitch->attached());
    EXPECT_EQ(trailer.hitch->hitchJoint(), nullptr);
    EXPECT_TRUE(trailer.root->GetComponents<engine::ConfigurableJoint>().empty());
    EXPECT_FLOAT_EQ(trailer.body->mass, 10000.0f);
    EXPECT_FLOAT_EQ(trailer.body->drag, 1.0f);
    EXPECT_FLOAT_EQ(trailer.body->angularDrag, 2.0f);
    // Only rotation about Y stays free. Freezing by itself would lock in the 6 and -4 degree tilt,
    // so the checks below also prove the body was levelled.
    EXPECT_EQ(trailer.body->constraints, engine::kFreezeRotationX | engine::kFreezeRotationZ);
    const engine::Vector3 up = engine::math::Rotate(trailer.body->rotation(), engine::kVector3Up);
    // An up.y of 0.99999 allows about 0.26 degrees of tilt; the tilt set above would give about
    // 0.992 and fail.
    EXPECT_GT(up.y, 0.99999f);
    EXPECT_NEAR(trailer.root->transform().eulerAngles().y, 20.0f, 0.5f);  // heading kept
    EXPECT_NEAR(trailer.body->position().y, 0.05f, 0.01f);
    EXPECT_TRUE(Shown(trailer.attachButton));
    EXPECT_FALSE(Shown(trailer.detachButton));
    EXPECT_FALSE(trailer.dump->IsTrailerAttached);
    EXPECT_TRUE(log.Contains("❌ Trailer detached."));
    // It stays put: heavy, upright, no creep.
    rig.Seconds(3.0f);
    EXPECT_GT(engine::math::Rotate(trailer.body->rotation(), engine::kVector3Up).y, 0.9999f);
    EXPECT_LT(glm::length(trailer.body->velocity()), 0.01f);
}

TEST_F(TrailerHitchTest, DetachRightAfterAttachTurnsTheLiftBackFromWhereItGot) {
    rig.Drive(tractor);
    trailer.hitch->AttachTrailer();
    rig.Seconds(0.3f - 0.2f);  // joined, visual on its way up (a full move takes 0.5 s)
    rig.Frame(3);
    const float partWay = trailer.visual->localPosition().y;
    // These two guards make sure the lift really is mid-move; at 0 or 0.3 the turn-back check
    // below would prove nothing.
    ASSERT_GT(partWay, 0.0f);
    ASSERT_LT(partWay, 0.3f);
    trailer.hitch->DetachTrailer();
    rig.Frame();
    EXPECT_LT(trailer.visual->localPosition().y, partWay);
    // Longer than the 0.5 s of a full move, so the lowering is over wherever it began.
    rig.Seconds(0.6f);
    EXPECT_FLOAT_EQ(trailer.visual->localPosition().y, 0.0f);
}

TEST_F(TrailerHitchTest, TheCameraFollowsTheTrailerWhileThePlayerDrivesTheTowingTractorAndGoesBackOnceOnLeaving) {
    rig.Drive(tractor);
    rig.Hitch(trailer);
    EXPECT_TRUE(log.Contains("✅ Switched camera to trailer."));
    EXPECT_EQ(rig.orbit->target.get(), trailer.camera->cameraFollowTarget.get());
    EXPECT_EQ(rig.orbit->offset, engine::Vector3(0.0f, 4.0f, -9.0f));
    rig.GetOut();
    EXPECT_FALSE(Shown(trailer.detachButton));
    EXPECT_EQ(rig.orbit->target.get(), tractor.entry->vehicleTarget.get());
    EXPECT_TRUE(trailer.hitch->attached());
    // On foot the detach button never shows; back in, the trailer camera returns.
    rig.Seconds(1.0f);
    EXPECT_FALSE(Shown(trailer.detachButton));
    // Clearing drops the line from the first hitching, so the count below covers only the second
    // entry. A switch repeated on every frame would count far more than one in that half second.
    log.Clear();
    rig.Drive(tractor);
    rig.Seconds(0.5f);
    EXPECT_TRUE(Shown(trailer.detachButton));
    EXPECT_EQ(log.Count("✅ Switched camera to trailer."), 1u);
}

TEST_F(TrailerHitchTest, DrivingAnotherVehicleHidesTheDetachButtonOfATrailerHitchedToTheFirst) {
    testing::TractorParts other = rig.HitchTractor("Other", {kX + 8.0f, 0.0f, 0.0f});
    rig.Drive(tractor);
    rig.Hitch(trailer);
    rig.GetOut();
    rig.Drive(other);
    rig.Seconds(0.5f);
    EXPECT_FALSE(Shown(trailer.detachButton));
    // The hitch still remembers the tractor it is joined to, and the detach button depends on that
    // one being driven, not just on the player driving something.
    EXPECT_EQ(trailer.hitch->vehicle(), tractor.entry);
    EXPECT_EQ(rig.orbit->target.get(), other.entry->vehicleTarget.get());
}

// Failures and content gaps: each row names what the vehicle or the ground lacks and what must still hold.
TEST(TrailerHitchFailureTest, MissingPartsAreReportedOnceAndChangeOnlyWhatTheyMust) {
    struct Case {
        const char* what;
        bool hitchPoint, liftPlate;
        float slopeDegrees;
        bool attaches;
        const char* line;
        bool visualRaised;
    };
    const Case cases[] = {
        {"no hitch point: warning, nothing hitched", false, true, 0.0f, false,
         "❌ No TractorAttachPoint found on vehicle!", false},
        {"no lift plate: hitched, warning, the bed keeps its plate", true, false, 0.0f, true,
         "⚠️ No LiftPatti found.", true},
        {"on a 10 degree slope: hitched, visual not raised", true, true, 10.0f, true, "✅ Trailer attached smoothly.",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new rig and capture for each row keep one row's log lines and joints from satisfying
        // the next row's checks.
        TrailerRig rig;
        engine::LogCapture log;
        rig.ground->transform().SetRotation(engine::math::Euler(-c.slopeDegrees, 0.0f, 0.0f));
        // Height gained per metre forward: tan(10°) is about 0.176, and since back is negative the
        // trailer starts lower than the tractor by that much per metre. On the flat rows it is 0,
        // so the same set-up serves all three.
        const float lift = std::tan(glm::radians(c.slopeDegrees));
        auto tractor = rig.HitchTractor("Tractor", {10.0f, 0.2f, 0.0f}, 0.0f, c.hitchPoint, c.liftPlate);
        const float back = -TrailerRig::kHitchBehind - TrailerRig::kEyeAhead - 0.5f;
        auto trailer = rig.Trailer("Trailer", {10.0f, 0.3f + back * lift, back});
        trailer.root->transform().SetRotation(engine::math::Euler(-c.slopeDegrees, 0.0f, 0.0f));
        rig.Seconds(0.1f);
        engine::Collider* earlierPlate =
            &rig.Part(trailer.root, "OldPlate", {0.0f, 0.0f, 0.0f}).gameObject().AddComponent<engine::BoxCollider>();
        // Filled in beforehand so that the row without a lift plate can tell a reference left
        // alone from one that was cleared.
        trailer.dump->liftPatti = earlierPlate;
        // The rest set-up levels the trailer; put it back on the slope as a trailer parked there would be.
        trailer.body->constraints = engine::kFreezeNone;
        trailer.body->SetRotation(engine::math::Euler(-c.slopeDegrees, 0.0f, 0.0f));
        rig.Drive(tractor);
        rig.Hitch(trailer);
        EXPECT_EQ(trailer.hitch->attached(), c.attaches);
        EXPECT_TRUE(log.Contains(c.line));
        if (!c.hitchPoint) {
            EXPECT_TRUE(trailer.root->GetComponents<engine::ConfigurableJoint>().empty());
            // The resting mass shows that the failed attempt did not leave the trailer in its
            // light, hitched state.
            EXPECT_FLOAT_EQ(trailer.body->mass, 10000.0f);
        }
        if (!c.liftPlate) {
            EXPECT_EQ(trailer.dump->liftPatti.get(), earlierPlate);
        }
        // The 0.1 threshold separates a full 0.3 lift from a visual that stayed at 0.
        EXPECT_EQ(trailer.visual->localPosition().y > 0.1f, c.visualRaised);
        if (c.attaches) {
            // Detaching always lowers to where the visual began (no change when it was never raised).
            trailer.hitch->DetachTrailer();
            rig.Seconds(0.6f);
            EXPECT_FLOAT_EQ(trailer.visual->localPosition().y, 0.0f);
        }
    }
}

}  // namespace
}  // namespace game

// Trigger enter/stay/exit, collision-began events with relative velocity, ignored and restored collisions.
#include "EventRecorder.h"
#include "PhysicsFixture.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/SphereCollider.h"

namespace physicstest {
namespace {

using Lines = std::vector<std::string>;

class EventsTest : public PhysicsFixture {
protected:
    EventsTest() { world.SetGravity({0.0f, 0.0f, 0.0f}); }

    // A static 2 m trigger box at `position`.
    EventRecorder& TriggerZone(const Vector3& position, const std::string& name = "Zone") {
        GameObject& object = engine.CreateObject(name);
        object.transform().SetPosition(position);
        auto& box = object.AddComponent<BoxCollider>();
        box.size = {2.0f, 2.0f, 2.0f};
        box.isTrigger = true;
        return object.AddComponent<EventRecorder>();
    }
};

TEST_F(EventsTest, BodyPassingThroughATriggerGetsEnterStaysExitOnceEachInOrder) {
    EventRecorder& zone = TriggerZone({0.0f, 0.0f, 0.0f});
    Rigidbody& body = Box({-5.0f, 0.0f, 0.0f}, 1.0f, {0.5f, 0.5f, 0.5f}, "Mover");
    EventRecorder& mover = body.gameObject().AddComponent<EventRecorder>();
    Run(kStep);
    body.SetVelocity({5.0f, 0.0f, 0.0f});
    Run(2.0f);
    EXPECT_EQ(zone.Folded(), (Lines{"Enter Mover", "Stay Mover", "Exit Mover"}));
    EXPECT_EQ(zone.Count("Enter Mover"), 1);
    EXPECT_EQ(zone.Count("Exit Mover"), 1);
    // 2.5 m of overlap (2 m zone + 0.5 m box) at 5 m/s is 0.5 s: about 25 steps, the first being the enter.
    EXPECT_NEAR(zone.Count("Stay Mover"), 24, 2);
    EXPECT_EQ(mover.Folded(), (Lines{"Enter Zone", "Stay Zone", "Exit Zone"}));
    EXPECT_GT(body.position().x, 4.0f);  // passed through, untouched
}

TEST_F(EventsTest, TriggerOnAChildColliderReachesTheBodyObjectToo) {
    EventRecorder& zone = TriggerZone({0.0f, 0.0f, 0.0f});
    Rigidbody& body = Box({-5.0f, 0.0f, 0.0f}, 1.0f, {0.5f, 0.5f, 0.5f}, "Car");
    EventRecorder& atBody = body.gameObject().AddComponent<EventRecorder>();
    GameObject& child = engine.CreateObject("Bumper", &body.transform());
    child.transform().SetLocalPosition({0.5f, 0.0f, 0.0f});
    child.AddComponent<SphereCollider>().radius = 0.2f;
    EventRecorder& atChild = child.AddComponent<EventRecorder>();
    Run(kStep);
    body.SetVelocity({5.0f, 0.0f, 0.0f});
    Run(2.0f);
    EXPECT_EQ(atChild.Folded(), (Lines{"Enter Zone", "Stay Zone", "Exit Zone"}));
    EXPECT_EQ(atBody.Count("Enter Zone"), 2);  // its own box and its child's sphere each entered
    EXPECT_EQ(zone.Count("Enter Bumper"), 1);
    EXPECT_EQ(zone.Count("Enter Car"), 1);
}

// A trigger on a part that moves against its body (a lift arm): the volume follows the part, not the pose it
// had when the body was built.
TEST_F(EventsTest, ATriggerOnAMovingPartOfABodyFollowsThePart) {
    EventRecorder& zone = TriggerZone({0.0f, 3.0f, 0.0f});
    Rigidbody& body = Box({0.0f, 0.0f, 0.0f}, 100.0f, {1.0f, 0.5f, 1.0f}, "Tractor");
    body.isKinematic = true;
    Transform& arm = engine.CreateObject("Arm", &body.transform()).transform();
    GameObject& plate = engine.CreateObject("Plate", &arm);
    plate.transform().SetLocalPosition({0.0f, 0.0f, -2.0f});
    auto& box = plate.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = {0.4f, 0.1f, 0.4f};
    Run(0.1f);
    EXPECT_NEAR(box.bounds().center.y, 0.0f, 1e-3f);
    // Arm up 90 degrees: the plate swings from behind the body to 2 m above it, into the zone.
    arm.SetLocalRotation(engine::math::Euler(90.0f, 0.0f, 0.0f));
    Run(0.1f);
    EXPECT_NEAR(box.bounds().center.y, 2.0f, 1e-3f);
    EXPECT_NEAR(box.bounds().center.z, 0.0f, 1e-3f);
    EXPECT_EQ(zone.Count("Enter Plate"), 1);
    // Hung straight on the body with its local pose kept: back behind it (the versions of its chain add up to
    // what they did before, so only the re-parenting tells that it moved).
    plate.transform().SetParent(&body.transform(), false);
    Run(0.1f);
    EXPECT_NEAR(box.bounds().center.y, 0.0f, 1e-3f);
    EXPECT_NEAR(box.bounds().center.z, -2.0f, 1e-3f);
    EXPECT_EQ(zone.Count("Exit Plate"), 1);
}

TEST_F(EventsTest, TriggerVolumesSeeEachOtherAndTheCharacterMover) {
    EventRecorder& zone = TriggerZone({0.0f, 0.0f, 0.0f});
    EventRecorder& other = TriggerZone({1.5f, 0.0f, 0.0f}, "Overlapping");
    GameObject& player = engine.CreateObject("Player");
    player.transform().SetPosition({-4.0f, 0.0f, 0.0f});
    auto& mover = player.AddComponent<CharacterController>();
    mover.height = 1.8f;
    mover.radius = 0.3f;
    mover.stepOffset = 0.0f;
    EventRecorder& atPlayer = player.AddComponent<EventRecorder>();
    Run(kStep);
    EXPECT_EQ(zone.Count("Enter Overlapping"), 1);
    EXPECT_EQ(other.Count("Enter Zone"), 1);
    for (int i = 0; i < 40; ++i) {
        mover.Move({0.1f, 0.0f, 0.0f});
        Run(kStep);
    }
    EXPECT_EQ(zone.Count("Enter Player"), 1);
    EXPECT_EQ(zone.Count("Exit Player"), 0);  // still inside at x = 0
    EXPECT_EQ(atPlayer.Count("Enter Zone"), 1);
    for (int i = 0; i < 60; ++i) {
        mover.Move({0.1f, 0.0f, 0.0f});
        Run(kStep);
    }
    EXPECT_EQ(zone.Count("Exit Player"), 1);
    EXPECT_EQ(other.Count("Exit Player"), 1);
}

TEST_F(EventsTest, DestroyedColliderLeavesNoLateEvents) {
    EventRecorder& zone = TriggerZone({0.0f, 0.0f, 0.0f});
    Rigidbody& body = Box({0.0f, 0.0f, 0.0f}, 1.0f, {0.5f, 0.5f, 0.5f}, "Doomed");
    Run(0.1f);
    ASSERT_EQ(zone.Count("Enter Doomed"), 1);
    engine.Destroy(body.gameObject());
    Run(0.1f);
    EXPECT_EQ(zone.events.back(), "Stay Doomed");  // nothing after it, not even an exit for a destroyed body
}

TEST_F(EventsTest, CollisionBeganCarriesTheOtherColliderAndRelativeVelocity) {
    Rigidbody& a = Box({-3.0f, 0.0f, 0.0f}, 1.0f, {1.0f, 1.0f, 1.0f}, "A");
    Rigidbody& b = Box({3.0f, 0.0f, 0.0f}, 1.0f, {1.0f, 1.0f, 1.0f}, "B");
    EventRecorder& atA = a.gameObject().AddComponent<EventRecorder>();
    EventRecorder& atB = b.gameObject().AddComponent<EventRecorder>();
    Run(kStep);
    a.SetVelocity({4.0f, 0.0f, 0.0f});
    b.SetVelocity({-2.0f, 0.0f, 0.0f});
    Run(2.0f);
    ASSERT_EQ(atA.Count("Collision B"), 1);
    ASSERT_EQ(atB.Count("Collision A"), 1);
    const Collision& hitA = atA.collisions.front();
    EXPECT_NEAR(hitA.relativeVelocity.x, 6.0f, 1e-3f);  // A's velocity relative to B's at first contact
    EXPECT_EQ(hitA.rigidbody, &b);
    ASSERT_FALSE(hitA.contacts.empty());
    EXPECT_NEAR(hitA.contacts.front().normal.x, -1.0f, 1e-3f);  // from B toward A
    EXPECT_NEAR(atB.collisions.front().relativeVelocity.x, -6.0f, 1e-3f);
}

TEST_F(EventsTest, IgnoredCollidersPassThroughAndRestoredOnesCollide) {
    Rigidbody& a = Box({-3.0f, 0.0f, 0.0f}, 1.0f, {1.0f, 1.0f, 1.0f}, "A");
    Rigidbody& b = Box({3.0f, 0.0f, 0.0f}, 1.0f, {1.0f, 1.0f, 1.0f}, "B");
    EventRecorder& atA = a.gameObject().AddComponent<EventRecorder>();
    Run(kStep);
    auto& boxA = *a.gameObject().GetComponent<BoxCollider>();
    auto& boxB = *b.gameObject().GetComponent<BoxCollider>();
    world.IgnoreCollision(boxA, boxB);
    EXPECT_TRUE(world.GetIgnoreCollision(boxB, boxA));
    a.SetVelocity({3.0f, 0.0f, 0.0f});
    Run(3.0f);
    EXPECT_GT(a.position().x, b.position().x + 2.0f);  // passed through, B untouched
    EXPECT_NEAR(b.position().x, 3.0f, 1e-4f);
    EXPECT_EQ(atA.Count("Collision B"), 0);
    world.IgnoreCollision(boxA, boxB, false);
    a.SetVelocity({-3.0f, 0.0f, 0.0f});
    Run(2.0f);
    EXPECT_EQ(atA.Count("Collision B"), 1);
    EXPECT_GT(a.position().x, b.position().x);  // stopped at B instead of passing back
}

TEST_F(EventsTest, LayerMatrixStopsCollisionsBetweenLayers) {
    Rigidbody& a = Box({-3.0f, 0.0f, 0.0f}, 1.0f, {1.0f, 1.0f, 1.0f}, "A");
    Rigidbody& b = Box({3.0f, 0.0f, 0.0f}, 1.0f, {1.0f, 1.0f, 1.0f}, "B");
    a.gameObject().SetLayer(8);
    b.gameObject().SetLayer(9);
    world.IgnoreLayerCollision(8, 9);
    Run(kStep);
    a.SetVelocity({3.0f, 0.0f, 0.0f});
    Run(3.0f);
    EXPECT_GT(a.position().x, b.position().x + 1.0f);
}

// A collider's own excluded layers: a trigger that excludes layer 9 never hears of a trigger or body on it, but
// still of one on another layer; a body is passed through only when all its solid colliders exclude the layer.
TEST_F(EventsTest, ExcludedLayersKeepAColliderFromMeetingThoseLayersAlone) {
    struct Case {
        const char* what;
        int layer;               // layer of the moving object
        bool movingIsTrigger;    // a trigger riding on the moving body instead of its solid box
        bool secondBoxExcludes;  // the zone is a body with two solid boxes; does the second exclude layer 9 too?
        bool meets;
    };
    const Case cases[] = {
        {"trigger on the excluded layer", 9, true, true, false},
        {"body on the excluded layer", 9, false, true, false},
        {"trigger on another layer", 10, true, true, true},
        {"body, but one of the zone's boxes does not exclude", 9, false, false, true},
    };
    float z = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The zone: a trigger (excluding layer 9) on a resting body with two solid boxes high above the path.
        Rigidbody& zoneBody = Box({0.0f, 0.0f, z}, 1.0f, {0.2f, 0.2f, 0.2f}, "ZoneBody");
        zoneBody.isKinematic = true;
        zoneBody.gameObject().GetComponent<BoxCollider>()->excludeLayers = 1u << 9;
        GameObject& second = engine.CreateObject("SecondBox", &zoneBody.transform());
        second.transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
        auto& secondBox = second.AddComponent<BoxCollider>();
        secondBox.size = {2.0f, 2.0f, 2.0f};
        if (c.secondBoxExcludes) secondBox.excludeLayers = 1u << 9;
        GameObject& zoneObject = engine.CreateObject("Zone", &zoneBody.transform());
        zoneObject.transform().SetLocalPosition({0.0f, 3.0f, 0.0f});
        auto& zoneBox = zoneObject.AddComponent<BoxCollider>();
        zoneBox.size = {2.0f, 2.0f, 2.0f};
        zoneBox.isTrigger = true;
        zoneBox.excludeLayers = 1u << 9;
        EventRecorder& zone = zoneObject.AddComponent<EventRecorder>();
        // The mover sweeps through the trigger (3 m up) or, as a solid, through the zone body's boxes.
        Rigidbody& mover = Box({-5.0f, c.movingIsTrigger ? 3.0f : 0.0f, z}, 1.0f, {0.5f, 0.5f, 0.5f}, "Mover");
        mover.gameObject().SetLayer(c.layer);
        if (c.movingIsTrigger) {
            auto* solid = mover.gameObject().GetComponent<BoxCollider>();
            solid->isTrigger = true;
            solid->gameObject().SetLayer(c.layer);
        }
        Run(kStep);
        mover.SetVelocity({5.0f, 0.0f, 0.0f});
        Run(2.0f);
        if (c.movingIsTrigger) {
            EXPECT_EQ(zone.Count("Enter Mover") > 0, c.meets);
        } else {
            // Stopped at the zone body's boxes, or passed through them.
            EXPECT_EQ(mover.position().x < 0.0f, c.meets) << mover.position().x;
        }
        z += 20.0f;
    }
}

}  // namespace
}  // namespace physicstest

// Ray casts and sphere overlaps: first hit, layer masks, trigger volumes, compound children, mesh and terrain.
#include "PhysicsFixture.h"
#include "platform/core/Log.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"

namespace physicstest {
namespace {

// Adds a maker of static boxes to the shared fixture. GoogleTest builds a new fixture for each
// test, so every test starts with its own engine and an empty world.
class QueriesTest : public PhysicsFixture {
protected:
    // No Rigidbody is added, so the box stays where it is put. The size is left at the collider's
    // default, and the numbers in the tests below rely on that being a 1 m cube: a box centred at
    // z = 5 has its near face at z = 4.5.
    BoxCollider& StaticBox(const std::string& name, const Vector3& position, int layer = 0, bool trigger = false) {
        GameObject& object = engine.CreateObject(name);
        object.transform().SetPosition(position);
        object.SetLayer(layer);
        auto& box = object.AddComponent<BoxCollider>();
        box.isTrigger = trigger;
        return box;
    }
};

// Three boxes stand in line along +z, and each case removes some of them through the layer mask or
// the trigger setting, so the name and distance of the hit show which filter acted.
TEST_F(QueriesTest, RayFindsTheFirstHitHonouringMaskAndTriggers) {
    StaticBox("Trigger", {0.0f, 0.0f, 3.0f}, 0, true);
    StaticBox("Near", {0.0f, 0.0f, 5.0f}, 2);
    StaticBox("Far", {0.0f, 0.0f, 10.0f}, 0);
    struct Case {
        std::uint32_t mask;
        QueryTriggers triggers;
        const char* expected;  // nullptr: no hit
        float distance;
    };
    // Each distance is the box centre less half a metre. In the third case the mask clears only
    // bit 2, which drops Near; Trigger is on layer 0 and passes the mask but is ignored as a
    // trigger, so Far is hit at 10 − 0.5 = 9.5.
    const Case cases[] = {
        {kAllLayers, QueryTriggers::Ignore, "Near", 4.5f},      // triggers skipped by default
        {kAllLayers, QueryTriggers::Collide, "Trigger", 2.5f},  // unless asked for
        {~(1u << 2), QueryTriggers::Ignore, "Far", 9.5f},       // layer 2 masked out
        {1u << 5, QueryTriggers::Collide, nullptr, 0.0f},       // nothing on layer 5
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        // The direction is 2 long on purpose: distances must still come out in metres. Measured in
        // lengths of the direction, Near would be at 2.25 instead of 4.5.
        const bool found = world.Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 2.0f}, hit, 100.0f, c.mask, c.triggers);
        ASSERT_EQ(found, c.expected != nullptr) << c.mask;
        if (!found) continue;
        EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
        EXPECT_NEAR(hit.point.z, c.distance, 1e-4f);
        // The normal points out of the face that was hit, back towards the start of the ray.
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
    }
    // Trigger's face at 2.5 m is within this reach, so the miss also shows that the overload
    // without a hit result skips triggers by default.
    EXPECT_FALSE(world.Raycast({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, 4.0f));  // short of Near
}

// The roof has a collider but no Rigidbody of its own, so it becomes a part of its parent's body.
// A hit must name the part that was struck, while the rigidbody is the parent's. No frame runs
// before the rays.
TEST_F(QueriesTest, RayNamesTheChildColliderOfABodyAndItsBody) {
    world.SetGravity({0.0f, 0.0f, 0.0f});
    Rigidbody& body = Box({0.0f, 0.0f, 0.0f}, 1.0f, {1.0f, 1.0f, 1.0f}, "Body");
    GameObject& roof = engine.CreateObject("Roof", &body.transform());
    roof.transform().SetLocalPosition({0.0f, 2.0f, 0.0f});
    roof.AddComponent<SphereCollider>().radius = 0.5f;
    RaycastHit hit;
    // Goes through the static Physics call, which is given no world and still has to reach the
    // fixture's. The top of the sphere is at 2 + 0.5 = 2.5.
    ASSERT_TRUE(Physics::Raycast({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Roof");
    EXPECT_EQ(hit.rigidbody, &body);
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-4f);
    ASSERT_TRUE(Physics::Raycast({0.0f, -10.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Body");
    EXPECT_NEAR(hit.point.y, -0.5f, 1e-4f);
}

// A body moved by SetPosition or SetRotation is where queries look at once, before any step.
TEST_F(QueriesTest, RaysFindABodyRightAfterItIsTeleported) {
    world.SetGravity({0.0f, 0.0f, 0.0f});
    Rigidbody& body = Box({0.0f, 0.0f, 0.0f}, 1.0f, {1.0f, 1.0f, 4.0f}, "Moved");
    // Puts the body in the world at its old place first; without this step the rays could not show
    // that a later move is passed on.
    world.OnPhysicsStep(0.02f);
    body.SetPosition({30.0f, 0.0f, 0.0f});
    EXPECT_FALSE(world.Raycast({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 20.0f));
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({30.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit, 20.0f));
    EXPECT_EQ(hit.collider->gameObject().name(), "Moved");
    body.SetRotation(math::Euler(0.0f, 90.0f, 0.0f));  // its 4 m length now lies along x
    // x = 31.5 is 1.5 m from the centre: outside the half width of 0.5 m before the turn, inside
    // the half length of 2 m after it.
    ASSERT_TRUE(world.Raycast({31.5f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit, 20.0f));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
}

// A ray that passes through one body meets none of its parts, but still meets another body and the ground.
TEST_F(QueriesTest, RayPassesThroughTheBodyItIsToldToPass) {
    world.SetGravity({0.0f, 0.0f, 0.0f});
    Rigidbody& own = Box({0.0f, 0.0f, 0.0f}, 1.0f, {1.0f, 1.0f, 1.0f}, "Own");
    GameObject& roof = engine.CreateObject("Roof", &own.transform());
    roof.transform().SetLocalPosition({0.0f, 2.0f, 0.0f});
    roof.AddComponent<SphereCollider>().radius = 0.5f;
    Box({0.0f, -3.0f, 0.0f}, 1.0f, {1.0f, 1.0f, 1.0f}, "Other");
    StaticBox("Ground", {0.0f, -6.0f, 0.0f});
    RaycastHit hit;
    // The ray crosses the roof and the box of Own before it gets to the top of Other at −3 + 0.5 =
    // −2.5.
    ASSERT_TRUE(world.Raycast(own, {0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit, 100.0f));
    EXPECT_EQ(hit.collider->gameObject().name(), "Other");
    EXPECT_NEAR(hit.point.y, -2.5f, 1e-4f);
    ASSERT_TRUE(world.Raycast(own, {0.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit, 100.0f, ~0u, QueryTriggers::Ignore));
    EXPECT_EQ(hit.collider->gameObject().name(), "Other");                                   // from inside its own body
    // From y = 10 a reach of 11 ends at y = −1, past the top of Own but short of Other.
    EXPECT_FALSE(world.Raycast(own, {0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit, 11.0f));  // only itself in reach
}

// The height includes both caps: half of 3 m is 1.5 m, so a ray along the axis from 10 m away
// travels 8.5 m. From the side only the radius counts, giving 9.5 m.
TEST_F(QueriesTest, CapsulesAreHitAlongTheirAxis) {
    struct Case {
        int direction;
        Vector3 origin;
        Vector3 ray;
        float distance;  // to the surface of a 0.5 m radius, 3 m long capsule at the origin
    };
    const Case cases[] = {
        {1, {0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 8.5f},  // upright: from above, onto the top cap
        {1, {10.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, 9.5f},  // upright: from the side, onto the cylinder
        {2, {0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, -1.0f}, 8.5f},  // lying along z: onto its end cap
    };
    for (const Case& c : cases) {
        GameObject& object = engine.CreateObject("Capsule");
        auto& capsule = object.AddComponent<CapsuleCollider>();
        capsule.radius = 0.5f;
        capsule.height = 3.0f;
        capsule.direction = c.direction;
        RaycastHit hit;
        ASSERT_TRUE(world.Raycast(c.origin, c.ray, hit, 20.0f));
        EXPECT_NEAR(hit.distance, c.distance, 0.01f) << c.direction;
        // Every case uses the origin, so a capsule left from the case before could be hit in place
        // of the new one.
        engine.Destroy(object);
        engine.Frame(kStep);
    }
}

TEST_F(QueriesTest, OverlapSphereFindsTouchingCollidersOnce) {
    StaticBox("A", {0.0f, 0.0f, 0.0f});
    // The centre is outside the 1 m sphere but the near face, at 1.4 − 0.5 = 0.9, is inside:
    // touching is enough. Zone mirrors this on the other side.
    StaticBox("B", {1.4f, 0.0f, 0.0f});
    StaticBox("Zone", {-1.4f, 0.0f, 0.0f}, 0, true);
    StaticBox("Away", {10.0f, 0.0f, 0.0f});
    // Sorting makes the comparison independent of the order of results. Duplicates are kept, so a
    // collider listed twice fails the test.
    auto names = [](const std::vector<Collider*>& list) {
        std::vector<std::string> out;
        for (Collider* c : list) out.push_back(c->gameObject().name());
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(names(world.OverlapSphere({0.0f, 0.0f, 0.0f}, 1.0f)), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(names(world.OverlapSphere({0.0f, 0.0f, 0.0f}, 1.0f, kAllLayers, QueryTriggers::Collide)),
              (std::vector<std::string>{"A", "B", "Zone"}));
    EXPECT_TRUE(world.OverlapSphere({5.0f, 5.0f, 5.0f}, 1.0f).empty());
}

TEST_F(QueriesTest, MeshAndTerrainCollidersAreHitWhereTheirSurfaceIs) {
    GameObject& ramp = engine.CreateObject("Ramp");
    ramp.transform().SetPosition({100.0f, 0.0f, 0.0f});
    // One quad rising from y = 0 at z = 0 to y = 2 at z = 4.
    ramp.AddComponent<MeshCollider>().SetMesh({{-2, 0, 0}, {2, 0, 0}, {2, 2, 4}, {-2, 2, 4}}, {0, 2, 1, 0, 3, 2});
    GameObject& land = engine.CreateObject("Land");
    land.transform().SetPosition({-10.0f, 0.0f, -10.0f});
    // 3 × 3 samples 10 m apart; the centre sample is a 5 m hill.
    land.AddComponent<TerrainCollider>().SetHeights(3, 3, 10.0f, {0, 0, 0, 0, 5, 0, 0, 0, 0});
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({100.0f, 10.0f, 2.0f}, {0.0f, -1.0f, 0.0f}, hit, 20.0f));
    EXPECT_EQ(hit.collider->gameObject().name(), "Ramp");
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
    // The corner of the terrain is at −10, so the centre sample, one 10 m cell in, lies at the
    // world origin.
    ASSERT_TRUE(world.Raycast({0.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit, 20.0f));
    EXPECT_EQ(hit.collider->gameObject().name(), "Land");
    EXPECT_NEAR(hit.point.y, 5.0f, 1e-3f);
    ASSERT_TRUE(world.Raycast({-5.0f, 10.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit, 20.0f));
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);  // halfway down the hill's side
    float height = 0.0f;
    // The point is given in world coordinates, and the answer must agree with the ray above.
    ASSERT_TRUE(land.GetComponent<TerrainCollider>()->SampleHeight({-5.0f, 0.0f, 0.0f}, height));
    EXPECT_NEAR(height, 2.5f, 1e-4f);
}

// The triangle refers to vertex 7 of three, and a 4 × 4 terrain needs 16 heights but gets 3.
TEST_F(QueriesTest, BadMeshAndTerrainDataAreReportedAndCollideWithNothing) {
    LogCapture log;
    GameObject& mesh = engine.CreateObject("BrokenMesh");
    mesh.AddComponent<MeshCollider>().SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7});
    GameObject& land = engine.CreateObject("BrokenLand");
    land.AddComponent<TerrainCollider>().SetHeights(4, 4, 1.0f, {0, 0, 0});
    Run(kStep);
    EXPECT_TRUE(log.ContainsFragment("Mesh collider on 'BrokenMesh'"));
    EXPECT_TRUE(log.ContainsFragment("Terrain collider on 'BrokenLand'"));
    // This point is inside the triangle the three vertices would form and over the terrain's first
    // cell, so either shape would be hit if it had been built.
    EXPECT_FALSE(world.Raycast({0.2f, 5.0f, 0.2f}, {0.0f, -1.0f, 0.0f}, 20.0f));
}

TEST_F(QueriesTest, BoundsFollowTheColliderInTheWorld) {
    world.SetGravity({0.0f, 0.0f, 0.0f});
    Rigidbody& body = Box({0.0f, 0.0f, 0.0f}, 1.0f, {2.0f, 1.0f, 4.0f});
    Run(kStep);
    // No step follows the move, so the bounds must be up to date at once. Extents are half sizes:
    // 2 m and 4 m give 1 and 2.
    body.SetPosition({10.0f, 0.0f, 0.0f});
    const Bounds bounds = body.gameObject().GetComponent<BoxCollider>()->bounds();
    EXPECT_NEAR(bounds.center.x, 10.0f, 1e-4f);
    EXPECT_NEAR(bounds.extents.x, 1.0f, 0.05f);  // Bullet's bounds include a small margin
    EXPECT_NEAR(bounds.extents.z, 2.0f, 0.05f);
}

}  // namespace
}  // namespace physicstest

// Rigid bodies: free fall, the drag rule, force modes, resting contact, centre of mass, frozen axes, moves.
#include "PhysicsFixture.h"
#include "platform/physics/SphereCollider.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace physicstest {
namespace {

using RigidbodyTest = PhysicsFixture;

TEST_F(RigidbodyTest, FallsHalfGTSquaredInOneSecond) {
    Rigidbody& body = Box({0.0f, 100.0f, 0.0f});
    Run(1.0f);
    const float fallen = 100.0f - body.position().y;
    // The step integrates velocity first, then position (semi-implicit Euler): after n steps the fall is
    // ½g·t²·(1 + 1/n), 2 % above ½g·t² at 50 steps. The speed is exact.
    EXPECT_NEAR(fallen, 0.5f * 9.81f * (1.0f + 1.0f / 50.0f), 0.01f * 0.5f * 9.81f);
    EXPECT_NEAR(body.velocity().y, -9.81f, 0.01f * 9.81f);
    EXPECT_NEAR(body.transform().position().y, body.position().y, 1e-4f);
}

TEST_F(RigidbodyTest, DragDividesVelocityByOnePlusDragDtEachStep) {
    world.SetGravity({0.0f, 0.0f, 0.0f});
    struct Case {
        float drag;
        float angularDrag;
    };
    const Case cases[] = {
        {0.0f, 0.0f},   // no drag: the velocity stays
        {1.0f, 0.5f},   // ordinary drag
        {50.0f, 5.0f},  // drag·dt = 1: halves every step
    };
    for (const Case& c : cases) {
        Rigidbody& body = Box({0.0f, 10.0f, 0.0f});
        body.drag = c.drag;
        body.angularDrag = c.angularDrag;
        body.sleepThreshold = 0.0f;
        body.SetVelocity({4.0f, 0.0f, 0.0f});
        Run(kStep);  // first step builds the body
        body.SetVelocity({4.0f, 0.0f, 0.0f});
        body.SetAngularVelocity({0.0f, 2.0f, 0.0f});
        Run(10 * kStep);
        EXPECT_NEAR(body.velocity().x, 4.0f / std::pow(1.0f + c.drag * kStep, 10.0f), 1e-3f) << c.drag;
        EXPECT_NEAR(body.angularVelocity().y, 2.0f / std::pow(1.0f + c.angularDrag * kStep, 10.0f), 1e-3f);
        engine.Destroy(body.gameObject());
    }
}

TEST_F(RigidbodyTest, ForceModesGiveTheirVelocityChanges) {
    world.SetGravity({0.0f, 0.0f, 0.0f});
    struct Case {
        ForceMode mode;
        float expected;  // m/s after one step of a 2 kg body with a 10-unit push along x
    };
    const Case cases[] = {
        {ForceMode::Force, 10.0f / 2.0f * kStep},
        {ForceMode::Acceleration, 10.0f * kStep},
        {ForceMode::Impulse, 10.0f / 2.0f},
        {ForceMode::VelocityChange, 10.0f},
    };
    for (const Case& c : cases) {
        Rigidbody& body = Box({0.0f, 0.0f, 0.0f}, 2.0f);
        Run(kStep);
        body.AddForce({10.0f, 0.0f, 0.0f}, c.mode);
        Run(kStep);
        EXPECT_NEAR(body.velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
        engine.Destroy(body.gameObject());
        Run(kStep);
    }
}

TEST_F(RigidbodyTest, ForceAtAPointOffTheCentreAlsoTurnsTheBody) {
    world.SetGravity({0.0f, 0.0f, 0.0f});
    Rigidbody& body = Box({0.0f, 0.0f, 0.0f}, 1.0f);
    Run(kStep);
    body.AddForceAtPosition({0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}, ForceMode::Impulse);
    Run(kStep);
    EXPECT_NEAR(body.velocity().z, 1.0f, 1e-4f);
    // Torque r × F = (1,0,0) × (0,0,1) = (0,-1,0); a 1 m cube of 1 kg has I = 1/6.
    EXPECT_NEAR(body.angularVelocity().y, -6.0f, 1e-2f);
}

TEST_F(RigidbodyTest, BoxAtRestOnTheGroundStaysPutAndSleeps) {
    Ground();
    Rigidbody& body = Box({3.0f, 0.5f, -2.0f}, 10.0f);
    Run(4.0f);
    EXPECT_NEAR(body.position().x, 3.0f, 1e-3f);
    EXPECT_NEAR(body.position().y, 0.5f, 0.02f);
    EXPECT_NEAR(body.position().z, -2.0f, 1e-3f);
    EXPECT_TRUE(body.IsSleeping());
    body.AddForce({0.0f, 100.0f, 0.0f}, ForceMode::Impulse);
    EXPECT_FALSE(body.IsSleeping());
}

TEST_F(RigidbodyTest, ABodyRebuiltWhileSettingsChangeIsInTheWorldOnce) {
    Ground();
    Rigidbody& body = Box({0.0f, 0.5f, 0.0f}, 5.0f);
    Run(kStep);
    const int before = world.objectCount();
    // A new child collider rebuilds the compound, and the switch to kinematic is applied in the same rebuild.
    GameObject& part = engine.CreateObject("Part", &body.transform());
    part.transform().SetLocalPosition({0.0f, 0.5f, 0.0f});
    part.AddComponent<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
    body.isKinematic = true;
    Run(kStep);
    EXPECT_EQ(world.objectCount(), before);
}

TEST_F(RigidbodyTest, MovedCentreOfMassKeepsTheObjectInPlaceAndTipsTheBody) {
    Ground();
    Rigidbody& body = Box({0.0f, 0.5f, 0.0f}, 5.0f);
    Run(kStep);
    const Vector3 before = body.position();
    body.SetCenterOfMass({0.45f, 0.4f, 0.0f});  // over the edge of its base
    Run(kStep);
    EXPECT_NEAR(glm::distance(body.position(), before), 0.0f, 0.01f);
    EXPECT_NEAR(body.worldCenterOfMass().x, before.x + 0.45f, 0.01f);
    Run(2.0f);
    EXPECT_LT(body.position().y, 0.5f);  // it tipped over its edge (its centre came down)
}

TEST_F(RigidbodyTest, FrozenRotationAxesDoNotTurn) {
    world.SetGravity({0.0f, 0.0f, 0.0f});
    Rigidbody& body = Box({0.0f, 0.0f, 0.0f});
    body.constraints = kFreezeRotationX | kFreezeRotationZ;
    Run(kStep);
    body.AddTorque({5.0f, 5.0f, 5.0f}, ForceMode::Impulse);
    Run(kStep);
    EXPECT_FLOAT_EQ(body.angularVelocity().x, 0.0f);
    EXPECT_FLOAT_EQ(body.angularVelocity().z, 0.0f);
    EXPECT_GT(body.angularVelocity().y, 1.0f);
}

TEST_F(RigidbodyTest, KinematicMovePositionArrivesAndPushesADynamicBox) {
    world.SetGravity({0.0f, 0.0f, 0.0f});
    Rigidbody& pusher = Box({0.0f, 0.0f, 0.0f}, 1.0f, {1.0f, 1.0f, 1.0f}, "Pusher");
    pusher.isKinematic = true;
    Rigidbody& box = Box({1.5f, 0.0f, 0.0f}, 1.0f);
    Run(kStep);
    for (int i = 1; i <= 50; ++i) {
        pusher.MovePosition({i * 0.04f, 0.0f, 0.0f});
        Run(kStep);
    }
    EXPECT_NEAR(pusher.position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(pusher.transform().position().x, 2.0f, 1e-4f);
    EXPECT_GT(box.position().x, 2.4f);  // pushed ahead of the pusher's face
}

TEST_F(RigidbodyTest, WritingTheTransformTeleportsTheBody) {
    Rigidbody& body = Box({0.0f, 10.0f, 0.0f});
    Run(0.2f);
    body.transform().SetPosition({5.0f, 20.0f, 0.0f});
    Run(kStep);
    EXPECT_NEAR(body.position().x, 5.0f, 1e-4f);
    EXPECT_GT(body.position().y, 19.9f);
}

TEST_F(RigidbodyTest, InterpolationShowsAPoseBetweenTheLastTwoSteps) {
    world.SetGravity({0.0f, 0.0f, 0.0f});
    Rigidbody& body = Box({0.0f, 0.0f, 0.0f});
    body.interpolation = RigidbodyInterpolation::Interpolate;
    Run(kStep);
    body.SetVelocity({1.0f, 0.0f, 0.0f});
    Run(kStep);                  // the step took it from x = 0 to x = 0.02
    engine.Frame(kStep * 0.5f);  // half a step later, no step due: shown halfway between the two poses
    EXPECT_NEAR(body.transform().position().x, 0.01f, 1e-4f);
    engine.Frame(kStep * 0.75f);  // one step (to x = 0.04) and a quarter step more
    EXPECT_NEAR(body.transform().position().x, 0.025f, 1e-4f);
    EXPECT_NEAR(body.position().x, 0.04f, 1e-4f);
}

// Uneven frames around the 0.02 s step: frames with no step, one step and two steps.
constexpr float kUnevenFrames[] = {1.0f / 144.0f, 1.0f / 60.0f, 1.0f / 30.0f};

// Records where its object stands in each frame step and late frame step.
struct PoseProbe : engine::Behaviour {
    void Update() override { updateX.push_back(transform().position().x); }
    void LateUpdate() override {
        lateX.push_back(transform().position().x);
        times.push_back(engine().time().time);
    }
    std::vector<float> updateX, lateX;
    std::vector<double> times;
    const engine::TypeInfo& GetType() const override { return Behaviour::StaticType(); }
};

TEST_F(RigidbodyTest, FrameAndLateStepsSeeTheSmoothShownPoseWhateverTheFrameTimes) {
    world.SetGravity({0.0f, 0.0f, 0.0f});
    Rigidbody& body = Box({0.0f, 0.0f, 0.0f});
    body.interpolation = RigidbodyInterpolation::Interpolate;
    body.sleepThreshold = 0.0f;
    Run(kStep);
    body.SetVelocity({2.0f, 0.0f, 0.0f});
    auto& probe = body.gameObject().AddComponent<PoseProbe>();
    Run(kStep);
    for (int i = 0; i < 90; ++i) engine.Frame(kUnevenFrames[i % 3]);
    ASSERT_GT(probe.lateX.size(), 80u);
    // Shown one step behind the simulation, moving at 2 m/s: x − 2·t is the same in every frame.
    const double offset = probe.lateX[0] - 2.0 * probe.times[0];
    for (size_t i = 0; i < probe.lateX.size(); ++i) {
        EXPECT_NEAR(probe.lateX[i] - 2.0 * probe.times[i], offset, 1e-3) << "frame " << i;
        if (i + 1 < probe.updateX.size()) {
            EXPECT_FLOAT_EQ(probe.updateX[i + 1], probe.lateX[i + 1]);
        }
    }
}

TEST_F(RigidbodyTest, MovesOfAnInterpolatedBodyStickWhateverTheFrameTimes) {
    world.SetGravity({0.0f, 0.0f, 0.0f});
    struct Case {
        const char* move;
        std::function<void(Rigidbody&, const Vector3&)> apply;
    };
    const Case cases[] = {
        {"Transform write", [](Rigidbody& b, const Vector3& p) { b.transform().SetPosition(p); }},
        {"SetPosition", [](Rigidbody& b, const Vector3& p) { b.SetPosition(p); }},
        {"MovePosition", [](Rigidbody& b, const Vector3& p) { b.MovePosition(p); }},
    };
    const Vector3 target{10.0f, 5.0f, 0.0f};
    for (const Case& c : cases) {
        for (float frame : kUnevenFrames) {
            Rigidbody& body = Box({0.0f, 0.0f, 0.0f});
            body.interpolation = RigidbodyInterpolation::Interpolate;
            Run(kStep);
            engine.Frame(1.0f / 144.0f);  // between steps
            c.apply(body, target);
            for (int i = 0; i < 6; ++i) engine.Frame(frame);
            EXPECT_NEAR(glm::distance(body.position(), target), 0.0f, 1e-3f) << c.move << " at " << frame;
            EXPECT_NEAR(glm::distance(body.transform().position(), target), 0.0f, 1e-3f) << c.move << " at " << frame;
            engine.Destroy(body.gameObject());
        }
    }
}

// The recovery of something fallen off the world: written from a late frame step, as the vehicles do it.
struct FallRecovery : engine::Behaviour {
    void LateUpdate() override {
        const Vector3 p = transform().position();
        lowest = std::min(lowest, p.y);
        if (p.y >= -5.0f) return;
        transform().SetPosition({p.x, 1.0f, p.z});
        gameObject().GetComponent<Rigidbody>()->SetVelocity({0.0f, 0.0f, 0.0f});
        ++recoveries;
    }
    float lowest = 0.0f;
    int recoveries = 0;
    const engine::TypeInfo& GetType() const override { return Behaviour::StaticType(); }
};

TEST_F(RigidbodyTest, AnInterpolatedBodyFallingOffTheWorldIsBroughtBackEachTime) {
    for (float frame : kUnevenFrames) {
        Rigidbody& body = Box({0.0f, -4.0f, 0.0f});
        body.interpolation = RigidbodyInterpolation::Interpolate;
        auto& recovery = body.gameObject().AddComponent<FallRecovery>();
        for (int i = 0; i < static_cast<int>(4.0f / frame); ++i) engine.Frame(frame);
        // From −4 it falls past −5 once, then 6 m from y = 1 in about 1.1 s each time.
        EXPECT_GE(recovery.recoveries, 3) << frame;
        EXPECT_GT(recovery.lowest, -5.5f) << frame;
        engine.Destroy(body.gameObject());
    }
}

TEST_F(RigidbodyTest, MassPropertiesAreValidAsSoonAsTheObjectIsActive) {
    // Two equal boxes side by side under one body, built in one go: no physics step has run yet.
    GameObject& object = engine.CreateObject("Pair");
    object.SetActive(false);
    for (float x : {-1.0f, 3.0f}) {
        GameObject& part = engine.CreateObject("Part", &object.transform());
        part.transform().SetLocalPosition({x, 0.0f, 0.0f});
        part.AddComponent<BoxCollider>();
    }
    Rigidbody& body = object.AddComponent<Rigidbody>();
    body.mass = 2.0f;
    object.SetActive(true);
    EXPECT_NEAR(glm::distance(body.centerOfMass(), Vector3{1.0f, 0.0f, 0.0f}), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(body.worldCenterOfMass(), Vector3{1.0f, 0.0f, 0.0f}), 0.0f, 1e-5f);
    // Spread along x: the moments about y and z (two unit boxes 2 m from the centre) far exceed the one about x.
    EXPECT_GT(body.inertiaTensor().y, 4.0f * body.inertiaTensor().x);
}

TEST_F(RigidbodyTest, PinnedMassPropertiesStayWhenCollidersAreAddedAndFollowThemWhenAutomatic) {
    // A chassis box alone, and the same chassis with a tall cab box on top: pinned to the chassis' own centre
    // and moments, the second body turns and moves under a force exactly as the first.
    world.SetGravity({0.0f, 0.0f, 0.0f});
    auto make = [&](float x, bool withCab) -> Rigidbody& {
        GameObject& object = engine.CreateObject("Body");
        object.transform().SetPosition({x, 0.0f, 0.0f});
        auto& chassis = object.AddComponent<BoxCollider>();
        chassis.center = {0.0f, 1.05f, 0.2f};
        chassis.size = {1.2f, 0.9f, 3.0f};
        if (withCab) {
            auto& cab = object.AddComponent<BoxCollider>();
            cab.center = {0.0f, 2.05f, -0.7f};
            cab.size = {1.3f, 1.1f, 1.3f};
        }
        Rigidbody& body = object.AddComponent<Rigidbody>();
        body.mass = 3000.0f;
        body.angularDrag = 0.0f;
        return body;
    };
    Rigidbody& chassisOnly = make(0.0f, false);
    Rigidbody& automatic = make(10.0f, true);
    Rigidbody& pinned = make(20.0f, true);
    pinned.automaticCenterOfMass = false;
    pinned.sceneCenterOfMass = chassisOnly.centerOfMass();
    pinned.automaticInertiaTensor = false;
    pinned.sceneInertiaTensor = chassisOnly.inertiaTensor();
    Run(kStep);
    // Box moments m/12·(b² + c²) of the 1.2 × 0.9 × 3 m chassis.
    EXPECT_NEAR(glm::distance(chassisOnly.inertiaTensor(), Vector3{2452.5f, 2610.0f, 562.5f}), 0.0f, 0.5f);
    EXPECT_NEAR(glm::distance(pinned.centerOfMass(), Vector3{0.0f, 1.05f, 0.2f}), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(pinned.inertiaTensor(), chassisOnly.inertiaTensor()), 0.0f, 1e-2f);
    EXPECT_GT(automatic.centerOfMass().y, 1.2f);  // the cab raises the automatic centre...
    EXPECT_GT(automatic.inertiaTensor().z, 2.0f * chassisOnly.inertiaTensor().z);  // ...and the roll moment

    // The same push at the same point of each body (1 m to the side of and 1 m above its origin).
    for (Rigidbody* body : {&chassisOnly, &automatic, &pinned}) {
        body->AddForceAtPosition({0.0f, 0.0f, 3000.0f}, body->position() + Vector3{1.0f, 1.0f, 0.0f},
                                 ForceMode::Impulse);
    }
    Run(kStep);
    EXPECT_NEAR(glm::distance(pinned.angularVelocity(), chassisOnly.angularVelocity()), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(pinned.velocity(), chassisOnly.velocity()), 0.0f, 1e-4f);
    EXPECT_GT(glm::distance(automatic.angularVelocity(), chassisOnly.angularVelocity()), 0.05f);

    // Made automatic again at run time, the pinned body follows its colliders from the next step.
    pinned.automaticCenterOfMass = true;
    pinned.automaticInertiaTensor = true;
    Run(2 * kStep);
    EXPECT_NEAR(glm::distance(pinned.centerOfMass(), automatic.centerOfMass()), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(pinned.inertiaTensor(), automatic.inertiaTensor()), 0.0f, 0.5f);
}

TEST_F(RigidbodyTest, ContinuousDetectionStopsAFastBallAThinWallWouldLetThrough) {
    world.SetGravity({0.0f, 0.0f, 0.0f});
    struct Case {
        CollisionDetectionMode mode;
        bool stopped;
    };
    const Case cases[] = {{CollisionDetectionMode::Discrete, false}, {CollisionDetectionMode::Continuous, true}};
    float y = 0.0f;
    for (const Case& c : cases) {
        GameObject& wall = engine.CreateObject("Wall");
        wall.transform().SetPosition({0.0f, y, 5.0f});
        wall.AddComponent<BoxCollider>().size = {4.0f, 4.0f, 0.1f};
        GameObject& ball = engine.CreateObject("Ball");
        ball.transform().SetPosition({0.0f, y, 0.0f});
        ball.AddComponent<SphereCollider>().radius = 0.1f;
        auto& body = ball.AddComponent<Rigidbody>();
        body.collisionDetectionMode = c.mode;
        Run(kStep);
        body.SetVelocity({0.0f, 0.0f, 150.0f});  // 3 m per step against a 0.1 m wall
        Run(0.2f);
        EXPECT_EQ(body.position().z < 5.0f, c.stopped) << static_cast<int>(c.mode);
        y += 10.0f;
    }
}

// Settings no body can have: one warning naming the object, and the body still behaves (no NaN, no falling
// through the ground).
TEST_F(RigidbodyTest, MassesAndSizesOutsideWhatPhysicsHandlesWarnOnceAndStillRest) {
    struct Case {
        const char* what;
        float mass;
        Vector3 size;
        const char* warning;
    };
    const Case cases[] = {
        {"zero mass", 0.0f, {1, 1, 1}, "Rigidbody on 'Box': a mass of 0 kg is not above 0"},
        {"negative mass", -5.0f, {1, 1, 1}, "Rigidbody on 'Box': a mass of -5 kg is not above 0"},
        {"mass near the float limit", 3e38f, {1, 1, 1}, "Rigidbody on 'Box': a mass of 3e+38 kg is above the heaviest"},
        {"flat box", 1.0f, {1, 0, 1}, "BoxCollider on 'Box': size.y 0 m is not above 0"},
        {"inside-out box", 1.0f, {1, -1, 1}, "BoxCollider on 'Box': size.y -1 m is not above 0"},
        {"box larger than the world", 1.0f, {1e30f, 1, 1}, "BoxCollider on 'Box': size.x 1e+30 m is above the largest"},
    };
    Ground();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture capture;
        Rigidbody& body = Box({0.0f, 3.0f, 0.0f}, c.mass, c.size);
        Run(3.0f);
        const Vector3 at = body.position();
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
        EXPECT_GT(at.y, -1.0f) << "fell through the ground";
        ASSERT_EQ(capture.Lines().size(), 1u);
        EXPECT_EQ(capture.Lines()[0].rfind(c.warning, 0), 0u) << capture.Lines()[0];
        engine.Destroy(body.gameObject());
        engine.Frame(kStep);
    }
}

TEST_F(RigidbodyTest, BodiesPiledOnOnePointKeepTheirContactsBounded) {
    world.SetMaxTouchingPairs(500);
    LogCapture capture;
    for (int i = 0; i < 120; ++i) Box({0.0f, 0.5f, 0.0f});  // 7140 pairs overlap
    Run(0.1f);
    EXPECT_LE(world.touchingPairCount(), 500 + 10);
    EXPECT_EQ(capture.Count("Physics: more than 500 pairs of objects touch at once; new contacts are skipped until "
                            "some part (too many bodies in one place)"),
              1u);
}

}  // namespace
}  // namespace physicstest

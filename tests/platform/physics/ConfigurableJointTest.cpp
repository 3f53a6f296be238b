// Configurable joints: anchors held together under load, limits and drives, breaking, run-time add and destroy.
#include "PhysicsFixture.h"
#include "platform/physics/ConfigurableJoint.h"

namespace physicstest {
namespace {

class ConfigurableJointTest : public PhysicsFixture {
protected:
    // A tow bar: `puller` at the origin and a `trailer` 3 m behind, joined at the point 1.5 m behind the puller.
    ConfigurableJoint& Hitch(Rigidbody& puller, Rigidbody& trailer) {
        auto& joint = puller.gameObject().AddComponent<ConfigurableJoint>();
        joint.connectedBody = &trailer;
        joint.anchor = {0.0f, 0.0f, -1.5f};
        joint.xMotion = joint.yMotion = joint.zMotion = ConfigurableJointMotion::Locked;
        return joint;
    }
    Vector3 AnchorGap(const Rigidbody& a, const Rigidbody& b, const ConfigurableJoint& joint) const {
        const Vector3 onA = a.position() + a.rotation() * joint.anchor;
        const Vector3 onB = b.position() + b.rotation() * joint.connectedAnchor;
        return onA - onB;
    }
};

TEST_F(ConfigurableJointTest, LockedJointHoldsItsAnchorsTogetherWhileThePullerIsPushed) {
    world.SetGravity({0.0f, 0.0f, 0.0f});
    struct Case {
        float pullerMass;
        float trailerMass;
    };
    const Case cases[] = {
        {2000.0f, 500.0f},  // a heavy body towing a light one
        {300.0f, 4000.0f},  // a light body pulling a heavy one
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        Rigidbody& puller = Box({x, 0.0f, 0.0f}, c.pullerMass, {1.0f, 1.0f, 1.0f}, "Puller");
        Rigidbody& trailer = Box({x, 0.0f, -3.0f}, c.trailerMass, {1.0f, 1.0f, 1.0f}, "Trailer");
        ConfigurableJoint& joint = Hitch(puller, trailer);
        Run(kStep);
        ASSERT_TRUE(joint.isActive());
        EXPECT_NEAR(joint.connectedAnchor.z, 1.5f, 1e-4f);         // configured from where the anchor stood
        const float push = 4.0f * (c.pullerMass + c.trailerMass);  // 4 m/s² for the pair
        float worst = 0.0f;
        for (int i = 0; i < 200; ++i) {
            puller.AddForce({0.1f * push * ((i / 50) % 2 ? -1.0f : 1.0f), 0.0f, push});  // forward, weaving
            Run(kStep);
            worst = std::max(worst, glm::length(AnchorGap(puller, trailer, joint)));
        }
        EXPECT_LT(worst, 0.02f) << c.pullerMass;
        EXPECT_GT(trailer.velocity().z, 10.0f);  // it was towed along
        x += 100.0f;
    }
}

TEST_F(ConfigurableJointTest, FreeYawLetsTheTrailerSwingLockedYawDoesNot) {
    for (ConfigurableJointMotion yaw : {ConfigurableJointMotion::Free, ConfigurableJointMotion::Locked}) {
        world.SetGravity({0.0f, 0.0f, 0.0f});
        const float x = yaw == ConfigurableJointMotion::Free ? 0.0f : 50.0f;
        Rigidbody& puller = Box({x, 0.0f, 0.0f}, 2000.0f);
        puller.isKinematic = true;
        Rigidbody& trailer = Box({x, 0.0f, -3.0f}, 500.0f);
        ConfigurableJoint& joint = Hitch(puller, trailer);
        joint.angularXMotion = joint.angularZMotion = ConfigurableJointMotion::Locked;
        joint.angularYMotion = yaw;
        Run(kStep);
        trailer.AddForce({2000.0f, 0.0f, 0.0f}, ForceMode::Impulse);  // a shove sideways at its centre
        Run(1.0f);
        const float swing = std::fabs(math::EulerAngles(trailer.rotation()).y - 0.0f);
        if (yaw == ConfigurableJointMotion::Free) {
            EXPECT_GT(std::min(swing, 360.0f - swing), 20.0f);
        } else {
            EXPECT_LT(std::min(swing, 360.0f - swing), 1.0f);
        }
        EXPECT_LT(glm::length(AnchorGap(puller, trailer, joint)), 0.01f);
    }
}

// A trailer hitch: pitch and yaw free, roll locked, the trailer swung about the hitch behind a kinematic puller
// and then twisted about its own lateral axis (pitch) or its own length (roll). In the drawbar order (y-z-x) the
// trailer pitches and holds its roll at any swing, also beyond 90°. In the default order (x-z-y) the pitch
// belongs to the puller's lateral axis: swung square, the trailer can roll and no longer pitch.
TEST_F(ConfigurableJointTest, AHitchInTheDrawbarOrderPitchesAndHoldsRollAboutTheTrailersOwnAxesAtAnySwing) {
    world.SetGravity({0.0f, 0.0f, 0.0f});
    struct Case {
        JointRotationOrder order;
        float swing;       // degrees about the hitch
        bool pitchesFree;  // a twist about the trailer's lateral axis turns it
        bool rollsFree;    // a twist about its length turns it
    };
    const Case cases[] = {
        {JointRotationOrder::YZX, 0.0f, true, false},   {JointRotationOrder::YZX, 90.0f, true, false},
        {JointRotationOrder::YZX, 135.0f, true, false},  // jackknifed beyond square
        {JointRotationOrder::XZY, 0.0f, true, false},    // straight behind, both orders agree
        {JointRotationOrder::XZY, 90.0f, false, true},   // square: pitch and roll have swapped
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        for (bool twistRoll : {false, true}) {
            SCOPED_TRACE(testing::Message() << EnumNames<JointRotationOrder>::names[static_cast<int>(c.order)]
                                            << " swing " << c.swing << (twistRoll ? " roll" : " pitch"));
            Rigidbody& puller = Box({x, 0.0f, 0.0f}, 3000.0f, {1.0f, 1.0f, 1.0f}, "Puller");
            puller.isKinematic = true;
            Rigidbody& trailer = Box({x, 0.0f, -3.0f}, 500.0f, {1.0f, 1.0f, 3.0f}, "Trailer");
            auto& joint = trailer.gameObject().AddComponent<ConfigurableJoint>();
            joint.connectedBody = &puller;
            joint.anchor = {0.0f, 0.0f, 1.5f};
            joint.rotationOrder = c.order;
            joint.xMotion = joint.yMotion = joint.zMotion = ConfigurableJointMotion::Locked;
            joint.angularXMotion = joint.angularYMotion = ConfigurableJointMotion::Free;
            joint.angularZMotion = ConfigurableJointMotion::Locked;
            Run(kStep);
            const Quaternion turned = math::Euler(0.0f, c.swing, 0.0f);
            const Vector3 hitch{x, 0.0f, -1.5f};
            trailer.transform().SetPositionAndRotation(hitch - turned * Vector3{0.0f, 0.0f, 1.5f}, turned);
            Run(kStep);
            const Vector3 axis = turned * (twistRoll ? Vector3{0.0f, 0.0f, 1.0f} : Vector3{1.0f, 0.0f, 0.0f});
            trailer.AddTorque(axis * 1000.0f, ForceMode::Impulse);
            Run(0.5f);
            const Quaternion relative = glm::inverse(turned) * trailer.rotation();
            const float turnedBy = glm::degrees(2.0f * std::acos(std::min(std::fabs(relative.w), 1.0f)));
            if (twistRoll ? c.rollsFree : c.pitchesFree) {
                EXPECT_GT(turnedBy, 10.0f);
            } else {
                EXPECT_LT(turnedBy, 1.0f);
            }
            x += 20.0f;
        }
    }
}

TEST_F(ConfigurableJointTest, AngularDrivePullsTowardItsTargetWithinItsMaximumTorque) {
    world.SetGravity({0.0f, 0.0f, 0.0f});
    Rigidbody& arm = Box({0.0f, 0.0f, 0.0f}, 10.0f, {0.2f, 0.2f, 2.0f}, "Arm");
    auto& joint = arm.gameObject().AddComponent<ConfigurableJoint>();  // to the world, about its centre
    joint.xMotion = joint.yMotion = joint.zMotion = ConfigurableJointMotion::Locked;
    joint.angularYMotion = joint.angularZMotion = ConfigurableJointMotion::Locked;
    joint.angularXDrive = {2000.0f, 300.0f, 1e9f};
    joint.targetRotation = math::Euler(30.0f, 0.0f, 0.0f);
    Run(3.0f);
    EXPECT_NEAR(math::EulerAngles(arm.rotation()).x, 30.0f, 1.0f);
    // A drive too weak for a load holds less than its target.
    joint.angularXDrive.maximumForce = 5.0f;
    arm.AddTorque({-50.0f, 0.0f, 0.0f}, ForceMode::Impulse);
    Run(0.5f);
    const float pitch = math::EulerAngles(arm.rotation()).x;
    EXPECT_LT(pitch > 180.0f ? pitch - 360.0f : pitch, 25.0f);
}

TEST_F(ConfigurableJointTest, BreakForceBreaksAndDestroysTheJoint) {
    world.SetGravity({0.0f, 0.0f, 0.0f});
    Rigidbody& puller = Box({0.0f, 0.0f, 0.0f}, 100.0f);
    Rigidbody& trailer = Box({0.0f, 0.0f, -3.0f}, 100.0f);
    Ref<ConfigurableJoint> joint = &Hitch(puller, trailer);
    joint->breakForce = 5000.0f;
    Run(kStep);
    puller.AddForce({0.0f, 0.0f, 2000.0f});  // needs about 1000 N through the joint: holds
    Run(kStep);
    EXPECT_TRUE(joint);
    for (int i = 0; i < 10; ++i) {
        puller.AddForce({0.0f, 0.0f, 40000.0f});  // about 20000 N through the joint: breaks
        Run(kStep);
    }
    EXPECT_FALSE(joint);
    const float gap = glm::distance(puller.position(), trailer.position());
    Run(0.5f);
    EXPECT_GT(glm::distance(puller.position(), trailer.position()), gap + 1.0f);  // no longer tied
}

TEST_F(ConfigurableJointTest, JointAddedAndDestroyedAtRunTime) {
    world.SetGravity({0.0f, 0.0f, 0.0f});
    Rigidbody& puller = Box({0.0f, 0.0f, 0.0f}, 100.0f);
    Rigidbody& trailer = Box({0.0f, 0.0f, -3.0f}, 100.0f);
    Run(0.2f);
    ConfigurableJoint& joint = Hitch(puller, trailer);
    puller.SetVelocity({0.0f, 0.0f, 2.0f});
    Run(0.5f);
    EXPECT_GT(trailer.position().z, -2.8f);  // towed
    engine.Destroy(joint);
    engine.Frame(kStep);
    puller.SetVelocity({0.0f, 0.0f, 2.0f});
    trailer.SetVelocity({0.0f, 0.0f, 0.0f});
    const float trailerZ = trailer.position().z;
    Run(0.5f);
    EXPECT_NEAR(trailer.position().z, trailerZ, 1e-3f);  // left behind
    // Destroying the connected body leaves the joint inactive, not tied to the world.
    ConfigurableJoint& again = Hitch(puller, trailer);
    Run(kStep);
    ASSERT_TRUE(again.isActive());
    engine.Destroy(trailer.gameObject());
    Run(kStep);
    EXPECT_FALSE(again.isActive());
    puller.SetVelocity({0.0f, 0.0f, 2.0f});
    Run(0.2f);
    EXPECT_NEAR(puller.velocity().z, 2.0f, 1e-3f);
}

}  // namespace
}  // namespace physicstest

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
        EXPECT_NEAR(joint.connectedAnchor.z, 1.5f, 1e-4f);  // configured from where the anchor stood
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

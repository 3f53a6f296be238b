// The character mover: sliding along walls, climbing steps below its offset, refusing steep slopes, grounding,
// switching off to be placed directly.
#include "PhysicsFixture.h"
#include "platform/core/Log.h"
#include "platform/physics/CharacterController.h"

namespace physicstest {
namespace {

class CharacterControllerTest : public PhysicsFixture {
protected:
    CharacterControllerTest() { Ground(); }

    // A 1.8 m tall, 0.3 m radius mover standing on the ground at (x, z); its object sits at its feet.
    CharacterController& Player(float x, float z) {
        GameObject& object = engine.CreateObject("Player");
        object.transform().SetPosition({x, 0.1f, z});
        auto& mover = object.AddComponent<CharacterController>();
        mover.height = 1.8f;
        mover.radius = 0.3f;
        mover.center = {0.0f, 0.9f, 0.0f};
        mover.stepOffset = 0.3f;
        mover.slopeLimit = 45.0f;
        mover.skinWidth = 0.02f;
        return mover;
    }
    void Walk(CharacterController& mover, const Vector3& perStep, int steps, float gravity = 0.2f) {
        for (int i = 0; i < steps; ++i) {
            mover.Move(perStep + Vector3{0.0f, -gravity, 0.0f});
            Run(kStep);
        }
    }
    BoxCollider& Block(const Vector3& position, const Vector3& size, float pitch = 0.0f) {
        GameObject& object = engine.CreateObject("Block");
        object.transform().SetPositionAndRotation(position, math::Euler(pitch, 0.0f, 0.0f));
        auto& box = object.AddComponent<BoxCollider>();
        box.size = size;
        return box;
    }
};

TEST_F(CharacterControllerTest, FallsToTheGroundAndIsGrounded) {
    CharacterController& mover = Player(0.0f, 0.0f);
    mover.transform().SetPosition({0.0f, 1.0f, 0.0f});
    Walk(mover, {0.0f, 0.0f, 0.0f}, 20);
    EXPECT_TRUE(mover.isGrounded());
    EXPECT_NEAR(mover.transform().position().y, 0.0f, 0.03f);
    EXPECT_TRUE(mover.collisionFlags() & kCollidedBelow);
}

TEST_F(CharacterControllerTest, SlidesAlongAWallItWalksIntoAtAnAngle) {
    Block({0.0f, 1.0f, 2.0f}, {20.0f, 2.0f, 0.5f});  // a wall across +z, its face at z = 1.75
    CharacterController& mover = Player(0.0f, 0.0f);
    Walk(mover, {0.05f, 0.0f, 0.05f}, 100);  // diagonally into the wall
    const Vector3 p = mover.transform().position();
    EXPECT_LT(p.z, 1.75f - 0.3f + 0.01f);  // never through the wall
    EXPECT_GT(p.z, 1.3f);                  // pressed against it
    EXPECT_GT(p.x, 4.5f);                  // kept its sideways progress (5 m asked)
    EXPECT_TRUE(mover.collisionFlags() & kCollidedSides);
    EXPECT_NEAR(p.y, 0.0f, 0.03f);  // the wall did not lift it
}

TEST_F(CharacterControllerTest, ClimbsAStepBelowItsOffsetButNotAHigherOne) {
    struct Case {
        float stepHeight;
        bool climbs;
    };
    const Case cases[] = {{0.2f, true}, {0.5f, false}};
    float x = 0.0f;
    for (const Case& c : cases) {
        Block({x, c.stepHeight * 0.5f, 3.0f}, {2.0f, c.stepHeight, 2.0f});  // its near face at z = 2
        CharacterController& mover = Player(x, 0.0f);
        Walk(mover, {0.0f, 0.0f, 0.05f}, 60);  // 3 m forward
        const Vector3 p = mover.transform().position();
        if (c.climbs) {
            EXPECT_NEAR(p.y, c.stepHeight, 0.03f);
            EXPECT_GT(p.z, 2.5f);
            EXPECT_TRUE(mover.isGrounded());
        } else {
            EXPECT_NEAR(p.y, 0.0f, 0.03f);
            EXPECT_LT(p.z, 2.0f - 0.3f + 0.01f);
        }
        x += 10.0f;
    }
}

TEST_F(CharacterControllerTest, WalksUpAGentleSlopeButNotASteepOne) {
    struct Case {
        float degrees;
        bool climbs;
    };
    const Case cases[] = {{20.0f, true}, {60.0f, false}};
    float x = 0.0f;
    for (const Case& c : cases) {
        // A long plank tilted up toward +z, its lower end buried at z ≈ 2.
        const float length = 20.0f;
        const Quaternion tilt = math::Euler(-c.degrees, 0.0f, 0.0f);
        const Vector3 lowEnd{x, 0.0f, 2.0f};
        Block(lowEnd + tilt * Vector3{0.0f, -0.25f, length * 0.5f}, {2.0f, 0.5f, length}, -c.degrees);
        CharacterController& mover = Player(x, 0.0f);
        Walk(mover, {0.0f, 0.0f, 0.05f}, 80);  // 4 m forward
        const float y = mover.transform().position().y;
        if (c.climbs) {
            EXPECT_GT(y, 0.3f);
        } else {
            EXPECT_LT(y, 0.35f);  // no higher than a step
            EXPECT_LT(mover.transform().position().z, 2.5f);
        }
        x += 10.0f;
    }
}

TEST_F(CharacterControllerTest, SwitchedOffItIsPlacedDirectlyAndComesBackThere) {
    LogCapture log;
    CharacterController& mover = Player(0.0f, 0.0f);
    Run(kStep);
    mover.SetEnabled(false);
    mover.transform().SetPosition({5.0f, 0.0f, 5.0f});
    EXPECT_EQ(mover.Move({1.0f, 0.0f, 0.0f}), kCollidedNone);
    EXPECT_TRUE(log.ContainsFragment("inactive controller"));
    EXPECT_NEAR(mover.transform().position().x, 5.0f, 1e-5f);
    mover.SetEnabled(true);
    Walk(mover, {0.1f, 0.0f, 0.0f}, 10);
    EXPECT_NEAR(mover.transform().position().x, 6.0f, 0.01f);
}

TEST_F(CharacterControllerTest, DynamicBodyRestsOnTheMoverAndBlocksIt) {
    CharacterController& mover = Player(0.0f, 0.0f);
    Rigidbody& crate = Box({0.0f, 0.5f, 2.0f}, 50.0f);
    Run(0.5f);
    Walk(mover, {0.0f, 0.0f, 0.05f}, 40);
    // The crate is solid to the mover's sweeps: it stops short of it.
    EXPECT_LT(mover.transform().position().z, crate.position().z - 0.5f - 0.3f + 0.02f);
}

}  // namespace
}  // namespace physicstest

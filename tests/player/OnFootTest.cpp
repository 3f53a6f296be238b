// The on-foot player: walking, running, jumping, aligning to the ground, and the swipe look.
#include "OnFootRig.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cmath>

namespace game::testing {
namespace {

engine::Vector3 Level(engine::Vector3 v) { return {v.x, 0.0f, v.z}; }

// Walking speed comes from the speed setting alone: neither the size of the deflection nor the camera's
// pitch changes it, and the direction is the camera's level facing.
TEST(OnFootWalk, SpeedAndDirectionIgnoreDeflectionSizeAndPitch) {
    struct Case {
        float h, v, pitch, yaw;
        bool running;
        engine::Vector3 direction;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 0.0f, 0.0f, false, {0, 0, 1}},              // full forward
        {0.0f, 0.25f, 0.0f, 0.0f, false, {0, 0, 1}},             // a small deflection walks as fast
        {0.0f, 1.0f, 55.0f, 0.0f, false, {0, 0, 1}},             // looking steeply down does not slow the walk
        {0.0f, 1.0f, -55.0f, 90.0f, false, {1, 0, 0}},           // looking up, turned right: walks along +x
        {0.7f, 0.7f, 0.0f, 0.0f, false, {0.7071f, 0, 0.7071f}},  // diagonal is no faster
        {-1.0f, 0.0f, 30.0f, 0.0f, true, {-1, 0, 0}},            // run button held: run speed, to the left
    };
    for (const Case& c : cases) {
        OnFootRig rig;
        rig.Frame(10);  // settle onto the ground
        rig.camera->transform().SetRotation(engine::math::Euler(c.pitch, c.yaw, 0.0f));
        // Keep the look from resetting the camera each frame: no touches means no turn, only following.
        if (c.running) rig.run->Press();
        rig.Stick(c.h, c.v);
        const engine::Vector3 start = rig.player->transform().position();
        rig.Frame(60);
        const engine::Vector3 moved = Level(rig.player->transform().position() - start);
        const float expected = c.running ? rig.walker->runSpeed : rig.walker->walkSpeed;
        SCOPED_TRACE(::testing::Message() << "h " << c.h << " v " << c.v << " pitch " << c.pitch);
        EXPECT_NEAR(glm::length(moved), expected, 0.05f * expected);
        EXPECT_GT(glm::dot(glm::normalize(moved), c.direction), 0.999f);
        EXPECT_NEAR(rig.player->transform().position().y, start.y, 0.05f);
    }
}

TEST(OnFootWalk, ReleasingRunLogsAndWalksAgain) {
    OnFootRig rig;
    engine::LogCapture log;
    rig.run->Press();
    EXPECT_TRUE(rig.run->IsPressed());
    rig.run->Release();
    EXPECT_FALSE(rig.run->IsPressed());
    EXPECT_EQ(log.Count("RUN RELEASED"), 1u);
    rig.jump->Release();  // the jump button ignores releases silently
    EXPECT_EQ(log.Lines().size(), 1u);
}

// A jump leaves at sqrt(2 g h), about 5.42 m/s; one press gives one jump; a press in the air is lost; only a
// landing while falling re-arms the jump.
TEST(OnFootJump, LaunchSpeedOnePressPerJumpAndRearmOnLanding) {
    OnFootRig rig;
    rig.Frame(10);
    ASSERT_TRUE(rig.walker->grounded());
    EXPECT_FLOAT_EQ(rig.walker->verticalVelocity(), -2.0f + rig.walker->gravity * OnFootRig::kDt);

    engine::LogCapture log;
    rig.jump->Press();
    EXPECT_TRUE(log.Contains("JUMP PRESSED"));
    rig.Frame();
    const float launch = std::sqrt(1.5f * 2.0f * 9.81f);
    EXPECT_NEAR(launch, 5.42f, 0.01f);
    EXPECT_NEAR(rig.walker->verticalVelocity(), launch - 9.81f * OnFootRig::kDt, 1e-4f);
    EXPECT_FALSE(rig.walker->jumpArmed());

    // Holding the button (no new press) does not jump again; a press in mid-air is consumed and lost.
    rig.Frame(10);
    const float rising = rig.walker->verticalVelocity();
    EXPECT_GT(rising, 0.0f);
    rig.jump->Press();
    rig.Frame();
    EXPECT_NEAR(rig.walker->verticalVelocity(), rising - 9.81f * OnFootRig::kDt, 1e-4f);
    EXPECT_FALSE(rig.jump->JumpPressed());

    // The peak is about the jump height above the feet's start.
    float peak = 0.0f;
    for (int i = 0; i < 120 && !rig.walker->jumpArmed(); ++i) {
        rig.Frame();
        peak = std::max(peak, rig.player->transform().position().y);
    }
    EXPECT_NEAR(peak, 1.5f, 0.15f);
    EXPECT_TRUE(rig.walker->jumpArmed());
    EXPECT_LT(rig.player->transform().position().y,
              rig.walker->groundCheckRadius);  // re-armed as the probe meets the ground
}

// Touching ground while still moving up (say, jumping beside a ledge) does not re-arm the jump.
TEST(OnFootJump, GroundWhileRisingDoesNotRearm) {
    OnFootRig rig;
    rig.Frame(10);
    rig.jump->Press();
    rig.Frame();
    // Hold the probe on ground the whole time: put the probe point at the floor under the rising player.
    rig.feet->SetParent(nullptr);
    rig.feet->SetPosition({0.0f, 0.0f, 0.0f});
    rig.Frame(5);
    ASSERT_TRUE(rig.walker->grounded());
    ASSERT_GT(rig.walker->verticalVelocity(), 0.0f);
    EXPECT_FALSE(rig.walker->jumpArmed());
    rig.Frame(60);  // now falling with the probe still on ground
    EXPECT_TRUE(rig.walker->jumpArmed());
}

// A player standing still stays exactly where they stand (the capsule is not swept into the ground every frame)
// and falls as soon as the ground under them goes.
TEST(OnFootRest, StandingStillStaysAndFallsWhenTheGroundGoes) {
    OnFootRig rig;
    rig.Frame(30);
    ASSERT_TRUE(rig.walker->grounded());
    const engine::Vector3 standing = rig.player->transform().position();
    rig.Frame(120);
    EXPECT_EQ(rig.player->transform().position(), standing);
    EXPECT_TRUE(rig.walker->jumpArmed());

    rig.world.Destroy(*rig.ground);
    rig.Frame(30);  // half a second
    EXPECT_FALSE(rig.walker->grounded());
    EXPECT_LT(rig.player->transform().position().y, standing.y - 1.0f);
}

TEST(OnFootAlign, PutsTheFeetJustAboveTheGroundWithinReach) {
    struct Case {
        float startHeight;
        float expected;  // NaN: unchanged
    };
    // The ray starts 2 m above the feet and is 5 m long, so ground up to 3 m below is found.
    const Case cases[] = {{1.0f, 0.1f}, {2.9f, 0.1f}, {3.2f, 3.2f}};
    for (const Case& c : cases) {
        OnFootRig rig({0.0f, c.startHeight, 0.0f});
        rig.walker->SetEnabled(false);  // no gravity: only the align moves the player
        rig.Frame();
        rig.walker->AlignToGround();
        EXPECT_NEAR(rig.player->transform().position().y, c.expected, 1e-4f) << "from " << c.startHeight;
        EXPECT_TRUE(rig.mover->enabled());
    }
}

// ---- swipe look ----

class SwipeLook : public ::testing::Test {
protected:
    void Touch(int id, engine::TouchPhase phase, engine::Vector2 at) {
        rig.input->InjectTouch(id, phase, at);
        rig.Frame();
    }
    OnFootRig rig;
};

TEST_F(SwipeLook, FollowsTheBodyAndTurnsByDrags) {
    rig.player->transform().SetPosition({3.0f, 0.0f, 4.0f});
    rig.walker->SetEnabled(false);
    Touch(1, engine::TouchPhase::Began, {1500.0f, 700.0f});
    EXPECT_EQ(rig.look->yaw(), 0.0f);  // the first frame of a touch only records where it is
    engine::Vector3 eye = rig.camera->transform().position();
    EXPECT_NEAR(eye.x, 3.0f, 1e-5f);
    EXPECT_NEAR(eye.y, 1.6f, 1e-5f);
    EXPECT_NEAR(eye.z, 4.0f, 1e-5f);

    Touch(1, engine::TouchPhase::Moved, {1600.0f, 800.0f});  // right and up: turn right, look up
    EXPECT_NEAR(rig.look->yaw(), 15.0f, 1e-4f);
    EXPECT_NEAR(rig.look->pitch(), -15.0f, 1e-4f);
    EXPECT_NEAR(rig.player->transform().eulerAngles().y, 15.0f, 1e-3f);

    // Pitch stops at the limit; yaw goes on past a full turn.
    for (int i = 0; i < 30; ++i)
        Touch(1, engine::TouchPhase::Moved, {1600.0f + 100.0f * (i + 1), 800.0f + 100.0f * (i + 1)});
    EXPECT_NEAR(rig.look->pitch(), -60.0f, 1e-4f);
    EXPECT_NEAR(rig.look->yaw(), 15.0f + 30 * 15.0f, 1e-3f);

    rig.player->transform().SetRotation(engine::math::Euler(0.0f, 90.0f, 0.0f));
    rig.look->ResetLookRotation();
    EXPECT_EQ(rig.look->pitch(), 0.0f);
    const engine::Vector3 forward = rig.camera->transform().forward();
    EXPECT_NEAR(forward.x, 1.0f, 1e-4f);
    EXPECT_NEAR(forward.y, 0.0f, 1e-4f);
}

// A touch that starts on the joystick or on an "IgnoreSwipe"/"IgnoreTouch" object never turns the view, even
// after sliding off; one that starts on open screen or on a plain button keeps turning over the joystick.
TEST_F(SwipeLook, ExclusionIsDecidedWhereTheTouchBegins) {
    engine::GameObject& ignored = rig.Widget("Panel", {-700.0f, 300.0f}, {200.0f, 200.0f});
    ignored.SetTag("IgnoreSwipe");
    engine::GameObject& blocker = rig.Widget("Phone", {-400.0f, 300.0f}, {200.0f, 200.0f});
    blocker.SetTag("IgnoreTouch");
    struct Case {
        engine::Vector2 start;
        bool turns;
    };
    const Case cases[] = {
        {{960.0f, 540.0f}, false},  // the joystick (by its name)
        {{260.0f, 840.0f}, false},  // tagged IgnoreSwipe
        {{560.0f, 840.0f}, false},  // tagged IgnoreTouch
        {{1660.0f, 240.0f}, true},  // the run button: an ordinary control does not exclude
        {{1400.0f, 900.0f}, true},  // open screen
    };
    int id = 1;
    for (const Case& c : cases) {
        const float before = rig.look->yaw();
        Touch(id, engine::TouchPhase::Began, c.start);
        Touch(id, engine::TouchPhase::Moved, c.start + engine::Vector2{40.0f, 0.0f});
        Touch(id, engine::TouchPhase::Moved, {1200.0f, 300.0f});  // far onto open screen
        Touch(id, engine::TouchPhase::Ended, {1200.0f, 300.0f});
        EXPECT_EQ(rig.look->yaw() != before, c.turns) << "touch from " << c.start.x << ", " << c.start.y;
        ++id;
    }
    // Starting on open screen and sliding over the joystick keeps turning.
    Touch(9, engine::TouchPhase::Began, {1400.0f, 540.0f});
    Touch(9, engine::TouchPhase::Moved, {960.0f, 540.0f});
    const float overStick = rig.look->yaw();
    Touch(9, engine::TouchPhase::Moved, {900.0f, 540.0f});
    EXPECT_NEAR(rig.look->yaw(), overStick - 9.0f, 1e-3f);
}

TEST_F(SwipeLook, TwoFingersBothTurnAndNoTouchScreenSkipsTheStep) {
    Touch(1, engine::TouchPhase::Began, {1200.0f, 900.0f});
    Touch(2, engine::TouchPhase::Began, {1500.0f, 900.0f});
    rig.input->InjectTouch(1, engine::TouchPhase::Moved, {1210.0f, 900.0f});
    rig.input->InjectTouch(2, engine::TouchPhase::Moved, {1520.0f, 900.0f});
    rig.Frame();
    EXPECT_NEAR(rig.look->yaw(), 30.0f * 0.15f, 1e-4f);

    rig.input->SetTouchscreenPresent(false);
    rig.player->transform().SetPosition({10.0f, 0.0f, 0.0f});
    const engine::Vector3 eye = rig.camera->transform().position();
    rig.Frame();
    EXPECT_EQ(rig.camera->transform().position(), eye);  // not even following
}

}  // namespace
}  // namespace game::testing

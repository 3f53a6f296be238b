// Driving input from a gamepad: dead zone then linear, written only while the pad is in use, and the left
// trigger braking a rolling vehicle before it reverses.
#include "driving/MobileInput.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "player/PadDrivingInput.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using engine::GamepadAxis;

struct PadRig {
    PadRig() {
        input = &world.AddSubsystem<engine::Input>();
        input->ConnectGamepad(1, "pad");
        pad = &world.CreateObject("DrivingCanvas").AddComponent<PadDrivingInput>();
        world.Frame(0.02f);
    }
    void Axis(GamepadAxis axis, float value) {
        input->InjectGamepadAxis(1, axis, value);
        world.Frame(0.02f);
    }
    engine::Engine world;
    engine::Input* input = nullptr;
    PadDrivingInput* pad = nullptr;
};

TEST(PadDriving, TriggersAndStickPastTheDeadZoneThenLinear) {
    struct Case {
        GamepadAxis axis;
        float value;
        float expected;
    };
    const Case cases[] = {
        {GamepadAxis::RightTrigger, 0.5f, (0.5f - 0.1f) / 0.9f},  // half travel: a little under half throttle
        {GamepadAxis::RightTrigger, 1.0f, 1.0f},
        {GamepadAxis::RightTrigger, 0.08f, 0.0f},  // inside the dead zone
        {GamepadAxis::LeftX, -0.575f, -0.5f},      // (0.575 - 0.15) / 0.85, to the left
        {GamepadAxis::LeftX, 1.0f, 1.0f},
        {GamepadAxis::LeftX, 0.1f, 0.0f},
    };
    for (const Case& c : cases) {
        PadRig rig;
        rig.Axis(c.axis, c.value);
        const float read =
            c.axis == GamepadAxis::RightTrigger ? MobileInput::Acceleration.Get() : MobileInput::Steering.Get();
        EXPECT_NEAR(read, c.expected, 1e-5f) << "axis " << static_cast<int>(c.axis) << " at " << c.value;
    }
}

// Letting the pad go writes 0 once; after that the on-screen buttons (and their keys) own the input again.
TEST(PadDriving, ThePadGivesBackWhatItHeld) {
    PadRig rig;
    rig.Axis(GamepadAxis::RightTrigger, 0.7f);
    rig.Axis(GamepadAxis::LeftX, 0.9f);
    rig.Axis(GamepadAxis::RightTrigger, 0.0f);
    rig.Axis(GamepadAxis::LeftX, 0.0f);
    EXPECT_EQ(MobileInput::Acceleration.Get(), 0.0f);
    EXPECT_EQ(MobileInput::Steering.Get(), 0.0f);
    MobileInput& buttons = rig.world.CreateObject("Buttons").AddComponent<MobileInput>();
    buttons.OnAccelerateDown();
    buttons.OnSteerLeftDown();
    rig.world.Frame(0.02f);
    EXPECT_EQ(MobileInput::Acceleration.Get(), 1.0f);
    EXPECT_EQ(MobileInput::Steering.Get(), -1.0f);

    // Switched off (the driving controls hidden) while held: released as a lifted finger would be.
    rig.Axis(GamepadAxis::LeftTrigger, 1.0f);
    EXPECT_TRUE(MobileInput::Reversing.Get()) << "standing still: the left trigger reverses";
    rig.pad->SetEnabled(false);
    EXPECT_FALSE(MobileInput::Reversing.Get());
}

}  // namespace
}  // namespace game

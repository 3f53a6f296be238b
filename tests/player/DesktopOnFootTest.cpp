// Walking and looking from a keyboard, a mouse and a gamepad, through the on-foot joystick and the swipe look.
#include "OnFootRig.h"

#include "player/DesktopOnFootControls.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <cmath>
#include <functional>
#include <vector>

namespace game::testing {
namespace {

using engine::GamepadAxis;
using engine::Key;

struct DesktopRig : OnFootRig {
    DesktopRig() {
        desktop = &player->AddComponent<DesktopOnFootControls>();
        desktop->joystick = joystick;
        desktop->walker = walker;
        desktop->look = look;
        desktop->runHandler = run;
        input->ConnectGamepad(3, "pad");
        Frame(10);  // settle onto the ground
    }
    // Level distance walked in one second with `hold` running first (keys down, sticks set).
    float WalkOneSecond(const std::function<void()>& hold) {
        hold();
        Frame(2);  // the first frames see the press
        const engine::Vector3 start = player->transform().position();
        Frame(60);
        const engine::Vector3 moved = player->transform().position() - start;
        return glm::length(engine::Vector3{moved.x, 0.0f, moved.z});
    }
    DesktopOnFootControls* desktop = nullptr;
};

// Keys and a fully pushed stick walk exactly as fast as the on-screen joystick (any deflection of it is full
// speed); a stick pushed part of the way walks by its travel past the dead zone, never faster.
TEST(DesktopOnFoot, KeysAndSticksWalkAtTheJoysticksSpeeds) {
    struct Case {
        const char* what;
        std::vector<Key> keys;
        engine::Vector2 stick;
        bool stickClick;
        float share;  // of walkSpeed (runSpeed when the click runs)
    };
    const Case cases[] = {
        {"W", {Key::W}, {0, 0}, false, 1.0f},
        {"up arrow", {Key::UpArrow}, {0, 0}, false, 1.0f},
        {"W and D together is no faster", {Key::W, Key::D}, {0, 0}, false, 1.0f},
        {"A", {Key::A}, {0, 0}, false, 1.0f},
        {"stick full forward", {}, {0.0f, 1.0f}, false, 1.0f},
        {"stick full diagonal", {}, {0.7071f, 0.7071f}, false, 1.0f},
        {"stick at 0.6 (dead zone 0.2)", {}, {0.0f, 0.6f}, false, 0.5f},
        {"stick inside the dead zone", {}, {0.15f, 0.1f}, false, 0.0f},
        {"stick clicked: runs", {}, {0.0f, 1.0f}, true, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DesktopRig rig;
        const float walked = rig.WalkOneSecond([&] {
            for (Key key : c.keys) rig.input->InjectKey(key, true);
            rig.input->InjectGamepadAxis(3, GamepadAxis::LeftX, c.stick.x);
            rig.input->InjectGamepadAxis(3, GamepadAxis::LeftY, c.stick.y);
            if (c.stickClick) rig.input->InjectGamepadButton(3, engine::GamepadButton::LeftStick, true);
        });
        const float top = c.stickClick ? rig.walker->runSpeed : rig.walker->walkSpeed;
        EXPECT_NEAR(walked, top * c.share, 0.05f * top);
    }
    // The reference: the on-screen joystick deflected a little walks at full speed.
    DesktopRig rig;
    EXPECT_NEAR(rig.WalkOneSecond([&] { rig.Stick(0.0f, 0.3f); }), rig.walker->walkSpeed, 0.2f);
}

// A finger on the joystick wins over the keys; letting the keys go stops the walk; a run latched by the stick
// click ends when the stick comes back to rest.
TEST(DesktopOnFoot, FingerWinsKeysLetGoAndTheLatchedRunEnds) {
    DesktopRig rig;
    engine::PointerEventData finger;
    finger.pointerId = 1;
    finger.position = {960.0f - 100.0f, 540.0f};  // full left
    rig.joystick->OnPointerDown(finger);
    rig.input->InjectKey(Key::W, true);
    rig.Frame(2);
    EXPECT_FLOAT_EQ(rig.joystick->Horizontal(), -1.0f);
    EXPECT_FLOAT_EQ(rig.joystick->Vertical(), 0.0f);
    rig.joystick->OnPointerUp(finger);
    rig.Frame(2);
    EXPECT_FLOAT_EQ(rig.joystick->Vertical(), 1.0f);  // the held key takes over
    rig.input->InjectKey(Key::W, false);
    rig.Frame(2);
    EXPECT_EQ(rig.joystick->Direction(), engine::Vector2(0.0f, 0.0f));

    rig.input->InjectGamepadAxis(3, GamepadAxis::LeftY, 1.0f);
    rig.input->InjectGamepadButton(3, engine::GamepadButton::LeftStick, true);
    rig.Frame(2);
    EXPECT_TRUE(rig.run->IsPressed());
    rig.input->InjectGamepadAxis(3, GamepadAxis::LeftY, 0.0f);
    rig.Frame(2);
    EXPECT_FALSE(rig.run->IsPressed());
}

// The mouse turns the view while the right button is held or the pointer is captured (M toggles, Escape lets
// go), by degrees per pixel; the right stick by degrees per second, whatever the frame times.
TEST(DesktopOnFoot, MouseAndRightStickLook) {
    DesktopRig rig;
    rig.input->InjectMouseMotion({100.0f, 0.0f});
    rig.Frame();
    EXPECT_FLOAT_EQ(rig.look->yaw(), 0.0f) << "no button, no capture: the mouse only points";

    rig.input->InjectSecondaryMouseButton(true);
    rig.input->InjectMouseMotion({100.0f, 40.0f});  // right and up
    rig.Frame();
    EXPECT_NEAR(rig.look->yaw(), 15.0f, 1e-4f);
    EXPECT_NEAR(rig.look->pitch(), -6.0f, 1e-4f) << "moving the mouse up looks up";
    EXPECT_NEAR(rig.player->transform().eulerAngles().y, 15.0f, 1e-3f) << "the body turns with the view";
    rig.input->InjectSecondaryMouseButton(false);

    rig.input->InjectKey(Key::M, true);
    rig.Frame();
    EXPECT_TRUE(rig.input->pointerCaptureRequested());
    rig.desktop->invertLook = true;
    rig.input->InjectMouseMotion({0.0f, 40.0f});
    rig.Frame();
    EXPECT_NEAR(rig.look->pitch(), 0.0f, 1e-4f) << "inverted: up looks down";
    rig.input->InjectKey(Key::Escape, true);
    rig.Frame();
    EXPECT_FALSE(rig.input->pointerCaptureRequested());

    for (float dt : {1.0f / 144.0f, 1.0f / 30.0f}) {
        DesktopRig stick;
        stick.input->InjectGamepadAxis(3, GamepadAxis::RightX, 1.0f);
        stick.world.Frame(dt);  // the stick is read from this frame on
        const float before = stick.look->yaw();
        const int frames = static_cast<int>(std::lround(1.0f / dt));
        for (int i = 0; i < frames; ++i) stick.world.Frame(dt);
        EXPECT_NEAR(stick.look->yaw() - before, stick.desktop->stickLookSpeed, 1.0f) << "dt " << dt;
    }
}

}  // namespace
}  // namespace game::testing

// Touches, keys, axes and gamepads as the game reads them frame by frame after injection.
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using engine::Input;
using engine::Key;
using engine::TouchPhase;
using engine::Vector2;

class InputTest : public ::testing::Test {
protected:
    // The subsystem belongs to world, so world is declared first and outlives the reference below.
    engine::Engine world;
    Input& input = world.AddSubsystem<Input>();
    void Frame() { world.Frame(1.0f / 60.0f); }
};

TEST_F(InputTest, TouchGoesThroughBeganStationaryMovedEndedAndIsThenRemoved) {
    // An injected event is queued and becomes visible to the readers in the next Frame; this is
    // why each step here injects first, then runs a frame, then checks.
    input.InjectTouch(3, TouchPhase::Began, {100, 200});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).id, 3);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));

    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    // Two moves in one frame: the frame's movement is their sum.
    input.InjectTouch(3, TouchPhase::Moved, {104, 203});
    // From (100, 200) through (104, 203) to (110, 205) the parts are (4, 3) and (6, 2), together
    // (10, 5). The start position does not follow the moves.
    input.InjectTouch(3, TouchPhase::Moved, {110, 205});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(110, 205));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, 5));
    EXPECT_EQ(Input::GetTouch(0).startPosition, Vector2(100, 200));

    // The lifting event carries a position of its own, so the last frame still reports movement:
    // 112 - 110 = 2 along x.
    input.InjectTouch(3, TouchPhase::Ended, {112, 205});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(2, 0));
    // The slot is already released in the frame where the touch is still listed as Ended, so the
    // two views differ for that one frame.
    EXPECT_FALSE(input.touchSlots()[0].isPressed);

    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    // The slot keeps its last touch for pollers that read slots.
    EXPECT_EQ(input.touchSlots()[0].touchId, 3);
    EXPECT_EQ(input.touchSlots()[0].position, Vector2(112, 205));
}

TEST_F(InputTest, TapBetweenTwoFramesIsSeenAsBeganThenEnded) {
    input.InjectTouch(1, TouchPhase::Began, {50, 50});
    // The end arrives before any frame has shown the beginning. It is held back for one frame,
    // since a game that reads once per frame would otherwise miss the tap.
    input.InjectTouch(1, TouchPhase::Ended, {50, 50});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TouchesKeepSlotOrderAndAFreedSlotIsReused) {
    input.InjectTouch(1, TouchPhase::Began, {10, 10});
    input.InjectTouch(2, TouchPhase::Began, {20, 20});
    Frame();
    input.InjectTouch(1, TouchPhase::Ended, {10, 10});
    // The first of these two frames shows touch 1 as Ended, and the second removes it and frees
    // slot 0. Touch 2 stays in slot 1 and does not move up.
    Frame();
    Frame();
    input.InjectTouch(7, TouchPhase::Began, {70, 70});
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).id, 7);  // took slot 0 again
    EXPECT_EQ(Input::GetTouch(1).id, 2);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
}

TEST_F(InputTest, TouchBeyondTheLastSlotIsIgnoredWithOneWarningUntilItLifts) {
    engine::LogCapture log;
    // The loop begins one touch more than there are slots. The expected message names touch 11, so
    // there are ten slots and the ids 1 to 10 fill them.
    for (int id = 1; id <= Input::kMaxTouches + 1; ++id) input.InjectTouch(id, TouchPhase::Began, {1, 1});
    Frame();
    // A later event of the refused touch is dropped as well and adds no second log entry.
    input.InjectTouch(Input::kMaxTouches + 1, TouchPhase::Moved, {5, 5});
    Frame();
    EXPECT_EQ(Input::touchCount(), Input::kMaxTouches);
    EXPECT_EQ(log.Entries().size(), 1u);
    EXPECT_TRUE(log.ContainsFragment("touch 11 is ignored"));
}

TEST_F(InputTest, MouseIsTouchZeroWhileItsButtonIsDown) {
    // Moving with the button up changes the mouse position but makes no touch.
    input.InjectMouseMove({30, 40});
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::mousePosition(), Vector2(30, 40));

    input.InjectMouseButton(true, {30, 40});
    // The move falls in the same frame as the press, and the phase still reads Began: a move does
    // not hide the start of a touch.
    input.InjectMouseMove({35, 40});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).id, Input::kMouseTouchId);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    input.InjectMouseButton(false, {35, 40});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(InputTest, ActiveTouchListIsEmptyUnlessTrackingIsSwitchedOn) {
    input.InjectTouch(1, TouchPhase::Began, {10, 10});
    Frame();
    EXPECT_TRUE(input.activeTouches().empty());
    input.EnableTouchTracking();
    // Calls to Enable and Disable are counted: two enables and one disable leave one, so the list
    // stays on. It shows the touch that began before tracking was on, without another frame.
    input.EnableTouchTracking();
    input.DisableTouchTracking();
    EXPECT_EQ(input.activeTouches().size(), 1u);  // one Enable still outstanding
    input.DisableTouchTracking();
    EXPECT_TRUE(input.activeTouches().empty());
}

TEST_F(InputTest, KeyIsDownForOneFrameHeldUntilReleasedAndUpForOneFrame) {
    // Reads the three key states together so that a whole frame can be compared at once, in the
    // order down, held, up.
    auto state = [] {
        return std::array<bool, 3>{Input::GetKeyDown(Key::E), Input::GetKey(Key::E), Input::GetKeyUp(Key::E)};
    };
    std::vector<std::array<bool, 3>> seen;
    input.InjectKey(Key::E, true);
    Frame();
    seen.push_back(state());
    // A second press without a release between them must not count as going down again, or holding
    // a key would trigger its action repeatedly.
    input.InjectKey(Key::E, true);  // a key repeat
    Frame();
    seen.push_back(state());
    input.InjectKey(Key::E, false);
    Frame();
    seen.push_back(state());
    Frame();
    seen.push_back(state());
    const std::vector<std::array<bool, 3>> expected = {
        // down this frame, held, up this frame
        {true, true, false},    // pressed
        {false, true, false},   // held; the repeat changes nothing
        {false, false, true},   // released
        {false, false, false},  // a frame later
    };
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(Input::GetKeyDown(Key::L));
}

TEST_F(InputTest, KeyPressedAndReleasedBetweenFramesIsStillSeenGoingDown) {
    input.InjectKey(Key::Escape, true);
    // As with a quick tap, the release waits for the following frame, so the press is seen first
    // and going up is seen one frame later.
    input.InjectKey(Key::Escape, false);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(Key::Escape));
    EXPECT_FALSE(Input::GetKey(Key::Escape));
}

TEST_F(InputTest, AxesComeFromKeysFirstThenFromTheStickPastItsDeadZone) {
    input.ConnectGamepad(5, "pad");
    input.InjectGamepadAxis(5, engine::GamepadAxis::LeftX, 0.1f);  // inside the dead zone
    // A value outside the dead zone is passed on as it is: -0.7 is read back as -0.7, not rescaled
    // to make up for the zone. Inside the zone the axis reads exactly 0.
    input.InjectGamepadAxis(5, engine::GamepadAxis::LeftY, -0.7f);
    Frame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -0.7f);
    // The stick still stands at -0.7 while W is held, and the axis reads 1.0. The key replaces the
    // stick; a sum would give 0.3.
    input.InjectKey(Key::W, true);
    input.InjectKey(Key::LeftArrow, true);
    Frame();
    EXPECT_EQ(Input::GetAxis("Vertical"), 1.0f);
    EXPECT_EQ(Input::GetAxis("Horizontal"), -1.0f);

    // The capture starts after the valid reads, so the single entry belongs to the unknown axis.
    // Reading it twice gives 0 both times but logs once.
    engine::LogCapture log;
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Jump"), 0.0f);
    EXPECT_EQ(log.Entries().size(), 1u);
}

TEST_F(InputTest, GamepadButtonsAreKeyedByInstanceIdAndDropWithTheirPad) {
    input.ConnectGamepad(11, "left");
    input.ConnectGamepad(12, "right");
    // Only pad 12 is pressed. Pad 11 must not see it, while the query without an id answers for
    // the connected pads together.
    input.InjectGamepadButton(12, engine::GamepadButton::North, true);
    Frame();
    EXPECT_FALSE(input.gamepad(11)->IsHeld(engine::GamepadButton::North));
    EXPECT_TRUE(input.gamepad(12)->WasPressedThisFrame(engine::GamepadButton::North));
    EXPECT_TRUE(input.WasGamepadButtonPressedThisFrame(engine::GamepadButton::North));
    // The button is still held when the pad goes and no release is sent. Its state has to vanish
    // with the pad, or the button would seem held for good. Looking up the id gives null from then
    // on.
    input.DisconnectGamepad(12);
    Frame();
    EXPECT_EQ(input.gamepad(12), nullptr);
    EXPECT_FALSE(input.IsGamepadButtonHeld(engine::GamepadButton::North));
}

// No input subsystem is added here, so the static readers have nothing to read from and fall back
// to fixed values. A touch that does not exist has id -1, and the screen counts as 1920 by 1080.
TEST(InputWithoutSubsystem, ReadersGiveNeutralValues) {
    engine::Engine world;
    world.Frame(0.016f);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::GetTouch(0).id, -1);
    EXPECT_FALSE(Input::GetKey(Key::E));
    EXPECT_EQ(Input::screenSize(), Vector2(1920, 1080));
    EXPECT_FALSE(Input::keyboardPresent());
}

}  // namespace

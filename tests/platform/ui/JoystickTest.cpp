// The fixed joystick: deflection from the finger, dead zone, axis options and snapping.
#include "UiFixture.h"

#include "platform/ui/FixedJoystick.h"

namespace {

using engine::AxisOptions;
using engine::FixedJoystick;
using engine::Vector2;
using uitest::UiFixture;

class JoystickTest : public UiFixture {
protected:
    // A 200 x 200 stick centred at (300, 300) on the screen: a radius of 100 pixels at the reference size.
    engine::GameObject& background = Widget("Fixed Joystick", {-660, -240}, {200, 200});
    engine::GameObject& knob = Widget("Handle", background, {0, 0}, {80, 80});
    FixedJoystick& stick = MakeStick();
    const Vector2 centre{300, 300};

    FixedJoystick& MakeStick() {
        auto& s = background.AddComponent<FixedJoystick>();
        s.handle = knob.GetComponent<engine::RectTransform>();
        return s;
    }
};

TEST_F(JoystickTest, DeadZoneAxisOptionsAndSnappingTable) {
    struct Row {
        const char* what;
        float deadZone;
        AxisOptions axes;
        bool snapX, snapY;
        Vector2 offset;  // finger from the centre, screen pixels
        float horizontal, vertical;
    };
    const Row rows[] = {
        {"plain deflection", 0.0f, AxisOptions::Both, false, false, {50, -25}, 0.5f, -0.25f},
        {"beyond the rim is cut to length 1", 0.0f, AxisOptions::Both, false, false, {300, 400}, 0.6f, 0.8f},
        {"inside the dead zone", 0.3f, AxisOptions::Both, false, false, {20, 20}, 0.0f, 0.0f},
        {"past the dead zone keeps its size", 0.3f, AxisOptions::Both, false, false, {40, 0}, 0.4f, 0.0f},
        {"horizontal only", 0.0f, AxisOptions::Horizontal, false, false, {30, 60}, 0.3f, 0.0f},
        {"vertical only", 0.0f, AxisOptions::Vertical, false, false, {30, -60}, 0.0f, -0.6f},
        // 20 degrees off vertical: inside the 22.5-degree sector, so no horizontal part; 25 degrees: both
        {"snapped 20 degrees off vertical", 0.0f, AxisOptions::Both, true, true, {18.2f, 50}, 0.0f, 1.0f},
        {"snapped 25 degrees off vertical", 0.0f, AxisOptions::Both, true, true, {23.3f, 50}, 1.0f, 1.0f},
        {"snapped on a diagonal", 0.0f, AxisOptions::Both, true, true, {-30, -30}, -1.0f, -1.0f},
        // the same sectors about the horizontal
        {"snapped 20 degrees off horizontal", 0.0f, AxisOptions::Both, true, true, {-50, 18.2f}, -1.0f, 0.0f},
        {"snapped 25 degrees off horizontal", 0.0f, AxisOptions::Both, true, true, {-50, -23.3f}, -1.0f, -1.0f},
        {"snapping leaves an unsnapped axis as it is", 0.0f, AxisOptions::Both, true, false, {18.2f, 50}, 0.0f, 0.5f},
        {"snapped single axis by sign", 0.0f, AxisOptions::Horizontal, true, false, {5, 90}, 1.0f, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        stick.deadZone = row.deadZone;
        stick.axisOptions = row.axes;
        stick.snapX = row.snapX;
        stick.snapY = row.snapY;
        // Pressed on the centre, then dragged out (a finger may leave the background and keep steering).
        Press(centre);
        Move(centre + row.offset);
        EXPECT_NEAR(stick.Horizontal(), row.horizontal, 1e-4f);
        EXPECT_NEAR(stick.Vertical(), row.vertical, 1e-4f);
        Lift(centre + row.offset);
        EXPECT_EQ(stick.Direction(), Vector2(0, 0));
    }
}

TEST_F(JoystickTest, HandleFollowsTheFingerWithinItsRangeAndReturnsOnRelease) {
    stick.handleRange = 0.5f;
    Press(centre + Vector2{40, 0});
    Move(centre + Vector2{0, 100});
    EXPECT_NEAR(stick.Vertical(), 1.0f, 1e-4f);
    const Vector2 knobAt = knob.GetComponent<engine::RectTransform>()->anchoredPosition;
    EXPECT_NEAR(knobAt.x, 0.0f, 1e-3f);
    EXPECT_NEAR(knobAt.y, 50.0f, 1e-3f);  // radius 100 x range 0.5
    Lift(centre + Vector2{0, 100});
    EXPECT_EQ(knob.GetComponent<engine::RectTransform>()->anchoredPosition, Vector2(0, 0));
}

TEST_F(JoystickTest, DeflectionIsTheSameShareOfTheRadiusOnASmallerScreen) {
    input.SetScreenSize(960, 540);  // the stick is now 100 pixels across, centred at (150, 150)
    Press(Vector2{150, 150} + Vector2{25, 0});
    EXPECT_NEAR(stick.Horizontal(), 0.5f, 1e-4f);
}

}  // namespace

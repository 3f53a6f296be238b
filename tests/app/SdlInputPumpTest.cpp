// SDL events reach the game's input as a player's mouse, fingers and keys would: the mouse as touch 0 with y
// turned up, fingers as their own touches, and the mouse events SDL makes up from a tap dropped.
#include "app/InputRecording.h"
#include "app/SdlInputPump.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

#include <gtest/gtest.h>

namespace village {
namespace {

using engine::Input;
using engine::TouchPhase;

class SdlInputPumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        input.SetScreenSize(800, 600);
    }
    void TearDown() override { SDL_Quit(); }

    void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    void MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.which = which;
        event.button.x = x;
        event.button.y = y;
        Push(event);
    }
    void Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.touchId = 7;
        event.tfinger.fingerId = finger;
        event.tfinger.x = x;
        event.tfinger.y = y;
        Push(event);
    }
    // Delivers what was pushed, then settles one frame.
    void Frame() {
        pump.Pump();
        engine.Frame(1.0f / 60.0f);
    }

    engine::Engine engine;
    Input& input = engine.AddSubsystem<Input>();
    InputInjector injector{input};
    SdlInputPump pump{injector, nullptr};
};

TEST_F(SdlInputPumpTest, MouseIsTouchZeroWithYUp) {
    MouseButton(SDL_MOUSEBUTTONDOWN, 100, 50);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).id, Input::kMouseTouchId);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 100.0f);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, 550.0f);
    MouseButton(SDL_MOUSEBUTTONUP, 100, 50);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

// On a high-density screen SDL gives mouse positions in window points and the drawable is in pixels: the click
// lands on the pixel under the pointer, not on the point's number read as a pixel.
TEST(WindowPointToScreen, MapsWindowPointsOntoDrawablePixelsWithYUp) {
    struct Case {
        engine::Vector2 point;           // SDL's window point, top-left origin
        engine::Vector2 pixelsPerPoint;  // drawable size over window size
        float screenHeight;              // drawable pixels
        engine::Vector2 expected;
    };
    const Case cases[] = {
        {{100.0f, 50.0f}, {1.0f, 1.0f}, 600.0f, {100.0f, 550.0f}},   // an ordinary screen
        {{320.0f, 180.0f}, {2.0f, 2.0f}, 720.0f, {640.0f, 360.0f}},  // 640 x 360 points on 1280 x 720 pixels
        {{0.0f, 360.0f}, {2.0f, 2.0f}, 720.0f, {0.0f, 0.0f}},        // the bottom-left corner stays there
        {{200.0f, 100.0f}, {1.5f, 1.5f}, 540.0f, {300.0f, 390.0f}},  // a 150 % desktop scale
    };
    for (const Case& c : cases) {
        const engine::Vector2 screen = WindowPointToScreen(c.point.x, c.point.y, c.pixelsPerPoint, c.screenHeight);
        EXPECT_FLOAT_EQ(screen.x, c.expected.x) << c.point.x << "," << c.point.y;
        EXPECT_FLOAT_EQ(screen.y, c.expected.y) << c.point.x << "," << c.point.y;
    }
}

TEST_F(SdlInputPumpTest, TapGivesOneTouchAndItsMadeUpMouseEventsAreDropped) {
    Finger(SDL_FINGERDOWN, 3, 0.25f, 0.5f);
    MouseButton(SDL_MOUSEBUTTONDOWN, 200, 300, SDL_TOUCH_MOUSEID);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    const engine::Touch touch = Input::GetTouch(0);
    EXPECT_GE(touch.id, 1);
    EXPECT_FLOAT_EQ(touch.position.x, 200.0f);
    EXPECT_FLOAT_EQ(touch.position.y, 300.0f);

    Finger(SDL_FINGERDOWN, 4, 0.75f, 0.25f);  // a second finger is its own touch
    Finger(SDL_FINGERMOTION, 3, 0.5f, 0.5f);
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_NE(Input::GetTouch(0).id, Input::GetTouch(1).id);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).deltaPosition.x, 200.0f);

    Finger(SDL_FINGERUP, 3, 0.5f, 0.5f);
    Finger(SDL_FINGERUP, 4, 0.75f, 0.25f);
    MouseButton(SDL_MOUSEBUTTONUP, 200, 300, SDL_TOUCH_MOUSEID);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(SdlInputPumpTest, KeysArriveOnceAndRepeatsAreIgnored) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = SDL_SCANCODE_E;
    Push(event);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(engine::Key::E));
    event.key.repeat = 1;
    Push(event);
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(engine::Key::E));
    EXPECT_TRUE(Input::GetKey(engine::Key::E));
    event.type = SDL_KEYUP;
    event.key.repeat = 0;
    Push(event);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(engine::Key::E));
}

// Coming back to the window: Up was pressed while it was away (no event reached it) and E, which the game saw go
// down before the focus went, was let go meanwhile. The keyboard as it is now wins: Up drives, E is up.
TEST_F(SdlInputPumpTest, FocusRegainedReadsTheKeysHeldNow) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = SDL_SCANCODE_E;
    Push(event);
    Frame();
    ASSERT_TRUE(Input::GetKey(engine::Key::E));

    Uint8 state[SDL_NUM_SCANCODES] = {};
    state[SDL_SCANCODE_UP] = 1;
    pump.ResyncHeldKeys(state, SDL_NUM_SCANCODES);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(engine::Key::UpArrow));
    EXPECT_TRUE(Input::GetKeyUp(engine::Key::E));
    EXPECT_FALSE(Input::GetKey(engine::Key::E));

    pump.ResyncHeldKeys(state, SDL_NUM_SCANCODES);  // nothing changed: no second press
    Frame();
    EXPECT_TRUE(Input::GetKey(engine::Key::UpArrow));
    EXPECT_FALSE(Input::GetKeyDown(engine::Key::UpArrow));
}

TEST_F(SdlInputPumpTest, QuitEventAsksToClose) {
    SDL_Event event{};
    event.type = SDL_QUIT;
    Push(event);
    EXPECT_TRUE(pump.Pump());
}

}  // namespace
}  // namespace village

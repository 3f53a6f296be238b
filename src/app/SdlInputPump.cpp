// SDL event translation. Taps on a touch screen also arrive as synthetic mouse events marked
// SDL_TOUCH_MOUSEID; those are dropped so that a tap presses a button once, not twice.
#include "app/SdlInputPump.h"

#include "app/InputRecording.h"
#include "platform/core/Log.h"
#include "platform/gl/GlWindow.h"
#include "platform/input/Input.h"

#include <algorithm>

namespace village {

using engine::GamepadAxis;
using engine::GamepadButton;
using engine::Key;
using engine::TouchPhase;
using engine::Vector2;

namespace {

// Scancodes name a key's place on the keyboard, not the letter printed on it, so the same physical
// keys work on any layout. The three ranges are consecutive in SDL and must be so in Key as well:
// SDL_SCANCODE_C is two past A and becomes Key::A + 2. Keys the game does not know give Key::None,
// which the callers skip.
Key KeyOf(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
    }
    // SDL places 0 after 9, so the range covers only 1 to 9 and the switch handles 0.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) {
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (code - SDL_SCANCODE_1));
    }
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) {
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDL_SCANCODE_F1));
    }
    switch (code) {
        case SDL_SCANCODE_0:
            return Key::Digit0;
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_RETURN:
            return Key::Enter;
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        case SDL_SCANCODE_LSHIFT:
            return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return Key::RightShift;
        case SDL_SCANCODE_LCTRL:
            return Key::LeftCtrl;
        case SDL_SCANCODE_RCTRL:
            return Key::RightCtrl;
        case SDL_SCANCODE_LALT:
            return Key::LeftAlt;
        case SDL_SCANCODE_RALT:
            return Key::RightAlt;
        case SDL_SCANCODE_UP:
            return Key::UpArrow;
        case SDL_SCANCODE_DOWN:
            return Key::DownArrow;
        case SDL_SCANCODE_LEFT:
            return Key::LeftArrow;
        case SDL_SCANCODE_RIGHT:
            return Key::RightArrow;
        default:
            return Key::None;
    }
}

// SDL's face buttons are translated to positions, with A at the bottom as South. A button without
// a counterpart gives Count, which HandleEvent drops.
GamepadButton ButtonOf(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return GamepadButton::South;
        case SDL_CONTROLLER_BUTTON_B:
            return GamepadButton::East;
        case SDL_CONTROLLER_BUTTON_X:
            return GamepadButton::West;
        case SDL_CONTROLLER_BUTTON_Y:
            return GamepadButton::North;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return GamepadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_BACK:
            return GamepadButton::Back;
        case SDL_CONTROLLER_BUTTON_START:
            return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return GamepadButton::Guide;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return GamepadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return GamepadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return GamepadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return GamepadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return GamepadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return GamepadButton::DpadRight;
        default:
            return GamepadButton::Count;
    }
}

// SDL axes run -32768..32767 with y down; the game reads [-1, 1] with y up and triggers in [0, 1].
void InjectAxis(InputInjector& input, const SDL_ControllerAxisEvent& event) {
    // The negative side has one step more than the positive: -32768 / 32767 is just below -1, and
    // the clamp brings it back to -1. Triggers report 0 to 32767 and so land in 0 to 1 without
    // further work.
    const float value = std::clamp(event.value / 32767.0f, -1.0f, 1.0f);
    switch (event.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            input.GamepadAxis(event.which, GamepadAxis::LeftX, value);
            break;
        case SDL_CONTROLLER_AXIS_LEFTY:
            // A stick pushed fully up reports -32768, which becomes -1 above and 1 after this
            // change of sign.
            input.GamepadAxis(event.which, GamepadAxis::LeftY, -value);
            break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            input.GamepadAxis(event.which, GamepadAxis::RightX, value);
            break;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            input.GamepadAxis(event.which, GamepadAxis::RightY, -value);
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            input.GamepadAxis(event.which, GamepadAxis::LeftTrigger, value);
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            input.GamepadAxis(event.which, GamepadAxis::RightTrigger, value);
            break;
        default:
            break;
    }
}

}  // namespace

// The window may be null, and each use of it below checks for that. No gamepad is opened here: SDL
// announces those already plugged in with device-added events, which Pump handles like later
// arrivals. If the subsystem fails to start, the game goes on without gamepads.
SdlInputPump::SdlInputPump(InputInjector& input, engine::GlWindow* window) : input_(input), window_(window) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        engine::log::Warning("Gamepads are unavailable: {0}", SDL_GetError());
    }
    input_.input().SetKeyboardPresent(true);
    input_.input().SetTouchscreenPresent(true);  // the mouse stands in for a finger
    // Tells the Input the size before the first Pump, so positions can be converted from the first
    // event on.
    NoteScreenSize();
}

SdlInputPump::~SdlInputPump() {
    // The pump owns the opened controllers, so it has to be destroyed before SDL shuts down.
    for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
}

// Empties SDL's queue, then passes on the size, which those events may have changed, and last
// applies the pointer capture. All events of one call are therefore handled under the same capture
// state. The result is true when the program should end, and stays true after SDL_QUIT because
// quit_ is never reset here.
bool SdlInputPump::Pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
    NoteScreenSize();
    CapturePointerAsAsked();
    return quit_ || (window_ && window_->closeRequested());
}

// A minimised window has no size to tell: the interface keeps the layout of the last one until it is back.
void SdlInputPump::NoteScreenSize() {
    if (window_ && window_->isDrawable()) input_.ScreenSize(window_->drawableWidth(), window_->drawableHeight());
}

engine::Vector2 WindowPointToScreen(float x, float y, const engine::Vector2& pixelsPerPoint, float screenHeight) {
    // Mouse events come in window points with y down, while the screen is in pixels with y up. At
    // 2 pixels per point and a height of 1200, the point (100, 50) becomes (200, 1100).
    return {x * pixelsPerPoint.x, screenHeight - y * pixelsPerPoint.y};
}

engine::Vector2 SdlInputPump::MouseToScreen(float x, float y) const {
    // Without a window one point counts as one pixel.
    Vector2 pixelsPerPoint(1.0f, 1.0f);
    if (window_) window_->PixelsPerPoint(pixelsPerPoint.x, pixelsPerPoint.y);
    return WindowPointToScreen(x, y, pixelsPerPoint, ScreenHeight());
}

float SdlInputPump::ScreenWidth() const {
    // While the window cannot be drawn to, the size last given to the Input is used. It is the one
    // the interface is still laid out for, so positions keep matching it.
    return window_ && window_->isDrawable() ? static_cast<float>(window_->drawableWidth()) : input_.input().screen().x;
}

float SdlInputPump::ScreenHeight() const {
    return window_ && window_->isDrawable() ? static_cast<float>(window_->drawableHeight()) : input_.input().screen().y;
}

void SdlInputPump::HandleEvent(const SDL_Event& event) {
    // The window gets the event first, so the size and scale used for positions below come from a
    // window that has already seen it.
    if (window_) window_->HandleEvent(event);
    switch (event.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            // Switching to another window pauses the game (the pause menu listens for it).
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input_.input().InjectFocus(false);
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                input_.input().InjectFocus(true);
                int count = 0;
                // SDL owns this array, which must not be freed. It is indexed by scancode, with a
                // nonzero entry for a key that is down. Keys may have changed while another window
                // had the focus, so the state is compared instead of waiting for events.
                const Uint8* state = SDL_GetKeyboardState(&count);
                ResyncHeldKeys(state, count);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID) break;
            if (event.button.button == SDL_BUTTON_RIGHT) {
                input_.input().InjectSecondaryMouseButton(event.type == SDL_MOUSEBUTTONDOWN);
                break;
            }
            if (event.button.button != SDL_BUTTON_LEFT) break;
            // A captured pointer stands still wherever it was: its clicks would press whatever lies there.
            if (pointerCaptured_ && event.type == SDL_MOUSEBUTTONDOWN) break;
            // A release gets here even while the pointer is captured. A press made just before the
            // capture would otherwise stay down in the Input.
            input_.MouseButton(event.type == SDL_MOUSEBUTTONDOWN,
                               MouseToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            // Relative motion, y flipped to up; with the pointer captured it is all there is.
            input_.input().InjectMouseMotion(
                Vector2(static_cast<float>(event.motion.xrel), static_cast<float>(-event.motion.yrel)));
            if (pointerCaptured_) break;
            input_.MouseMove(MouseToScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            HandleFinger(event.tfinger, static_cast<int>(event.type));
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Holding a key makes the system send repeated key-downs. They are dropped, so the
            // game sees one press and one release.
            if (!event.key.repeat) HandleKey(event.key, event.type == SDL_KEYDOWN);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // In this event "which" is a device index, while in the other controller events it is
            // the instance id that OpenController stores.
            OpenController(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // A gamepad that could not be opened is not in the map, so its removal is ignored and
            // the Input hears only of the ones it was told about.
            if (auto found = controllers_.find(event.cdevice.which); found != controllers_.end()) {
                SDL_GameControllerClose(found->second);
                controllers_.erase(found);
                input_.DisconnectGamepad(event.cdevice.which);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (GamepadButton button = ButtonOf(event.cbutton.button); button != GamepadButton::Count) {
                input_.GamepadButton(event.cbutton.which, button, event.type == SDL_CONTROLLERBUTTONDOWN);
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            InjectAxis(input_, event.caxis);
            break;
        default:
            break;
    }
}

void SdlInputPump::HandleFinger(const SDL_TouchFingerEvent& finger, int type) {
    // Finger coordinates are fractions of the window and are not clamped: a finger sliding off the edge
    // keeps reporting positions outside [0, 1].
    const float width = ScreenWidth();
    const float height = ScreenHeight();
    // SDL measures from the top, the game from the bottom: with a height of 1000, a finger at y
    // 0.25 lands at 750.
    const Vector2 position(finger.x * width, height - finger.y * height);
    // A finger is recognised by its device and finger id together. SDL's ids are 64 bits wide, so
    // the map gives each touch a small int to pass on.
    const auto key = std::make_pair(finger.touchId, finger.fingerId);
    auto found = fingerIds_.find(key);
    // A finger-down starts a new touch, and so does a motion from a finger that is not in the map.
    // A finger-up without an entry has no touch to end and is dropped.
    if (type == SDL_FINGERDOWN || found == fingerIds_.end()) {
        if (type == SDL_FINGERUP) return;
        const int id = nextFingerId_;
        // Ids run up to 1000 and then start again at 1, so an id returns only after 999 others
        // have been given out.
        nextFingerId_ = nextFingerId_ >= 1000 ? 1 : nextFingerId_ + 1;
        // If an entry for this finger is still there, it takes the new id, and the motions that
        // follow belong to the new touch.
        found = fingerIds_.insert_or_assign(key, id).first;
        input_.Touch(id, TouchPhase::Began, position);
        return;
    }
    if (type == SDL_FINGERMOTION) {
        input_.Touch(found->second, TouchPhase::Moved, position);
    } else {
        input_.Touch(found->second, TouchPhase::Ended, position);
        // The entry goes last, because the id sent above is read through this iterator.
        fingerIds_.erase(found);
    }
}

void SdlInputPump::HandleKey(const SDL_KeyboardEvent& key, bool down) {
    // F11 switches full screen here and is still passed on below as an ordinary key.
    if (down && key.keysym.scancode == SDL_SCANCODE_F11 && window_) window_->ToggleFullscreen();
    const Key mapped = KeyOf(key.keysym.scancode);
    if (mapped == Key::None) return;
    // heldKeys_ mirrors what the Input has been told, so it changes together with the call below.
    // ResyncHeldKeys relies on the two agreeing.
    if (down) {
        heldKeys_.insert(key.keysym.scancode);
    } else {
        heldKeys_.erase(key.keysym.scancode);
    }
    input_.Key(mapped, down);
}

// Sends only the differences between SDL's keyboard state and heldKeys_. If E was down when the
// focus left and was let go in another window, its state is 0 while the set still has it, so a
// release is sent. A key pressed in the meantime gets a press, and an unchanged key gets nothing.
void SdlInputPump::ResyncHeldKeys(const Uint8* state, int count) {
    if (!state) return;
    for (int code = 0; code < std::min<int>(count, SDL_NUM_SCANCODES); ++code) {
        const auto scancode = static_cast<SDL_Scancode>(code);
        const Key mapped = KeyOf(scancode);
        if (mapped == Key::None) continue;
        const bool heldNow = state[code] != 0;
        if (heldNow == heldKeys_.contains(scancode)) continue;
        if (heldNow) {
            heldKeys_.insert(scancode);
        } else {
            heldKeys_.erase(scancode);
        }
        input_.Key(mapped, heldNow);
    }
}

// The game asks for the pointer (mouse look); SDL hides it and reports motion only. A window that cannot grab
// it (no window, a driver without relative mode) says so once and keeps the pointer free.
void SdlInputPump::CapturePointerAsAsked() {
    // Without a window the answer is false, so capture is never requested from SDL.
    const bool wanted = window_ && input_.input().pointerCaptureRequested();
    if (wanted == pointerCaptured_) return;
    if (SDL_SetRelativeMouseMode(wanted ? SDL_TRUE : SDL_FALSE) != 0) {
        if (!warnedCapture_) engine::log::Warning("The mouse pointer cannot be captured: {0}", SDL_GetError());
        warnedCapture_ = true;
        // Withdrawing the request makes wanted false on the next Pump, equal to pointerCaptured_.
        // Left standing, it would make the pump try again and fail every frame.
        input_.input().SetPointerCaptureRequested(false);
        pointerCaptured_ = false;
        return;
    }
    pointerCaptured_ = wanted;
}

void SdlInputPump::OpenController(int deviceIndex) {
    // SDL sends button and axis events only for controllers that have been opened.
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        engine::log::Warning("Gamepad {0} could not be opened: {1}", deviceIndex, SDL_GetError());
        return;
    }
    // The device index shifts as gamepads come and go. The instance id stays the same for as long
    // as this one is connected, and the later button, axis and removal events carry it, so it
    // serves as both the map key and the gamepad id.
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    controllers_[id] = controller;
    const char* name = SDL_GameControllerName(controller);
    // SDL may have no name for a controller and return null, from which a std::string must not be
    // built.
    input_.ConnectGamepad(id, name ? name : "Gamepad");
}

}  // namespace village

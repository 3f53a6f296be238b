// The input of one engine: touch slots (the mouse is touch 0), keyboard, gamepads and the screen size that
// touch positions are measured on. Everything arrives through the Inject methods (window front end, tests,
// scripted input) and is settled once per frame at the frame's start, so every reader sees one state.
#pragma once

#include "platform/core/Subsystem.h"
#include "platform/input/Gamepad.h"
#include "platform/input/InputObserver.h"
#include "platform/input/InputSource.h"
#include "platform/input/Key.h"
#include "platform/input/Touch.h"

#include <array>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace engine {

class Input final : public Subsystem {
public:
    // Slots of the touch screen; a touch beyond these is ignored with one warning.
    static constexpr int kMaxTouches = 10;
    // The mouse's left button is reported as the touch with this id; touch-screen fingers use ids >= 1.
    static constexpr int kMouseTouchId = 0;

    explicit Input(Engine& engine);
    ~Input() override;

    // ---- reading, through the current engine (neutral values when it has no Input) ----
    static Input* Current();
    // Touches of this frame in slot order, ended and cancelled ones included for the frame they end in.
    static int touchCount();
    // The touch at `index` (0 .. touchCount()-1); a default Touch (id -1) outside that range.
    static Touch GetTouch(int index);
    // Held now; went down this frame; went up this frame.
    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);
    // "Horizontal" (A/D, arrows, left stick x) or "Vertical" (W/S, arrows, left stick y), in [-1, 1], not
    // smoothed. Keys win over the stick; the stick has a dead zone of kStickDeadZone. Unknown names log one
    // error per name and read 0.
    static float GetAxis(std::string_view axisName);
    // The mouse pointer, screen pixels from the bottom-left, y up.
    static Vector2 mousePosition();
    // How far the mouse moved this frame, pixels (x right, y up), whether or not a button is held and also
    // while the pointer is captured (when the pointer itself stands still).
    static Vector2 mouseMotion();
    // The right mouse button is held (the left one is touch 0).
    static bool secondaryMouseButtonHeld();
    // The screen (window drawable) size in pixels; 1920 x 1080 when no Input exists.
    static Vector2 screenSize();
    // Whether a hardware keyboard / a touch screen (or a mouse standing in for one) is attached.
    static bool keyboardPresent();
    static bool touchscreenPresent();
    // True in the frame in which the game's window lost the keyboard focus (the player switched away).
    static bool focusLostThisFrame();

    static constexpr float kStickDeadZone = 0.2f;

    // ---- the same state on this instance ----
    const std::vector<Touch>& touches() const { return touches_; }
    // Every slot of the touch screen, in slot order, for pollers that read slots rather than touches.
    const std::array<TouchSlot, kMaxTouches>& touchSlots() const { return slots_; }
    // The active-touch list (the touches of this frame) while active-touch tracking is switched on;
    // empty while it is off. Tracking is counted: every Enable needs its Disable.
    const std::vector<Touch>& activeTouches() const;
    void EnableTouchTracking() { ++trackingCount_; }
    void DisableTouchTracking();
    bool touchTrackingEnabled() const { return trackingCount_ > 0; }

    bool IsKeyHeld(Key key) const { return keyHeld_[Index(key)]; }
    bool WasKeyPressedThisFrame(Key key) const { return keyPressed_[Index(key)]; }
    bool WasKeyReleasedThisFrame(Key key) const { return keyReleased_[Index(key)]; }
    float Axis(std::string_view axisName) const;
    Vector2 mousePointer() const { return mousePosition_; }
    Vector2 mouseMotionThisFrame() const { return mouseMotion_; }
    bool IsSecondaryMouseButtonHeld() const { return secondaryHeld_; }
    bool WasSecondaryMouseButtonPressedThisFrame() const { return secondaryPressed_; }
    Vector2 screen() const { return screenSize_; }
    bool hasKeyboard() const { return keyboardPresent_; }
    bool hasTouchscreen() const { return touchscreenPresent_; }
    // Whether the window has the focus; true without a window. Changes settle at the next frame's start.
    bool hasFocus() const { return hasFocus_; }
    bool WasFocusLostThisFrame() const { return focusLost_; }

    // Connected gamepads in connection order; nullptr for an unknown instance id.
    const std::vector<Gamepad>& gamepads() const { return gamepads_; }
    const Gamepad* gamepad(int instanceId) const;
    // True when any connected gamepad's button went down this frame / is held.
    bool WasGamepadButtonPressedThisFrame(GamepadButton button) const;
    bool IsGamepadButtonHeld(GamepadButton button) const;

    // Frames settled so far; readers that run once per frame use it to notice a new frame.
    uint64_t frameIndex() const { return frameIndex_; }

    // ---- injection: queued now, settled at the start of the next frame in the order given ----
    // A touch began, moved, ended or was cancelled at `position` (screen pixels, bottom-left origin, y up).
    // A touch that begins and ends between two frames is still seen: Began in one frame, Ended in the next.
    // Moved for an unknown id begins it; Ended for an unknown id is ignored; Stationary is ignored.
    void InjectTouch(int id, TouchPhase phase, Vector2 position);
    // The mouse as touch 0: the left button down/up at `position`, and pointer motion (a move while the
    // button is down moves touch 0).
    void InjectMouseButton(bool down, Vector2 position);
    void InjectMouseMove(Vector2 position);
    // The right mouse button went down or up; and relative motion of the mouse (pixels, y up), which the
    // front end reports with or without a captured pointer. Motion adds up over the frame.
    void InjectSecondaryMouseButton(bool down);
    void InjectMouseMotion(Vector2 delta);

    // ---- pointer capture: the game asks, the window front end hides the pointer and reports only motion ----
    void SetPointerCaptureRequested(bool captured) { pointerCaptureRequested_ = captured; }
    bool pointerCaptureRequested() const { return pointerCaptureRequested_; }

    // ---- rebinding: which physical key or pad button produces which key or button the game reads ----
    // Each pair binds the game's key `first` to the physical key `second`. A key of the game that is bound to
    // another physical key no longer comes from its own key unless another pair claims it; keys in no pair
    // pass through. Held keys are let go (released this frame) so that nothing sticks across the change.
    void SetKeyRemap(const std::vector<std::pair<Key, Key>>& gameKeyToPhysical);
    void SetGamepadButtonRemap(const std::vector<std::pair<GamepadButton, GamepadButton>>& gameButtonToPhysical);
    // The physical key / pad button that went down this frame before any rebinding (the latest of them), for
    // a screen that asks the player to press the key to bind; Key::None / GamepadButton::Count when none.
    Key physicalKeyPressedThisFrame() const { return physicalKeyPressed_; }
    GamepadButton physicalGamepadButtonPressedThisFrame() const { return physicalButtonPressed_; }
    // ---- a screen that takes the keyboard (a settings screen over the running game) ----
    // While taken, no reader of the game's keys sees a key: held keys are let go (released this frame) and
    // presses reach only the screen, through WasScreenKeyPressedThisFrame (physical keys, before rebinding).
    // Giving the keys back in the middle of a frame leaves that frame's presses with the screen.
    void SetKeysTakenByScreen(bool taken);
    bool keysTakenByScreen() const { return keysTakenByScreen_; }
    bool WasScreenKeyPressedThisFrame(Key physical) const { return screenKeyPressed_[Index(physical)]; }
    // A key went down or up. A press and release between two frames is seen as down in one frame and up in
    // the next; repeats of a held key are ignored.
    void InjectKey(Key key, bool down);
    void ConnectGamepad(int instanceId, std::string name);
    void DisconnectGamepad(int instanceId);
    void InjectGamepadButton(int instanceId, GamepadButton button, bool down);
    // Sticks [-1, 1] y up, triggers [0, 1]; values outside are clamped.
    void InjectGamepadAxis(int instanceId, GamepadAxis axis, float value);

    // The window gained or lost the keyboard focus (window front end, a replay, tests). Heard by the observer,
    // so a recording replays the pause that losing the focus brings.
    void InjectFocus(bool focused) {
        pendingFocus_ = focused;
        if (observer_) observer_->OnFocus(focused);
    }

    // Set by the window front end (and by tests): pixels. Sizes below 1 are refused with a warning.
    void SetScreenSize(float width, float height);
    void SetKeyboardPresent(bool present) { keyboardPresent_ = present; }
    void SetTouchscreenPresent(bool present) { touchscreenPresent_ = present; }

    // A feeder that injects at the start of every frame (the scripted-input player); replaces any earlier one.
    void SetSource(std::unique_ptr<InputSource> source) { source_ = std::move(source); }
    InputSource* source() const { return source_.get(); }
    // Hears every injection from now on (null: none); not owned, must outlive its registration.
    void SetObserver(InputObserver* observer) { observer_ = observer; }

    void OnFrameBegin(float realDt) override;

private:
    enum class EventKind { Touch, Key, GamepadButton };
    struct PendingEvent {
        EventKind kind;
        int id;            // touch id, key index (after rebinding) or gamepad instance id
        int physical = 0;  // key or button index before rebinding
        TouchPhase phase = TouchPhase::Began;
        Vector2 position{0.0f, 0.0f};
        bool down = false;
        int button = 0;
    };
    struct SlotState {
        bool used = false;
        Touch touch;
        Vector2 frameStartPosition{0.0f, 0.0f};
    };

    static size_t Index(Key key) { return static_cast<size_t>(key); }
    void BeginFrameState();
    void ReleaseHeldKeys();
    void QueueTouch(int id, TouchPhase phase, Vector2 position);
    // Applies one event; false when it must wait for the next frame (it would undo this frame's change).
    bool ApplyTouch(const PendingEvent& event);
    bool ApplyKey(const PendingEvent& event);
    bool ApplyGamepadButton(const PendingEvent& event);
    int FindSlot(int touchId) const;
    Gamepad* FindGamepad(int instanceId);
    void RebuildTouchList();

    std::array<SlotState, kMaxTouches> slotStates_{};
    std::array<TouchSlot, kMaxTouches> slots_{};
    std::vector<Touch> touches_;
    std::vector<PendingEvent> pending_;
    // Reused every frame so that settling allocates nothing in a steady frame.
    std::vector<PendingEvent> later_;
    std::vector<std::tuple<EventKind, int, int>> waiting_;
    std::set<int> overflowTouchIds_;  // touches refused for want of a slot, until they end
    int trackingCount_ = 0;

    std::array<bool, kKeyCount> keyHeld_{};
    std::array<bool, kKeyCount> keyPressed_{};
    std::array<bool, kKeyCount> keyReleased_{};
    std::vector<Gamepad> gamepads_;
    mutable std::set<std::string, std::less<>> unknownAxesLogged_;

    std::array<Key, kKeyCount> keyOfPhysical_{};  // the game's key each physical key produces
    std::array<GamepadButton, kGamepadButtonCount> buttonOfPhysical_{};
    Key physicalKeyPressed_ = Key::None;
    bool keysTakenByScreen_ = false;
    std::array<bool, kKeyCount> screenKeyPressed_{};
    GamepadButton physicalButtonPressed_ = GamepadButton::Count;
    Vector2 mouseMotion_{0.0f, 0.0f};
    Vector2 pendingMouseMotion_{0.0f, 0.0f};
    bool secondaryHeld_ = false;
    bool secondaryPressed_ = false;
    bool pendingSecondary_ = false;
    bool pointerCaptureRequested_ = false;
    Vector2 mousePosition_{0.0f, 0.0f};
    Vector2 pendingMousePosition_{0.0f, 0.0f};
    bool mouseDown_ = false;
    Vector2 screenSize_{1920.0f, 1080.0f};
    bool keyboardPresent_ = true;
    bool touchscreenPresent_ = true;
    bool hasFocus_ = true;
    bool pendingFocus_ = true;
    bool focusLost_ = false;
    uint64_t frameIndex_ = 0;
    std::unique_ptr<InputSource> source_;
    InputObserver* observer_ = nullptr;
};

}  // namespace engine

// Settling of injected touches, keys and gamepad buttons into one state per frame, and the static readers.
#include "platform/input/Input.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace engine {
namespace {

bool IsEnd(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }

const std::vector<Touch>& NoTouches() {
    // Static because activeTouches() hands out a reference, which has to stay valid after the
    // call.
    static const std::vector<Touch> none;
    return none;
}

}  // namespace

Input::Input(Engine& engine) : Subsystem(engine) {
    // Starts with each key and button producing itself. The zero-filled arrays would otherwise map
    // the whole keyboard to the key at index 0 and the whole pad to South.
    for (size_t i = 0; i < kKeyCount; ++i) keyOfPhysical_[i] = static_cast<Key>(i);
    for (size_t i = 0; i < kGamepadButtonCount; ++i) buttonOfPhysical_[i] = static_cast<GamepadButton>(i);
}
Input::~Input() = default;

// ---- static readers ----

Input* Input::Current() {
    Engine* engine = Engine::Current();
    return engine ? engine->GetSubsystem<Input>() : nullptr;
}

int Input::touchCount() {
    const Input* input = Current();
    return input ? static_cast<int>(input->touches_.size()) : 0;
}

Touch Input::GetTouch(int index) {
    const Input* input = Current();
    // The sign is checked before the cast to size_t, where a negative index would become a huge
    // one.
    if (!input || index < 0 || index >= static_cast<int>(input->touches_.size())) return {};
    return input->touches_[static_cast<size_t>(index)];
}

bool Input::GetKey(Key key) {
    const Input* input = Current();
    return input && input->IsKeyHeld(key);
}

bool Input::GetKeyDown(Key key) {
    const Input* input = Current();
    return input && input->WasKeyPressedThisFrame(key);
}

bool Input::GetKeyUp(Key key) {
    const Input* input = Current();
    return input && input->WasKeyReleasedThisFrame(key);
}

float Input::GetAxis(std::string_view axisName) {
    const Input* input = Current();
    return input ? input->Axis(axisName) : 0.0f;
}

Vector2 Input::mousePosition() {
    const Input* input = Current();
    return input ? input->mousePosition_ : Vector2{0.0f, 0.0f};
}

Vector2 Input::screenSize() {
    const Input* input = Current();
    return input ? input->screenSize_ : Vector2{1920.0f, 1080.0f};
}

Vector2 Input::mouseMotion() {
    const Input* input = Current();
    return input ? input->mouseMotion_ : Vector2{0.0f, 0.0f};
}

bool Input::secondaryMouseButtonHeld() {
    const Input* input = Current();
    return input && input->secondaryHeld_;
}

bool Input::keyboardPresent() {
    const Input* input = Current();
    return input && input->keyboardPresent_;
}

bool Input::focusLostThisFrame() {
    const Input* input = Current();
    return input && input->focusLost_;
}

bool Input::touchscreenPresent() {
    const Input* input = Current();
    return input && input->touchscreenPresent_;
}

// ---- instance readers ----

const std::vector<Touch>& Input::activeTouches() const { return trackingCount_ > 0 ? touches_ : NoTouches(); }

void Input::DisableTouchTracking() {
    // Stops at zero, so one Disable too many does not swallow the next Enable.
    if (trackingCount_ > 0) --trackingCount_;
}

float Input::Axis(std::string_view axisName) const {
    auto keys = [this](Key plusA, Key plusB, Key minusA, Key minusB) {
        // Opposite directions cancel: with A and D both held the value is 1 - 1 = 0, and the stick
        // then decides.
        float value = 0.0f;
        if (IsKeyHeld(plusA) || IsKeyHeld(plusB)) value += 1.0f;
        if (IsKeyHeld(minusA) || IsKeyHeld(minusB)) value -= 1.0f;
        return value;
    };
    auto stick = [this](GamepadAxis axis) {
        // The first pad in connection order that is past the dead zone wins. Its value is returned
        // as it is, not rescaled as in ApplyDeadZone: 0.25 reads 0.25.
        for (const Gamepad& pad : gamepads_) {
            const float value = pad.Axis(axis);
            if (std::abs(value) > kStickDeadZone) return value;
        }
        return 0.0f;
    };
    float fromKeys;
    GamepadAxis stickAxis;
    if (axisName == "Horizontal") {
        fromKeys = keys(Key::D, Key::RightArrow, Key::A, Key::LeftArrow);
        stickAxis = GamepadAxis::LeftX;
    } else if (axisName == "Vertical") {
        fromKeys = keys(Key::W, Key::UpArrow, Key::S, Key::DownArrow);
        stickAxis = GamepadAxis::LeftY;
    } else {
        // insert() reports true just the first time a name is added, so a game polling a misspelt
        // axis each frame does not flood the log. The set is mutable because this reader is const.
        if (unknownAxesLogged_.insert(std::string(axisName)).second) {
            log::Error("Input axis '{0}' is not set up (known: Horizontal, Vertical)", axisName);
        }
        return 0.0f;
    }
    return fromKeys != 0.0f ? fromKeys : stick(stickAxis);
}

const Gamepad* Input::gamepad(int instanceId) const {
    for (const Gamepad& pad : gamepads_) {
        if (pad.instanceId == instanceId) return &pad;
    }
    return nullptr;
}

// Reuses the const lookup. Casting the const away is valid here because this method is non-const
// and so are the pads. The pointer lasts until gamepads_ changes.
Gamepad* Input::FindGamepad(int instanceId) { return const_cast<Gamepad*>(std::as_const(*this).gamepad(instanceId)); }

bool Input::WasGamepadButtonPressedThisFrame(GamepadButton button) const {
    return std::any_of(gamepads_.begin(), gamepads_.end(),
                       [button](const Gamepad& pad) { return pad.WasPressedThisFrame(button); });
}

bool Input::IsGamepadButtonHeld(GamepadButton button) const {
    return std::any_of(gamepads_.begin(), gamepads_.end(), [button](const Gamepad& pad) { return pad.IsHeld(button); });
}

// ---- injection ----

void Input::InjectTouch(int id, TouchPhase phase, Vector2 position) {
    // The observer hears the raw call before any filtering. Mouse input goes to QueueTouch
    // directly, so it is heard as a mouse event and not a second time as a touch.
    if (observer_) observer_->OnTouch(id, phase, position);
    QueueTouch(id, phase, position);
}

void Input::QueueTouch(int id, TouchPhase phase, Vector2 position) {
    if (phase == TouchPhase::Stationary) return;
    PendingEvent event{EventKind::Touch, id};
    event.phase = phase;
    event.position = position;
    pending_.push_back(event);
}

void Input::InjectMouseButton(bool down, Vector2 position) {
    if (observer_) observer_->OnMouseButton(down, position);
    // The pointer follows even when the button state is a repeat. mouseDown_ is the state as
    // injected, ahead of the settled one, so a down and an up between two frames both get queued.
    pendingMousePosition_ = position;
    if (down == mouseDown_) return;
    mouseDown_ = down;
    QueueTouch(kMouseTouchId, down ? TouchPhase::Began : TouchPhase::Ended, position);
}

void Input::InjectMouseMove(Vector2 position) {
    if (observer_) observer_->OnMouseMove(position);
    pendingMousePosition_ = position;
    if (mouseDown_) QueueTouch(kMouseTouchId, TouchPhase::Moved, position);
}

void Input::InjectSecondaryMouseButton(bool down) {
    if (observer_) observer_->OnSecondaryMouseButton(down);
    // A plain latest state, not a queue: what it holds when the frame settles is what counts.
    pendingSecondary_ = down;
}

void Input::InjectMouseMotion(Vector2 delta) {
    if (observer_) observer_->OnMouseMotion(delta);
    // One NaN or infinity would spoil the sum for the whole frame.
    if (std::isfinite(delta.x) && std::isfinite(delta.y)) pendingMouseMotion_ += delta;
}

void Input::InjectKey(Key key, bool down) {
    if (observer_) observer_->OnKey(key, down);
    if (key == Key::None || key == Key::Count) return;
    // The game key is looked up now, at injection, while the observer above heard the physical
    // key. A replay of that key therefore goes through whatever binding is in force at the time.
    PendingEvent event{EventKind::Key, static_cast<int>(keyOfPhysical_[Index(key)])};
    event.physical = static_cast<int>(key);
    event.down = down;
    pending_.push_back(event);
}

void Input::SetKeyRemap(const std::vector<std::pair<Key, Key>>& gameKeyToPhysical) {
    // Starts from the identity, so each call replaces the earlier bindings, and an empty list
    // restores the defaults.
    for (size_t i = 0; i < kKeyCount; ++i) keyOfPhysical_[i] = static_cast<Key>(i);
    // A game key moved to another physical key leaves its own key silent, unless a pair claims it below.
    for (const auto& [gameKey, physical] : gameKeyToPhysical) {
        if (gameKey != physical && gameKey != Key::None && gameKey != Key::Count)
            keyOfPhysical_[Index(gameKey)] = Key::None;
    }
    // A separate pass, so that swaps work. For (W, UpArrow) and (UpArrow, W) the first pass
    // silences both physical keys, then this one makes UpArrow produce W and W produce UpArrow. In
    // a single pass the second pair would silence the UpArrow that the first had just bound.
    for (const auto& [gameKey, physical] : gameKeyToPhysical) {
        if (physical != Key::None && physical != Key::Count) keyOfPhysical_[Index(physical)] = gameKey;
    }
    ReleaseHeldKeys();
    // Queued key events carry game keys resolved under the old binding, so they are dropped with
    // it.
    std::erase_if(pending_, [](const PendingEvent& e) { return e.kind == EventKind::Key; });
}

void Input::ReleaseHeldKeys() {
    // Starts at 1 because index 0 is Key::None, which ApplyKey never marks as held. The release
    // flags set here last until the next BeginFrameState.
    for (size_t i = 1; i < kKeyCount; ++i) {
        if (!keyHeld_[i]) continue;
        keyHeld_[i] = false;
        keyReleased_[i] = true;
    }
}

void Input::SetKeysTakenByScreen(bool taken) {
    // Acts on the change to taken alone. After the keys are given back, a key still physically
    // down reads as up until another down event arrives for it.
    if (taken && !keysTakenByScreen_) ReleaseHeldKeys();
    keysTakenByScreen_ = taken;
}

void Input::SetGamepadButtonRemap(const std::vector<std::pair<GamepadButton, GamepadButton>>& gameButtonToPhysical) {
    // Count stands for "no button" here, since index 0 is a real button, South.
    constexpr GamepadButton kNone = GamepadButton::Count;
    for (size_t i = 0; i < kGamepadButtonCount; ++i) buttonOfPhysical_[i] = static_cast<GamepadButton>(i);
    for (const auto& [gameButton, physical] : gameButtonToPhysical) {
        if (gameButton != physical && gameButton != kNone) buttonOfPhysical_[static_cast<size_t>(gameButton)] = kNone;
    }
    // Two passes for the same reason as in SetKeyRemap: a swap must not silence a button that
    // another pair has just bound.
    for (const auto& [gameButton, physical] : gameButtonToPhysical) {
        if (physical != kNone) buttonOfPhysical_[static_cast<size_t>(physical)] = gameButton;
    }
    for (Gamepad& pad : gamepads_) {
        for (size_t i = 0; i < kGamepadButtonCount; ++i) {
            if (!pad.held[i]) continue;
            pad.held[i] = false;
            pad.releasedThisFrame[i] = true;
        }
    }
    std::erase_if(pending_, [](const PendingEvent& e) { return e.kind == EventKind::GamepadButton; });
}

void Input::ConnectGamepad(int instanceId, std::string name) {
    if (observer_) observer_->OnConnectGamepad(instanceId, name);
    // A second connect with the same id keeps the existing pad with its held buttons and axes.
    if (gamepad(instanceId)) return;
    Gamepad pad;
    pad.instanceId = instanceId;
    pad.name = std::move(name);
    gamepads_.push_back(std::move(pad));
}

void Input::DisconnectGamepad(int instanceId) {
    if (observer_) observer_->OnDisconnectGamepad(instanceId);
    std::erase_if(gamepads_, [instanceId](const Gamepad& pad) { return pad.instanceId == instanceId; });
    // Without this, a pad that reconnects under the same id before the next frame would receive
    // presses meant for its predecessor.
    std::erase_if(pending_, [instanceId](const PendingEvent& e) {
        return e.kind == EventKind::GamepadButton && e.id == instanceId;
    });
}

void Input::InjectGamepadButton(int instanceId, GamepadButton button, bool down) {
    if (observer_) observer_->OnGamepadButton(instanceId, button, down);
    if (button == GamepadButton::Count) return;
    PendingEvent event{EventKind::GamepadButton, instanceId};
    // May be Count when rebinding has silenced the button. The event is still queued, because
    // ApplyGamepadButton records the physical press before it drops the rest.
    event.button = static_cast<int>(buttonOfPhysical_[static_cast<size_t>(button)]);
    event.physical = static_cast<int>(button);
    event.down = down;
    pending_.push_back(event);
}

void Input::InjectGamepadAxis(int instanceId, GamepadAxis axis, float value) {
    if (observer_) observer_->OnGamepadAxis(instanceId, axis, value);
    Gamepad* pad = FindGamepad(instanceId);
    // Axes are written at once instead of being queued, so the pad must already be connected. A
    // value that is not finite leaves the last reading in place.
    if (!pad || axis == GamepadAxis::Count || !std::isfinite(value)) return;
    const bool isTrigger = axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger;
    pad->axes[static_cast<size_t>(axis)] = std::clamp(value, isTrigger ? 0.0f : -1.0f, 1.0f);
}

void Input::SetScreenSize(float width, float height) {
    // Written as a negated test so that NaN, which fails any comparison, is refused too.
    if (!(width >= 1.0f && height >= 1.0f)) {
        log::Warning("Input: screen size {0} x {1} refused; keeping {2} x {3}", width, height, screenSize_.x,
                     screenSize_.y);
        return;
    }
    if (observer_ && screenSize_ != Vector2(width, height)) observer_->OnScreenSize(width, height);
    screenSize_ = {width, height};
}

// ---- settling once per frame ----

void Input::OnFrameBegin(float /*realDt*/) {
    // The source feeds first, so what it injects settles in this same frame, behind events already
    // queued.
    if (source_) source_->Feed(*this, engine().time());
    // Has to run before events are applied: the Apply methods read this frame's pressed, released
    // and phase marks to decide whether an event must wait, and last frame's marks would hold
    // events back for nothing.
    BeginFrameState();
    mousePosition_ = pendingMousePosition_;
    mouseMotion_ = pendingMouseMotion_;
    pendingMouseMotion_ = {0.0f, 0.0f};
    // Compared before secondaryHeld_ is overwritten, as it still holds last frame's state. The
    // focus test below depends on the same order.
    secondaryPressed_ = pendingSecondary_ && !secondaryHeld_;
    secondaryHeld_ = pendingSecondary_;
    focusLost_ = hasFocus_ && !pendingFocus_;
    hasFocus_ = pendingFocus_;

    // Events in order; one that would undo this frame's change of the same touch, key or button waits for the
    // next frame, and so does everything after it for that same control, so that its order is kept.
    later_.clear();
    waiting_.clear();
    for (const PendingEvent& event : pending_) {
        // Touches and keys leave button at 0 and are told apart by id; a pad button needs both the
        // pad's id and the button. Two physical keys bound to one game key count as one control.
        const auto control = std::make_tuple(event.kind, event.id, event.button);
        bool applied = false;
        // Take down, up, down of one key between two frames. The first down applies and the up
        // waits. Without this check the second down would pass as a repeat and be lost; instead
        // the up applies in the next frame and the down in the one after.
        if (std::find(waiting_.begin(), waiting_.end(), control) == waiting_.end()) {
            switch (event.kind) {
                case EventKind::Touch:
                    applied = ApplyTouch(event);
                    break;
                case EventKind::Key:
                    applied = ApplyKey(event);
                    break;
                case EventKind::GamepadButton:
                    applied = ApplyGamepadButton(event);
                    break;
            }
        }
        if (!applied) {
            waiting_.push_back(control);
            later_.push_back(event);
        }
    }
    // Waiting events become the head of the queue, so later injections line up behind them. The
    // swap keeps the storage of both vectors.
    pending_.swap(later_);
    RebuildTouchList();
    ++frameIndex_;
}

void Input::BeginFrameState() {
    for (size_t i = 0; i < slotStates_.size(); ++i) {
        SlotState& state = slotStates_[i];
        if (!state.used) continue;
        // Frees the slot for reuse. Its public TouchSlot keeps the last id and position, with
        // isPressed already false.
        if (IsEnd(state.touch.phase)) {
            state.used = false;  // reported Ended (or Canceled) for one frame: gone now
            continue;
        }
        state.touch.phase = TouchPhase::Stationary;
        state.touch.deltaPosition = {0.0f, 0.0f};
        // The base from which this frame's movement is measured.
        state.frameStartPosition = state.touch.position;
    }
    keyPressed_.fill(false);
    keyReleased_.fill(false);
    physicalKeyPressed_ = Key::None;
    screenKeyPressed_.fill(false);
    physicalButtonPressed_ = GamepadButton::Count;
    for (Gamepad& pad : gamepads_) {
        pad.pressedThisFrame.fill(false);
        pad.releasedThisFrame.fill(false);
    }
}

int Input::FindSlot(int touchId) const {
    for (size_t i = 0; i < slotStates_.size(); ++i) {
        // A touch that ended this frame still matches, since its slot is freed at the next frame's
        // start. ApplyTouch relies on this to make a new touch with the same id wait.
        if (slotStates_[i].used && slotStates_[i].touch.id == touchId) return static_cast<int>(i);
    }
    return -1;
}

bool Input::ApplyTouch(const PendingEvent& event) {
    // Checked before the slot lookup: if a slot came free while the refused finger was still down,
    // its next Moved would otherwise begin a touch halfway through the gesture.
    if (overflowTouchIds_.contains(event.id)) {
        if (IsEnd(event.phase)) overflowTouchIds_.erase(event.id);
        return true;
    }
    const int index = FindSlot(event.id);
    if (index < 0) {
        if (IsEnd(event.phase)) return true;  // never seen: nothing to end
        // Takes the lowest free slot, so slot order, and with it the order of touches_, need not
        // be the order of arrival.
        auto free = std::find_if(slotStates_.begin(), slotStates_.end(), [](const SlotState& s) { return !s.used; });
        if (free == slotStates_.end()) {
            log::Warning("Input: all {0} touch slots are taken; touch {1} is ignored until it lifts", kMaxTouches,
                         event.id);
            overflowTouchIds_.insert(event.id);
            return true;
        }
        SlotState& state = *free;
        state.used = true;
        state.touch = Touch{};
        state.touch.id = event.id;
        state.touch.phase = TouchPhase::Began;
        state.touch.position = event.position;
        state.touch.startPosition = event.position;
        // The time at which the touch is settled, not the time it was injected.
        state.touch.startTime = engine().time().realtimeSinceStartup;
        state.frameStartPosition = event.position;
        slots_[static_cast<size_t>(free - slotStates_.begin())] = {event.id, event.position, true};
        return true;
    }
    SlotState& state = slotStates_[static_cast<size_t>(index)];
    TouchSlot& slot = slots_[static_cast<size_t>(index)];
    if (IsEnd(state.touch.phase)) return false;  // it ended this frame: a new touch with its id waits
    if (IsEnd(event.phase) && state.touch.phase == TouchPhase::Began) return false;  // let Began be seen
    state.touch.position = event.position;
    slot.position = event.position;
    if (state.touch.phase != TouchPhase::Began) {
        // Measured from the frame's start, not added up per event: 100 to 110 to 105 gives 5, and
        // a return to 100 gives 0, which reads as Stationary below. A touch in its Began frame
        // takes the new position but keeps a zero delta.
        state.touch.deltaPosition = event.position - state.frameStartPosition;
    }
    if (IsEnd(event.phase)) {
        state.touch.phase = event.phase;
        slot.isPressed = false;
    } else if (state.touch.phase != TouchPhase::Began) {
        const bool moved = state.touch.deltaPosition != Vector2{0.0f, 0.0f};
        state.touch.phase = moved ? TouchPhase::Moved : TouchPhase::Stationary;
    }
    return true;
}

bool Input::ApplyKey(const PendingEvent& event) {
    const auto index = static_cast<size_t>(event.id);
    // Set ahead of the early returns, so a key that is bound to nothing, or taken by a screen, can
    // still be picked in a rebinding prompt.
    if (event.down) physicalKeyPressed_ = static_cast<Key>(event.physical);
    if (keysTakenByScreen_) {
        if (event.down) screenKeyPressed_[static_cast<size_t>(event.physical)] = true;
        return true;
    }
    if (index == 0) return true;  // a physical key rebinding has left with no game key
    if (event.down) {
        // Pressed again in the frame of its release: waits, so that readers see the release first.
        if (keyReleased_[index]) return false;
        if (keyHeld_[index]) return true;  // a repeat
        keyHeld_[index] = true;
        keyPressed_[index] = true;
    } else {
        if (keyPressed_[index]) return false;
        // The real key-up that follows ReleaseHeldKeys ends here, with no second release reported.
        if (!keyHeld_[index]) return true;
        keyHeld_[index] = false;
        keyReleased_[index] = true;
    }
    return true;
}

bool Input::ApplyGamepadButton(const PendingEvent& event) {
    Gamepad* pad = FindGamepad(event.id);
    if (!pad) return true;  // unplugged since: dropped
    if (event.down) physicalButtonPressed_ = static_cast<GamepadButton>(event.physical);
    const auto index = static_cast<size_t>(event.button);
    // Must precede the array accesses below, as a silenced button carries the value Count, one
    // past the end.
    if (index >= kGamepadButtonCount) return true;  // a button rebinding has left with no game button
    if (event.down) {
        // Same waiting rules as in ApplyKey, kept per pad, so one pad's release does not delay
        // another's press.
        if (pad->releasedThisFrame[index]) return false;
        if (pad->held[index]) return true;
        pad->held[index] = true;
        pad->pressedThisFrame[index] = true;
    } else {
        if (pad->pressedThisFrame[index]) return false;
        if (!pad->held[index]) return true;
        pad->held[index] = false;
        pad->releasedThisFrame[index] = true;
    }
    return true;
}

void Input::RebuildTouchList() {
    touches_.clear();
    for (const SlotState& state : slotStates_) {
        // Touches that ended this frame still have used set, so readers get them once with their
        // final phase.
        if (state.used) touches_.push_back(state.touch);
    }
}

}  // namespace engine

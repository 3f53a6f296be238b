// Keyboard, mouse and gamepad on foot, fed into the touch controls' own paths.
#include "player/DesktopOnFootControls.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

#include <glm/geometric.hpp>

#include <algorithm>

namespace game {

using engine::GamepadAxis;
using engine::Input;
using engine::Key;
using engine::Vector2;

namespace {

// The first connected pad's stick whose deflection is largest; (0, 0) without a pad.
Vector2 Stick(const Input& input, GamepadAxis x, GamepadAxis y) {
    Vector2 best{0.0f, 0.0f};
    for (const engine::Gamepad& pad : input.gamepads()) {
        const Vector2 stick{pad.Axis(x), pad.Axis(y)};
        if (glm::length(stick) > glm::length(best)) best = stick;
    }
    return best;
}

float KeyAxis(const Input& input, Key plusA, Key plusB, Key minusA, Key minusB) {
    float value = 0.0f;
    if (input.IsKeyHeld(plusA) || input.IsKeyHeld(plusB)) value += 1.0f;
    if (input.IsKeyHeld(minusA) || input.IsKeyHeld(minusB)) value -= 1.0f;
    return value;
}

}  // namespace

void DesktopOnFootControls::Start() {
    if (look) touchSensitivity_ = look->sensitivity;
}

void DesktopOnFootControls::Update() {
    const Input* input = engine().GetSubsystem<Input>();
    if (!input) return;
    if (look && touchSensitivity_ >= 0.0f) look->sensitivity = touchSensitivity_ * lookSensitivityScale;
    Walk(*input);
    MouseLook(*input);
    StickLook(*input, engine().time().deltaTime);
}

// Keys give a full deflection (any deflection walks at full speed); the left stick gives its direction to the
// joystick and its travel past the dead zone as the share of full speed, so a half-pushed stick walks at half
// speed and a full one as fast as the keys.
void DesktopOnFootControls::Walk(const Input& input) {
    Vector2 deflection{KeyAxis(input, Key::D, Key::RightArrow, Key::A, Key::LeftArrow),
                       KeyAxis(input, Key::W, Key::UpArrow, Key::S, Key::DownArrow)};
    float share = 1.0f;
    const bool fromKeys = deflection != Vector2{0.0f, 0.0f};
    const Vector2 stick =
        engine::ApplyRadialDeadZone(Stick(input, GamepadAxis::LeftX, GamepadAxis::LeftY), stickDeadZone);
    const float stickShare = glm::length(stick);
    if (!fromKeys && stickShare > 0.0f) {
        deflection = stick / stickShare;
        share = stickShare;
    }
    const bool driving = fromKeys || stickShare > 0.0f;
    if (joystick && (driving || drovePad_)) {
        joystick->SetExternalDeflection(deflection);
        drovePad_ = driving;
    }
    const bool fingerOnStick = joystick && joystick->isHeldByFinger();
    if (walker) walker->SetSpeedShare(fingerOnStick || fromKeys ? 1.0f : share);
    LatchRun(input, stickShare);
}

// The stick's click runs until the stick comes back to rest (or is clicked again), as in most games.
void DesktopOnFootControls::LatchRun(const Input& input, float stickShare) {
    if (!runHandler) return;
    const bool clicked = input.WasGamepadButtonPressedThisFrame(engine::GamepadButton::LeftStick);
    if (clicked && !runLatched_) {
        runLatched_ = true;
        runHandler->Press();
    } else if (runLatched_ && (clicked || stickShare == 0.0f)) {
        runLatched_ = false;
        runHandler->Release();
    }
}

void DesktopOnFootControls::MouseLook(const Input& input) {
    if (input.WasKeyPressedThisFrame(Key::Escape)) SetCaptured(false);
    const Key toggle = engine::KeyFromName(capturePointerKey);
    if (toggle != Key::None && input.WasKeyPressedThisFrame(toggle)) SetCaptured(!captured_);
    if (!look || !(captured_ || input.IsSecondaryMouseButtonHeld())) return;
    const Vector2 motion = input.mouseMotionThisFrame();
    const float scale = mouseSensitivity * lookSensitivityScale;
    // Moving the mouse up looks up (pitch is positive looking down).
    look->Look(motion.x * scale, (invertLook ? motion.y : -motion.y) * scale);
}

void DesktopOnFootControls::StickLook(const Input& input, float dt) {
    if (!look) return;
    const Vector2 stick =
        engine::ApplyRadialDeadZone(Stick(input, GamepadAxis::RightX, GamepadAxis::RightY), stickDeadZone);
    if (stick == Vector2{0.0f, 0.0f}) return;
    const float degrees = stickLookSpeed * lookSensitivityScale * dt;
    look->Look(stick.x * degrees, (invertLook ? stick.y : -stick.y) * degrees);
}

void DesktopOnFootControls::SetCaptured(bool captured) {
    captured_ = captured;
    if (Input* input = engine().GetSubsystem<Input>()) input->SetPointerCaptureRequested(captured);
}

// Getting into a vehicle switches the player off: the pointer comes back for the driving controls, the stick
// lets go of the joystick and a latched run ends.
void DesktopOnFootControls::OnDisable() {
    if (captured_) SetCaptured(false);
    if (joystick && drovePad_) joystick->SetExternalDeflection({0.0f, 0.0f});
    drovePad_ = false;
    if (walker) walker->SetSpeedShare(1.0f);
    if (runLatched_ && runHandler) runHandler->Release();
    runLatched_ = false;
}

void DesktopOnFootControls::Reflect(engine::TypeBuilder<DesktopOnFootControls>& type) {
    using D = DesktopOnFootControls;
    // Before the walk reads the joystick in the same frame step.
    type.ExecutionOrder(-10)
        .Field("joystick", &D::joystick)
        .Field("walker", &D::walker)
        .Field("look", &D::look)
        .Field("runHandler", &D::runHandler)
        .Field("mouseSensitivity", &D::mouseSensitivity)
        .Field("stickLookSpeed", &D::stickLookSpeed)
        .Field("stickDeadZone", &D::stickDeadZone)
        .Field("lookSensitivityScale", &D::lookSensitivityScale)
        .Field("invertLook", &D::invertLook)
        .Field("capturePointerKey", &D::capturePointerKey);
}

ENGINE_REGISTER_AS(DesktopOnFootControls, "DesktopOnFootControls")

}  // namespace game

// Keyboard and gamepad shortcuts for on-screen controls.
#include "platform/ui/InputShortcut.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Selectable.h"

namespace engine {

void InputShortcut::Reflect(TypeBuilder<InputShortcut>& type) {
    type.Field("key", &InputShortcut::key).Field("gamepadButton", &InputShortcut::gamepadButton);
}
ENGINE_REGISTER_AS(InputShortcut, "InputShortcut")

void InputShortcut::Awake() {
    Resolve();
    // Shortcut pointers are negative so that they never meet a touch id; each shortcut has its own.
    pointerId_ = -static_cast<int>(instanceId() % 1000000000) - 1;
}

void InputShortcut::Resolve() {
    resolvedKey_ = key;
    resolvedButton_ = gamepadButton;
    boundKey_ = key.empty() ? Key::None : KeyFromName(key);
    if (!key.empty() && boundKey_ == Key::None) {
        log::Error("InputShortcut on '{0}': '{1}' names no key", gameObject().Path(), key);
    }
    boundButton_ = gamepadButton.empty() ? GamepadButton::Count : GamepadButtonFromName(gamepadButton);
    if (!gamepadButton.empty() && boundButton_ == GamepadButton::Count) {
        log::Error("InputShortcut on '{0}': '{1}' names no gamepad button", gameObject().Path(), gamepadButton);
    }
}

void InputShortcut::OnEnable() {
    wasUsable_ = false;
    if (EventSystem* events = Facility<EventSystem>()) events->AddShortcut(*this);
}

void InputShortcut::OnDisable() {
    if (isPressed_) Release(false);
    if (EventSystem* events = Facility<EventSystem>()) events->RemoveShortcut(*this);
}

void InputShortcut::Poll(const Input& input) {
    if (key != resolvedKey_ || gamepadButton != resolvedButton_) Resolve();
    const bool wentDown =
        (boundKey_ != Key::None && input.WasKeyPressedThisFrame(boundKey_)) ||
        (boundButton_ != GamepadButton::Count && input.WasGamepadButtonPressedThisFrame(boundButton_));
    const bool held = (boundKey_ != Key::None && input.IsKeyHeld(boundKey_)) ||
                      (boundButton_ != GamepadButton::Count && input.IsGamepadButtonHeld(boundButton_));
    // Nothing to press or release: the walk up the hierarchy that tells whether the control is usable is
    // skipped, which is most shortcuts in most frames. What the last poll knew of its usability stays, and is
    // only read again when a key is found held that this poll did not see go down.
    if (!wentDown && !held && !isPressed_) return;
    if (!ControlIsUsable()) {
        // A control that cannot be touched takes no key either; one that stops being usable while held lets go.
        if (isPressed_) Release(false);
        wasUsable_ = false;
        return;
    }
    const bool becameUsableUnderHeldKey = !wasUsable_ && held && !wentDown;
    wasUsable_ = true;
    if (!isPressed_ && (wentDown || becameUsableUnderHeldKey)) {
        isPressed_ = true;
        pressCarriedOver_ = !wentDown;
        if (EventSystem* events = Facility<EventSystem>()) events->SendPress(gameObject(), pointerId_);
    } else if (isPressed_ && !held) {
        Release(!pressCarriedOver_);
    }
}

bool InputShortcut::ControlIsUsable() const {
    // Polled every frame for every shortcut: the components are read in place, no list is built.
    for (const Transform* t = &transform(); t; t = t->parent()) {
        for (const auto& component : t->gameObject().components()) {
            const auto* canvas = dynamic_cast<const Canvas*>(component.get());
            // A switched-off canvas hides everything below it.
            if (canvas && canvas->IsAlive() && !canvas->enabled()) return false;
        }
    }
    if (!CanvasGroup::AllowsInteraction(gameObject())) return false;
    for (const Transform* t = &transform(); t; t = t->parent()) {
        if (const Selectable* control = t->gameObject().GetComponent<Selectable>()) return control->IsInteractable();
    }
    return true;
}

void InputShortcut::Release(bool click) {
    isPressed_ = false;
    if (EventSystem* events = Facility<EventSystem>()) {
        events->SendRelease(gameObject(), pointerId_, click);
    }
}

}  // namespace engine

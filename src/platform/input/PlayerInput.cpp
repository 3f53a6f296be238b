// The input-action player component.
#include "platform/input/PlayerInput.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace engine {

// Actions are checked before ordinary frame steps so that a handler sees the press in the same frame.
constexpr int kPlayerInputExecutionOrder = -1000;

void PlayerInput::Reflect(TypeBuilder<PlayerInput>& type) {
    type.Field("actions", &PlayerInput::actions).ExecutionOrder(kPlayerInputExecutionOrder);
}
ENGINE_REGISTER_AS(PlayerInput, "PlayerInput")

InputAction* PlayerInput::FindAction(std::string_view name) {
    for (InputAction& action : actions) {
        if (action.name == name) return &action;
    }
    return nullptr;
}

void PlayerInput::Awake() {
    for (const InputAction& action : actions) {
        for (const std::string& binding : action.bindings) {
            if (!InputBinding::Parse(binding).IsValid()) {
                log::Error("PlayerInput on '{0}': binding '{1}' of action '{2}' names no key or gamepad button",
                           gameObject().Path(), binding, action.name);
            }
        }
    }
}

void PlayerInput::Update() {
    const Input* input = Input::Current();
    if (!input) return;
    for (InputAction& action : actions) action.Poll(*input);
}

}  // namespace engine

// Input actions: turning a bound key or button press into one performed notification.
#include "platform/input/InputAction.h"

#include "platform/input/Input.h"

namespace engine {

void InputAction::Reflect(TypeBuilder<InputAction>& type) {
    type.Field("name", &InputAction::name)
        .Field("bindings", &InputAction::bindings)
        .Field("performed", &InputAction::performed);
}

void InputAction::Poll(const Input& input) {
    performedThisFrame_ = false;
    // Bindings are read again only when code or a file changed them, not every frame.
    if (parsedFrom_ != bindings) {
        parsedFrom_ = bindings;
        parsed_.clear();
        for (const std::string& text : bindings) parsed_.push_back(InputBinding::Parse(text));
    }
    for (const InputBinding& binding : parsed_) {
        if (binding.key != Key::None && input.WasKeyPressedThisFrame(binding.key)) performedThisFrame_ = true;
        if (binding.button != GamepadButton::Count && input.WasGamepadButtonPressedThisFrame(binding.button)) {
            performedThisFrame_ = true;
        }
    }
    if (performedThisFrame_) performed.Invoke();
}

std::string InputAction::FirstBadBinding() const {
    for (const std::string& text : bindings) {
        if (!InputBinding::Parse(text).IsValid()) return text;
    }
    return {};
}

}  // namespace engine

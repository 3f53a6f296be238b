// The input-action player: a component holding named actions (set in the scene file) that it checks every
// frame before other components' frame steps, sending each action's performed notification.
#pragma once

#include "platform/core/Component.h"
#include "platform/input/InputAction.h"

#include <string_view>
#include <vector>

namespace engine {

class PlayerInput final : public Behaviour {
public:
    ENGINE_COMPONENT(PlayerInput, Behaviour)
    static void Reflect(TypeBuilder<PlayerInput>& type);

    std::vector<InputAction> actions;

    // The action named `name`, or nullptr. The pointer stays valid while `actions` is not resized.
    InputAction* FindAction(std::string_view name);

protected:
    // Logs one error per binding that names no key or button (the binding is then never performed).
    void Awake() override;
    void Update() override;
};

}  // namespace engine

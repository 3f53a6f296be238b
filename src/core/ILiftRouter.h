// What getting in and out tells the lift router: whose hitch lift the lift buttons move now. The router
// belongs to the tractor's area; the entry component finds it through this interface only.
#pragma once

namespace engine {
class GameObject;
}

namespace game {

class ILiftRouter {
public:
    virtual ~ILiftRouter() = default;
    // The lift buttons now move the hitch lift on `vehicle` (its root object), or nothing when it has none.
    virtual void SetCurrentLiftOf(engine::GameObject& vehicle) = 0;
    // The lift buttons move nothing.
    virtual void ClearCurrentLift() = 0;
};

}  // namespace game

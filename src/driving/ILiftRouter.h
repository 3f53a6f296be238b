// What getting in and out and the lift buttons tell the lift router: whose hitch lift the lift buttons move now,
// and the held lift input. The router belongs to the tractor's area; the entry component and the driving input
// reach it through this interface only, in the engine's registry.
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
    // The held lift input of the lift buttons (+1 up, -1 down, 0 released), for the current lift.
    virtual void SendLiftInput(float value) = 0;
};

}  // namespace game

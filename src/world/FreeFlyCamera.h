// A free-flying look-around camera for exploring a scene: WASD or arrows move, R and F rise and sink, Shift
// goes faster, dragging (mouse or finger) turns the view. Its object carries the camera it moves.
#pragma once

#include "platform/core/Component.h"

namespace game {

class FreeFlyCamera final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(FreeFlyCamera, engine::Behaviour)
    static void Reflect(engine::TypeBuilder<FreeFlyCamera>& type);

    float moveSpeed = 12.0f;      // metres per second
    float fastMultiplier = 4.0f;  // while Shift is held
    float lookSpeed = 0.15f;      // degrees per pixel dragged
    float minPitch = -80.0f;      // degrees, positive looks down
    float maxPitch = 80.0f;

protected:
    void Start() override;
    void Update() override;

private:
    void Look();
    void Move();

    float pitch_ = 0.0f;
    float yaw_ = 0.0f;
};

}  // namespace game

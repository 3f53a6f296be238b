// A button-driven vehicle without wheels, engine or fuel: while its on-screen buttons are held it pushes and
// turns its rigid body directly with forces and torques.
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/Rigidbody.h"

namespace game {

class VehicleTouchController final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(VehicleTouchController, engine::Behaviour)

    engine::Ref<engine::Rigidbody> rb;  // the body to move (must be set)
    float moveForce = 3000.0f;          // forward and reverse push, N
    float turnForce = 100.0f;           // turning torque, N·m
    float brakeStrength = 5.0f;         // braking rate, 1/s: the share of the speed removed per second
    float sideBrakeForce = 1000.0f;     // push of each side brake, N

    // Each stores whether its button is held (true on press, false on release).
    void SetAccelerate(bool held) { isAccelerating_ = held; }
    void SetReverse(bool held) { isReversing_ = held; }
    void SetBrake(bool held) { isBraking_ = held; }
    void SetTurnLeft(bool held) { isTurningLeft_ = held; }
    void SetTurnRight(bool held) { isTurningRight_ = held; }
    void SetBrakeLeft(bool held) { isBrakeLeft_ = held; }
    void SetBrakeRight(bool held) { isBrakeRight_ = held; }

    static void Reflect(engine::TypeBuilder<VehicleTouchController>& type);

protected:
    void FixedUpdate() override;

private:
    bool isAccelerating_ = false;
    bool isReversing_ = false;
    bool isBraking_ = false;
    bool isTurningLeft_ = false;
    bool isTurningRight_ = false;
    bool isBrakeLeft_ = false;
    bool isBrakeRight_ = false;
    bool missingBodyReported_ = false;
};

}  // namespace game

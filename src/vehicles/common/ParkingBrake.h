// Holds a parked car or truck still: while nobody drives it (its drive controller is switched off: at scene
// start, after the player gets out, after its AI is switched off) every wheel is braked and none is driven,
// so it does not creep down the road's slope, and one left while moving is braked to a stop. Pulled or pushed
// from rest faster than a walking pace (a tow rod, a shove) it rolls freely, as a tractor with its engine off
// does, until it nearly stands again.
#pragma once

#include "platform/core/Component.h"

namespace engine {
class Rigidbody;
}

namespace game {

class IVehicleController;

class ParkingBrake final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(ParkingBrake, engine::Behaviour)
    static void Reflect(engine::TypeBuilder<ParkingBrake>& type);

    float holdTorque = 12000.0f;  // brake torque on every wheel while parked, N·m
    float rollSpeed = 0.2f;       // moved faster than this the vehicle is being dragged and rolls free, m/s

    // Whether the last physics step braked the vehicle (read-only, for tests and dumps).
    bool isHolding() const { return state_ == State::Stopping || state_ == State::Holding; }

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    bool IsDriven() const;
    void SetWheels(float brake);

    engine::Ref<IVehicleController> controller_;
    engine::Ref<engine::Rigidbody> body_;
    enum class State { Driven, Stopping, Holding, Rolling };
    State state_ = State::Holding;
};

}  // namespace game

// Holds a parked car or truck still: while nobody drives it (its drive controller is switched off: at scene
// start, after the player gets out, after its AI is switched off) every wheel is braked and none is driven,
// so it does not creep down the road's slope. Pulled or pushed faster than a walking pace (a tow rod, a shove)
// it rolls freely, as a tractor with its engine off does.
#pragma once

#include "platform/core/Component.h"

namespace engine {
class Rigidbody;
}

namespace game {

class IVehicleController;

class ParkingBrake final : public engine::Behaviour {
    ENGINE_COMPONENT(ParkingBrake, engine::Behaviour)
    static void Reflect(engine::TypeBuilder<ParkingBrake>& type);

    float holdTorque = 12000.0f;  // brake torque on every wheel while parked, N·m
    float rollSpeed = 0.2f;       // moved faster than this the vehicle is being dragged and rolls free, m/s

    // Whether the last physics step held the vehicle (read-only, for tests and dumps).
    bool isHolding() const { return holding_; }

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    bool IsDriven() const;
    void SetWheels(float brake);

    engine::Ref<IVehicleController> controller_;
    engine::Ref<engine::Rigidbody> body_;
    bool holding_ = false;
};

}  // namespace game

// The parked vehicle's brake.
#include "vehicles/common/ParkingBrake.h"

#include "driving/IVehicleController.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

#include <glm/geometric.hpp>

namespace game {

void ParkingBrake::Reflect(engine::TypeBuilder<ParkingBrake>& type) {
    type.Field("holdTorque", &ParkingBrake::holdTorque).Field("rollSpeed", &ParkingBrake::rollSpeed);
}

ENGINE_REGISTER_AS(ParkingBrake, "ParkingBrake")

void ParkingBrake::Awake() {
    controller_.Reset(gameObject().GetComponent<IVehicleController>());
    body_.Reset(gameObject().GetComponent<engine::Rigidbody>());
}

// A switched-on drive controller brakes (or drives) the wheels itself in every step.
bool ParkingBrake::IsDriven() const {
    const auto* drive = dynamic_cast<const engine::Behaviour*>(controller_.get());
    return drive && drive->isActiveAndEnabled();
}

// Left while driving: braked until it stands. Standing: held. Dragged from rest: free until it nearly stands.
void ParkingBrake::FixedUpdate() {
    if (!body_) return;
    if (IsDriven()) {
        state_ = State::Driven;
        return;
    }
    const float speed = glm::length(body_->velocity());
    switch (state_) {
        case State::Driven:
            state_ = State::Stopping;
            break;
        case State::Stopping:
            if (speed <= rollSpeed) state_ = State::Holding;
            break;
        case State::Holding:
            if (speed > rollSpeed) state_ = State::Rolling;
            break;
        case State::Rolling:
            if (speed < rollSpeed * 0.5f) state_ = State::Holding;
            break;
    }
    SetWheels(isHolding() ? holdTorque : 0.0f);
}

void ParkingBrake::SetWheels(float brake) {
    for (engine::WheelCollider* wheel : body_->wheels()) {
        wheel->motorTorque = 0.0f;
        wheel->brakeTorque = brake;
    }
}

}  // namespace game

// The parked vehicle's brake.
#include "vehicles/common/ParkingBrake.h"

#include "core/IVehicleController.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

#include <glm/geometric.hpp>

namespace game {

void ParkingBrake::Reflect(engine::TypeBuilder<ParkingBrake>& type) {
    type.Field("holdTorque", &ParkingBrake::holdTorque).Field("rollSpeed", &ParkingBrake::rollSpeed);
}

ENGINE_REGISTER(ParkingBrake)

void ParkingBrake::Awake() {
    controller_.Reset(gameObject().GetComponent<IVehicleController>());
    body_.Reset(gameObject().GetComponent<engine::Rigidbody>());
}

// A switched-on drive controller brakes (or drives) the wheels itself in every step.
bool ParkingBrake::IsDriven() const {
    const auto* drive = dynamic_cast<const engine::Behaviour*>(controller_.get());
    return drive && drive->isActiveAndEnabled();
}

void ParkingBrake::FixedUpdate() {
    if (!body_ || IsDriven()) {
        holding_ = false;
        return;
    }
    holding_ = glm::length(body_->velocity()) <= rollSpeed;
    SetWheels(holding_ ? holdTorque : 0.0f);
}

void ParkingBrake::SetWheels(float brake) {
    for (engine::WheelCollider* wheel : body_->wheels()) {
        wheel->motorTorque = 0.0f;
        wheel->brakeTorque = brake;
    }
}

}  // namespace game

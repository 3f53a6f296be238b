// A tractor on tow: brakes released and front wheels steered by the pull, an overrun brake when it runs onto the
// rod, brakes held at rest; only while its own controller is switched off.
#include "vehicles/tractor/TowedTractorWheels.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/math/MathUtil.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "vehicles/tractor/AdvancedTractorController.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace game {

namespace {
// Below this speed a tractor on the rod counts as standing, m/s (the tractor's own parked threshold).
constexpr float kStandingSpeed = 0.2f;
}  // namespace

void TowedTractorWheels::Start() {
    controller_.Reset(gameObject().GetComponent<AdvancedTractorController>());
    rb_.Reset(gameObject().GetComponent<engine::Rigidbody>());
}

// Why the tractor needs this: the entry and exit sequences switch a tractor's controller off whenever nobody
// drives it, so its own parked and dragged steps never run on tow, and its wheels keep whatever brakes the last
// step wrote: locked after the player got out (the leader could not move it), or none at all. A towed vehicle
// behind a rod with a free pivot at each end is also a strut: pushed, it folds the rod unless it brakes itself,
// as an overrun brake does, and pulled sideways it can only follow if its front wheels steer after the pull.
void TowedTractorWheels::FixedUpdate() {
    if (!controller_ || !rb_ || controller_->isActiveAndEnabled()) {
        isOnTow_ = false;
        return;
    }
    if (!controller_->frontLeft || !controller_->frontRight || !controller_->rearLeft || !controller_->rearRight) {
        return;
    }
    const float dt = engine().time().fixedDeltaTime;
    engine::Vector3 force{0.0f};
    if (!ReadTowForce(force)) {
        if (isOnTow_) Brake(controller_->brakeTorque);  // let off the rod: parked again
        isOnTow_ = false;
        pull_ = 0.0f;
        return;
    }
    isOnTow_ = true;
    const engine::Vector3 local = transform().InverseTransformDirection(force);
    pull_ = engine::math::Smoothing(pull_, local.z, pullSmoothing, dt);
    const bool standing = glm::length(rb_->velocity()) < kStandingSpeed;
    if (pull_ > breakAwayPull || (!standing && pull_ > -overrunPush)) {
        Brake(0.0f);
        FollowThePull(local, dt);
    } else if (pull_ <= -overrunPush && !standing) {
        Brake(std::min(controller_->brakeTorque, -pull_ * overrunBrakePerNewton));
    } else {
        Brake(controller_->brakeTorque);
    }
    controller_->UpdateAllWheelVisuals();
}

bool TowedTractorWheels::ReadTowForce(engine::Vector3& force) const {
    const engine::Vector3 forward = transform().forward();
    const engine::Vector3 centre = rb_->worldCenterOfMass();
    bool found = false;
    for (std::size_t i = 0; i < rb_->jointCount(); ++i) {
        const engine::Rigidbody::JointLoad load = rb_->jointLoad(i);
        if (glm::dot(load.point - centre, forward) <= 0.0f) continue;  // a trailer's hitch acts behind
        force += load.force;
        found = true;
    }
    return found;
}

// The front wheels turn toward where the pull leads, as a drawbar on the front axle would turn them; only a
// forward pull steers them (the pull is then along the rod, toward the leader).
void TowedTractorWheels::FollowThePull(const engine::Vector3& localForce, float dt) {
    if (localForce.z > 0.0f) {
        const float toward = glm::degrees(std::atan2(localForce.x, localForce.z));
        const float limit = controller_->steerAngle;
        steer_ = engine::math::Smoothing(steer_, std::clamp(toward, -limit, limit), steerFollowRate, dt);
    }
    controller_->frontLeft->steerAngle = steer_;
    controller_->frontRight->steerAngle = steer_;
}

void TowedTractorWheels::Brake(float torque) {
    for (auto* wheel : {controller_->frontLeft.get(), controller_->frontRight.get(), controller_->rearLeft.get(),
                        controller_->rearRight.get()}) {
        wheel->motorTorque = 0.0f;
        wheel->brakeTorque = torque;
    }
}

void TowedTractorWheels::Reflect(engine::TypeBuilder<TowedTractorWheels>& type) {
    using T = TowedTractorWheels;
    type.Field("breakAwayPull", &T::breakAwayPull)
        .Field("overrunPush", &T::overrunPush)
        .Field("overrunBrakePerNewton", &T::overrunBrakePerNewton)
        .Field("steerFollowRate", &T::steerFollowRate)
        .Field("pullSmoothing", &T::pullSmoothing);
}

ENGINE_REGISTER_AS(TowedTractorWheels, "TowedTractorWheels")

}  // namespace game

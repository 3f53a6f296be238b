// The anti-roll bar of one axle.
#include "vehicles/common/AntiRollBar.h"

#include "platform/core/Transform.h"

namespace game {

float AntiRollBar::Travel(const engine::WheelCollider& wheel) {
    engine::WheelHit hit;
    if (!wheel.GetGroundHit(hit)) return 1.0f;
    // The contact in the wheel's own frame: its depth below the mount, less the tyre, over the travel.
    const float y = wheel.transform().InverseTransformPoint(hit.point).y;
    return (-y - wheel.radius) / wheel.suspensionDistance;
}

void AntiRollBar::Apply(engine::Rigidbody& body, const engine::WheelCollider& left, const engine::WheelCollider& right,
                        float stiffness) {
    const float force = (Travel(left) - Travel(right)) * stiffness;
    if (left.isGrounded()) {
        body.AddForceAtPosition(left.transform().up() * -force, left.transform().position());
    }
    if (right.isGrounded()) {
        body.AddForceAtPosition(right.transform().up() * force, right.transform().position());
    }
}

}  // namespace game

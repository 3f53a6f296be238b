// An anti-roll bar between the two wheels of one axle: the more one side's suspension is compressed than the
// other's, the harder the bar pushes the compressed side up and the extended side down. Shared by every drive
// controller that keeps its body flat in corners.
#pragma once

#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace game {

class AntiRollBar {
public:
    // Suspension travel of `wheel` from its last contact: 0 fully compressed, 1 fully extended; 1 in the air.
    static float Travel(const engine::WheelCollider& wheel);
    // Force = (left travel - right travel) × `stiffness`, newtons. A grounded left wheel gets -force along its
    // up axis at its position, a grounded right wheel +force; both are continuous forces on `body`.
    static void Apply(engine::Rigidbody& body, const engine::WheelCollider& left, const engine::WheelCollider& right,
                      float stiffness);
};

}  // namespace game

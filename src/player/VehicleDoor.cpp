// The door swing of an enterable vehicle.
#include "player/VehicleDoor.h"

#include "platform/core/Engine.h"
#include "platform/math/MathUtil.h"
#include "platform/math/Rotations.h"
#include "player/UniversalVehicleEnterExit.h"

namespace game {

namespace {

// Turns a hinge angle into a local rotation and moves the door there, at once or through a
// per-frame sequence whose handle lets a new swing stop the old one.
engine::Quaternion DoorPose(float z) { return engine::math::Euler(-90.0f, 0.0f, z); }

}  // namespace

bool VehicleDoor::IsAnimated() const { return vehicle_.hasDoor && vehicle_.carDoor; }

void VehicleDoor::SwingTo(float targetZ) {
    routine_.Stop();
    routine_ = vehicle_.StartSequence(Swing(targetZ));
}

void VehicleDoor::SetAt(float targetZ) const {
    if (vehicle_.carDoor) vehicle_.carDoor->SetLocalRotation(DoorPose(targetZ));
}

engine::Sequence VehicleDoor::Swing(float targetZ) {
    // A reference to the vehicle's own ref, so the checks after each wait see a hinge that has
    // gone in the meantime.
    const engine::Ref<engine::Transform>& hinge = vehicle_.carDoor;
    if (!hinge) co_return;
    const engine::Quaternion start = hinge->localRotation();
    const engine::Quaternion end = DoorPose(targetZ);
    // A door that swings is heard: the latch as it opens, the slam as it shuts.
    const bool swings = engine::math::Angle(start, end) > 1.0f;
    // Exact comparison: only doorCloseZ itself counts as shutting, a nearly equal angle as
    // opening.
    const bool closing = targetZ == vehicle_.doorCloseZ;
    if (swings && !closing && vehicle_.sound()) vehicle_.sound()->PlayDoor(true);
    float t = 0.0f;
    while (t < 1.0f) {
        // The time taken does not depend on the angle: at speed 2 and 0.125 s frames, t grows by
        // 0.25 and the swing takes four frames.
        t += vehicle_.engine().time().deltaTime * vehicle_.doorSmoothSpeed;
        if (!hinge) co_return;
        hinge->SetLocalRotation(engine::math::Nlerp(start, end, engine::math::Clamp01(t)));
        co_await engine::NextFrame();
    }
    if (hinge) hinge->SetLocalRotation(end);
    if (swings && closing && vehicle_.sound()) vehicle_.sound()->PlayDoor(false);
    routine_.Reset();
    if (targetZ == vehicle_.doorCloseZ && vehicle_.closeDoorButton) {
        vehicle_.closeDoorButton->gameObject().SetActive(false);
    }
}

}  // namespace game

// Placement and drag look of the cab camera.
#include "cameras/FirstPersonVehicleCamera.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/math/MathUtil.h"
#include "platform/math/Rotations.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

#include <algorithm>

namespace game {

// Places the camera at the seat and turns it by finger drags, relative to the seat's rotation.
// Touch tracking is requested while the component is enabled. Each LateUpdate copies the seat
// position, feeds unblocked touches into pitch and yaw, then eases the rotation toward seat times
// look.
void FirstPersonVehicleCamera::OnEnable() {
    if (engine::Input* input = Facility<engine::Input>()) {
        input->EnableTouchTracking();
        trackingTouches_ = true;
    }
}

void FirstPersonVehicleCamera::OnDisable() {
    // Released only if OnEnable obtained it, which keeps the two calls paired.
    if (engine::Input* input = Facility<engine::Input>(); input && trackingTouches_) input->DisableTouchTracking();
    trackingTouches_ = false;
    // Touches that end while disabled are not seen here, so a kept id could block a later touch
    // that reuses it.
    blockedTouchIds.Clear();
}

void FirstPersonVehicleCamera::LateUpdate() {
    if (!seatMountPoint) return;
    transform().SetPosition(seatMountPoint->position());
    // Runs before the goal is built, so a drag counts in the same frame.
    LookByTouches();
    const engine::Quaternion goal = seatMountPoint->rotation() * engine::math::Euler(pitch_, yaw_, 0.0f);
    // Capped at 1 so a long frame cannot overshoot: at rate 10, 0.02 s covers 0.2 of the blend and
    // 0.1 s or more lands on the goal.
    const float t = std::min(1.0f, engine().time().deltaTime * smoothSpeed);
    transform().SetRotation(engine::math::Nlerp(transform().rotation(), goal, t));
}

void FirstPersonVehicleCamera::LookByTouches() {
    engine::Input* input = Facility<engine::Input>();
    if (!input) return;
    for (const engine::Touch& touch : input->activeTouches()) {
        if (!blockedTouchIds.Passes(touch, [this](engine::Vector2 at) { return IsTouchOverUIOrIgnored(at); })) {
            continue;
        }
        if (touch.phase == engine::TouchPhase::Moved) {
            // Dragging up 100 pixels at 0.15 lowers pitch by 15 degrees, which looks up, within
            // the limits.
            pitch_ = engine::math::Clamp(pitch_ - touch.deltaPosition.y * sensitivity, minPitch, maxPitch);
            yaw_ += touch.deltaPosition.x * sensitivity;
            // One moving finger per frame steers, so two do not add up.
            break;
        }
    }
}

bool FirstPersonVehicleCamera::IsTouchOverUIOrIgnored(engine::Vector2 screenPosition) const {
    const engine::EventSystem* events = Facility<engine::EventSystem>();
    if (!events) return false;
    for (const engine::RaycastResult& result : events->RaycastAll(screenPosition)) {
        const engine::GameObject* object = result.gameObject.get();
        if (!object) continue;
        if (object->CompareTag("IgnoreTouch") || object->GetComponent<engine::Selectable>() ||
            object->GetComponent<engine::Graphic>()) {
            return true;
        }
    }
    return false;
}

void FirstPersonVehicleCamera::Reflect(engine::TypeBuilder<FirstPersonVehicleCamera>& type) {
    type.Field("seatMountPoint", &FirstPersonVehicleCamera::seatMountPoint)
        .Field("sensitivity", &FirstPersonVehicleCamera::sensitivity)
        .Field("smoothSpeed", &FirstPersonVehicleCamera::smoothSpeed)
        .Field("minPitch", &FirstPersonVehicleCamera::minPitch)
        .Field("maxPitch", &FirstPersonVehicleCamera::maxPitch);
}

ENGINE_REGISTER_AS(FirstPersonVehicleCamera, "FirstPersonVehicleCamera")

}  // namespace game

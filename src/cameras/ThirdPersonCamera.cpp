// Placement and drag control of the third-person orbit camera.
#include "cameras/ThirdPersonCamera.h"

#include "cameras/CameraCollision.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/math/MathUtil.h"
#include "platform/math/Rotations.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

namespace game {

void ThirdPersonCamera::OnEnable() {
    if (engine::Input* input = Facility<engine::Input>()) {
        input->EnableTouchTracking();
        trackingTouches_ = true;
    }
}

void ThirdPersonCamera::OnDisable() {
    if (engine::Input* input = Facility<engine::Input>(); input && trackingTouches_) input->DisableTouchTracking();
    trackingTouches_ = false;
    blockedTouchIds.Clear();
}

void ThirdPersonCamera::SetTarget(engine::Transform* newTarget) {
    target.Reset(newTarget);
    if (newTarget) yaw_ = newTarget->eulerAngles().y;
    sinceDrag_ = engine::math::kInfinity;
    pitch_ = engine::math::Clamp(pitch_, pitchMin, pitchMax);
}

void ThirdPersonCamera::SetZoom(float newZoom) { offset.z = -std::fabs(newZoom); }

bool ThirdPersonCamera::IsPointerOverUI(engine::Vector2 screenPosition) const {
    const engine::EventSystem* events = Facility<engine::EventSystem>();
    return events && !events->RaycastAll(screenPosition).empty();
}

void ThirdPersonCamera::LateUpdate() {
    if (!target) return;
    // Orbiting itself (or something it carries) would move the camera by its offset every frame, away for ever.
    if (target.get() == &transform() || target->IsChildOf(transform())) {
        if (!selfTargetWarned_) {
            selfTargetWarned_ = true;
            engine::log::Warning(
                "ThirdPersonCamera on '{0}': the target is the camera itself or below it; the "
                "camera stays where it is",
                gameObject().Path());
        }
        return;
    }
    const float dt = engine().time().deltaTime;
    if (RotateByTouches()) {
        sinceDrag_ = 0.0f;
    } else {
        sinceDrag_ += dt;
        if (followVehicle && sinceDrag_ >= followDelay) SwingBehindTarget(dt);
    }
    pitch_ = engine::math::Clamp(pitch_, pitchMin, pitchMax);
    const engine::Quaternion orbit = engine::math::Euler(pitch_, yaw_, 0.0f);
    const engine::Vector3 focus = target->position();
    const engine::Vector3 lookAt = focus + engine::Vector3{0.0f, 1.5f, 0.0f};
    engine::Vector3 position = focus + engine::math::Rotate(orbit, offset);
    // A hillside or a wall between the vehicle and the camera pulls the camera in front of it, so the view never
    // looks out from inside the ground (the terrain is not drawn from below) or through a building.
    if (auto* physics = Facility<engine::PhysicsWorld>()) {
        position = CameraCollision::PullIn(*physics, lookAt, position);
    }
    transform().SetPosition(position);
    transform().LookAt(lookAt, engine::kVector3Up);
}

// The swing eases out: each frame closes the same share of the way per second whatever the frame time, so it
// starts briskly, settles softly and never overshoots. The heading is the target's forward laid flat; a target
// pointing straight up or down (a vehicle on its nose) has none, and the camera keeps its yaw. The yaw is moved
// by the shorter way round and keeps accumulating like a drag's, so no jump of 360 degrees shows.
void ThirdPersonCamera::SwingBehindTarget(float dt) {
    const engine::Vector3 forward = target->forward();
    if (std::fabs(forward.x) + std::fabs(forward.z) < 1e-4f) return;
    const float heading = std::atan2(forward.x, forward.z) * engine::math::kRad2Deg;
    const float rate = 3.0f / std::max(followSettleTime, 1e-3f);  // e^-3: 95 % of the way in followSettleTime
    yaw_ += engine::math::DeltaAngle(yaw_, heading) * (1.0f - std::exp(-rate * dt));
}

// A touch that began over the UI stays blocked until it ends, wherever it slides; only the first moving,
// unblocked touch of a frame turns the camera. A finger held still on open screen also holds the camera: the
// player is in the middle of a drag.
bool ThirdPersonCamera::RotateByTouches() {
    engine::Input* input = Facility<engine::Input>();
    if (!input) return false;
    bool holding = false;
    for (const engine::Touch& touch : input->activeTouches()) {
        if (!blockedTouchIds.Passes(touch, [this](engine::Vector2 at) { return IsPointerOverUI(at); })) continue;
        if (touch.phase == engine::TouchPhase::Moved) {
            yaw_ += touch.deltaPosition.x * rotationSpeed;
            pitch_ -= touch.deltaPosition.y * rotationSpeed;
            return true;
        }
        if (touch.phase == engine::TouchPhase::Began || touch.phase == engine::TouchPhase::Stationary) holding = true;
    }
    return holding;
}

void ThirdPersonCamera::Reflect(engine::TypeBuilder<ThirdPersonCamera>& type) {
    type.Field("target", &ThirdPersonCamera::target)
        .Field("offset", &ThirdPersonCamera::offset)
        .Field("rotationSpeed", &ThirdPersonCamera::rotationSpeed)
        .Field("pitchMin", &ThirdPersonCamera::pitchMin)
        .Field("pitchMax", &ThirdPersonCamera::pitchMax)
        .Field("followSmooth", &ThirdPersonCamera::followSmooth)
        .Field("followVehicle", &ThirdPersonCamera::followVehicle)
        .Field("followDelay", &ThirdPersonCamera::followDelay)
        .Field("followSettleTime", &ThirdPersonCamera::followSettleTime)
        .Method("SetSensitivity", &ThirdPersonCamera::SetSensitivity)
        .Method("SetSmoothSpeed", &ThirdPersonCamera::SetSmoothSpeed)
        .Method("SetZoom", &ThirdPersonCamera::SetZoom)
        .ExecutionOrder(kExecutionOrder);
}

ENGINE_REGISTER_AS(ThirdPersonCamera, "ThirdPersonCamera")

}  // namespace game

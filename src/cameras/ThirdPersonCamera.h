// The third-person vehicle camera: stands at a fixed offset from a target point on the driven vehicle, turned
// by a yaw and pitch that finger drags change, and looks at a point 1.5 m above the target. Its late frame
// step runs after every ordinary component's, so it places itself after the vehicles have moved. As a chase
// camera (the player's setting "Camera follows the vehicle", on by default) it swings back behind the
// target's heading once the player has left it alone for a moment; off, the yaw is world-relative and only
// drags turn it.
#pragma once

#include "cameras/BlockedTouchSet.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/math/MathUtil.h"

namespace game {

class ThirdPersonCamera final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(ThirdPersonCamera, engine::Behaviour)

    // Execution order of the late frame step (ordinary components run at 0).
    static constexpr int kExecutionOrder = 100;

    // ---- Target ----
    engine::Ref<engine::Transform> target;  // the point orbited
    // Camera position from the target before the orbit turn, metres (x right, y up, z forward; -z is behind).
    engine::Vector3 offset{0.0f, 2.0f, -6.0f};
    // ---- Rotation Settings ----
    float rotationSpeed = 0.2f;  // degrees of yaw or pitch per screen pixel of drag
    float pitchMin = 10.0f;      // degrees
    float pitchMax = 60.0f;      // degrees
    // ---- Follow Smoothing ----
    // Kept for the camera manager and SetSmoothSpeed; the placement is exact every frame and does not use it.
    float followSmooth = 5.0f;
    // ---- Chase ----
    // Swing back behind the target's heading (where it points, so a reversing vehicle keeps the camera behind
    // it, not behind its motion) once no drag has held or turned the camera for `followDelay` seconds.
    bool followVehicle = true;
    float followDelay = 1.5f;       // seconds of game time without a drag before the swing starts
    float followSettleTime = 0.5f;  // seconds the eased swing takes to close 95 % of the way

    // New target; the yaw takes the target's heading and the pitch is re-clamped.
    void SetTarget(engine::Transform* newTarget);
    void SetOffset(const engine::Vector3& newOffset) { offset = newOffset; }
    void SetOffset(float x, float y, float z) { offset = {x, y, z}; }
    void SetSensitivity(float newSensitivity) { rotationSpeed = newSensitivity; }
    void SetSmoothSpeed(float newSmoothSpeed) { followSmooth = newSmoothSpeed; }
    // Distance behind the target, metres; the camera always stays behind whatever the sign.
    void SetZoom(float newZoom);
    // Whether the UI hit test finds anything at the point (pixels); false without a UI event system.
    bool IsPointerOverUI(engine::Vector2 screenPosition) const;

    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }

    static void Reflect(engine::TypeBuilder<ThirdPersonCamera>& type);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    // Whether a drag turned the camera this frame.
    bool RotateByTouches();
    void SwingBehindTarget(float dt);

    float yaw_ = 0.0f;                           // orbit yaw, degrees, world-relative
    float pitch_ = 20.0f;                        // orbit pitch, degrees (positive looks down from above)
    float sinceDrag_ = engine::math::kInfinity;  // game seconds since a drag held or turned the camera
    BlockedTouchSet blockedTouchIds;
    bool trackingTouches_ = false;
    bool selfTargetWarned_ = false;
};

}  // namespace game

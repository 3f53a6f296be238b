// The first-person cab camera: sits exactly at the driver's eye point and looks around the cab by finger
// drags; the look is relative to the seat, so the view turns with the vehicle. Only the rotation is smoothed.
#pragma once

#include "cameras/BlockedTouchSet.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace game {

class FirstPersonVehicleCamera final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(FirstPersonVehicleCamera, engine::Behaviour)

    // ---- Camera Settings ----
    engine::Ref<engine::Transform> seatMountPoint;  // the driver's eye point; its pose is the cab's frame
    float sensitivity = 0.15f;                      // degrees of yaw or pitch per screen pixel of drag
    float smoothSpeed = 10.0f;                      // approach rate of the rotation toward its target, 1/s
    float minPitch = -35.0f;                        // degrees (negative looks up)
    float maxPitch = 50.0f;                         // degrees (positive looks down)

    // Whether a touch at the point (pixels) starts on a drawn UI element, a control or anything tagged
    // "IgnoreTouch"; false without a UI event system.
    bool IsTouchOverUIOrIgnored(engine::Vector2 screenPosition) const;

    float pitch() const { return pitch_; }
    float yaw() const { return yaw_; }

    static void Reflect(engine::TypeBuilder<FirstPersonVehicleCamera>& type);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void LookByTouches();

    float pitch_ = 0.0f;  // relative to the seat, degrees
    float yaw_ = 0.0f;    // relative to the seat, degrees, unbounded
    BlockedTouchSet blockedTouchIds;
    bool trackingTouches_ = false;
};

}  // namespace game

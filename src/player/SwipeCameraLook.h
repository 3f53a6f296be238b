// Swipe-to-look on the on-foot camera: the camera follows the player's body every late frame step, and every
// finger dragged across open screen turns the view (pitch on the camera, yaw on camera and body).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

#include <map>

namespace game {

class SwipeCameraLook final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(SwipeCameraLook, engine::Behaviour)

    float sensitivity = 0.15f;                       // degrees of turn per screen pixel of finger movement
    engine::Ref<engine::Transform> playerBody;       // the body the camera follows and turns
    float minY = -60.0f;                             // lowest pitch, degrees
    float maxY = 60.0f;                              // highest pitch, degrees
    engine::Vector3 cameraOffset{0.0f, 1.6f, 0.0f};  // camera position from the body's, world axes, metres

    // Level view along the body's present heading: pitch 0, yaw = the body's yaw, applied at once.
    void ResetLookRotation();
    // Whether a touch at `screenPos` (pixels) starts over a control that must not turn the view: anything
    // tagged "IgnoreSwipe" or "IgnoreTouch", or named like a joystick. False without a UI event system.
    bool IsTouchOverUI(engine::Vector2 screenPos) const;

    // Turns the view as a drag does, by degrees rather than pixels: yaw right, pitch down (positive), with the
    // same pitch limits; the mouse and the gamepad's right stick look through this.
    void Look(float yawDegrees, float pitchDegrees);

    float pitch() const { return xRotation; }
    float yaw() const { return yRotation; }

    static void Reflect(engine::TypeBuilder<SwipeCameraLook>& type);

protected:
    void LateUpdate() override;

private:
    void ApplyRotation();

    float xRotation = 0.0f;                             // pitch, degrees (positive looks down)
    float yRotation = 0.0f;                             // yaw, degrees (positive turns right)
    std::map<int, bool> fingerOverUI;                   // per touch id: began over an excluded control
    std::map<int, engine::Vector2> lastTouchPositions;  // per touch id: position last late frame, pixels
};

}  // namespace game

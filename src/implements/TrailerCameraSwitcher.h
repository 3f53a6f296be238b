// A trailer's own third-person camera settings, and the switch that points the vehicle camera at the trailer.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace game {

class TrailerCameraSwitcher final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(TrailerCameraSwitcher, engine::Behaviour)

    engine::Ref<engine::Transform> cameraFollowTarget;  // the point on the trailer the camera orbits
    float cameraDistance = 6.0f;                        // metres behind the target
    float cameraHeightOffset = 3.0f;                    // metres above the target
    float cameraRotationSensitivity = 0.5f;             // degrees per pixel of drag
    float cameraSmoothSpeed = 5.0f;                     // handed on to the camera

    // Shows the third-person camera following cameraFollowTarget with the settings above.
    void SwitchCamera();

    static void Reflect(engine::TypeBuilder<TrailerCameraSwitcher>& type);
};

}  // namespace game

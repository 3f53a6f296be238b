// Free-fly camera: turning from drags and moving along the view from keys and the gamepad's stick.
#include "world/FreeFlyCamera.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/math/Rotations.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::Input;
using engine::Key;
using engine::Vector3;

ENGINE_REGISTER_AS(FreeFlyCamera, "FreeFlyCamera")

void FreeFlyCamera::Reflect(engine::TypeBuilder<FreeFlyCamera>& type) {
    type.Field("moveSpeed", &FreeFlyCamera::moveSpeed)
        .Field("fastMultiplier", &FreeFlyCamera::fastMultiplier)
        .Field("lookSpeed", &FreeFlyCamera::lookSpeed)
        .Field("minPitch", &FreeFlyCamera::minPitch)
        .Field("maxPitch", &FreeFlyCamera::maxPitch);
}

void FreeFlyCamera::Start() {
    // Takes over the pose set in the scene, so the first Look() does not snap the view to zero
    // pitch and yaw.
    const Vector3 angles = transform().eulerAngles();
    // Brings pitch into a signed range: 350 becomes -10. Left at 350, the first drag would clamp
    // it to maxPitch and throw the view downward.
    pitch_ = angles.x > 180.0f ? angles.x - 360.0f : angles.x;
    yaw_ = angles.y;
}

void FreeFlyCamera::Update() {
    // Turning comes first so that Move() reads the forward and right axes of this frame's view.
    Look();
    Move();
}

void FreeFlyCamera::Look() {
    for (int i = 0; i < Input::touchCount(); ++i) {
        const engine::Touch touch = Input::GetTouch(i);
        if (touch.phase != engine::TouchPhase::Moved) continue;
        // Screen y grows upward: dragging up looks up (negative pitch).
        yaw_ += touch.deltaPosition.x * lookSpeed;
        pitch_ = std::clamp(pitch_ - touch.deltaPosition.y * lookSpeed, minPitch, maxPitch);
        // One moving touch turns the view per frame; a second finger adds nothing.
        break;
    }
    // Written even without a drag, so a rotation set by other code lasts only until the next
    // Update.
    transform().SetRotation(engine::math::Euler(pitch_, yaw_, 0.0f));
}

void FreeFlyCamera::Move() {
    const float forward = Input::GetAxis("Vertical");
    const float right = Input::GetAxis("Horizontal");
    const float up = (Input::GetKey(Key::R) ? 1.0f : 0.0f) - (Input::GetKey(Key::F) ? 1.0f : 0.0f);
    const bool fast = Input::GetKey(Key::LeftShift) || Input::GetKey(Key::RightShift);
    const float speed = moveSpeed * (fast ? fastMultiplier : 1.0f) * engine().time().deltaTime;
    // Forward follows the pitch, so looking down and moving ahead also descends, while R and F
    // move along the world's vertical.
    const Vector3 step = transform().forward() * forward + transform().right() * right + Vector3(0, 1, 0) * up;
    if (step.x != 0.0f || step.y != 0.0f || step.z != 0.0f)
        transform().SetPosition(transform().position() + step * speed);
}

}  // namespace game

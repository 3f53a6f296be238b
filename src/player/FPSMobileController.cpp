// On-foot movement: ground probe, then a level move and a vertical move each frame.
#include "player/FPSMobileController.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace game {

void FPSMobileController::Start() { controller.Reset(gameObject().GetComponent<engine::CharacterController>()); }

void FPSMobileController::Update() {
    ProbeGround();
    MoveStep(engine().time().deltaTime);
}

bool FPSMobileController::OwnCollider(const engine::Collider* collider) const {
    return collider && &collider->gameObject() == &gameObject();
}

void FPSMobileController::ProbeGround() {
    isGrounded = false;
    engine::PhysicsWorld* physics = Facility<engine::PhysicsWorld>();
    if (groundCheck && physics) {
        // The player's own capsule is not ground, whatever layer a designer puts it on.
        physics->OverlapSphere(groundCheck->position(), groundCheckRadius, groundHits_, groundMask);
        for (engine::Collider* hit : groundHits_) {
            if (!OwnCollider(hit)) {
                isGrounded = true;
                break;
            }
        }
    }
    if (isGrounded && velocity.y < 0.0f) {
        // A small constant downward speed keeps the mover pressed to the ground.
        velocity.y = -2.0f;
        canJump = true;
    }
}

// The stick only picks a direction: the camera's vertical facing is dropped before normalising, so looking
// up or down never slows the walk, and any reported deflection moves at full speed.
void FPSMobileController::MoveStep(float dt) {
    const float h = joystick ? joystick->Horizontal() : 0.0f;
    const float v = joystick ? joystick->Vertical() : 0.0f;
    engine::Vector3 direction{0.0f};
    if (cam) direction = cam->right() * h + cam->forward() * v;
    direction.y = 0.0f;
    const float length = glm::length(direction);
    direction = length > 0.00001f ? direction / length : engine::Vector3{0.0f};

    // JumpPressed consumes the press whether or not a jump may start: a press in mid-air is lost.
    const bool jumpRequested = jumpHandler && jumpHandler->JumpPressed();
    // Standing still on the ground the capsule stays where it is, without sweeping it into the ground each frame.
    // The ground probe runs every frame all the same, so a player whose ground goes falls in that frame.
    if (isGrounded && length <= 0.00001f && !jumpRequested && controller && controller->isGrounded()) {
        velocity.y += gravity * dt;
        controller->Rest();
        return;
    }

    const bool running = runHandler && runHandler->IsPressed();
    const float speed = (running ? runSpeed : walkSpeed) * speedShare_;
    if (controller) controller->Move(direction * speed * dt);

    if (jumpRequested && canJump) {
        canJump = false;
        velocity.y = std::sqrt(jumpHeight * -2.0f * gravity);
    }

    velocity.y += gravity * dt;
    if (controller) controller->Move(velocity * dt);
}

void FPSMobileController::SetSpeedShare(float share) {
    speedShare_ = std::isfinite(share) ? std::clamp(share, 0.0f, 1.0f) : 1.0f;
}

void FPSMobileController::AlignToGround() {
    if (!controller) controller.Reset(gameObject().GetComponent<engine::CharacterController>());
    const engine::Vector3 position = transform().position();
    engine::RaycastHit hit;
    engine::PhysicsWorld* physics = Facility<engine::PhysicsWorld>();
    if (!physics ||
        !physics->Raycast(position + engine::Vector3{0.0f, 2.0f, 0.0f}, engine::kVector3Down, hit, 5.0f, groundMask)) {
        return;
    }
    if (controller) controller->SetEnabled(false);
    transform().SetPosition({position.x, hit.point.y + 0.1f, position.z});
    if (controller) controller->SetEnabled(true);
}

void FPSMobileController::Reflect(engine::TypeBuilder<FPSMobileController>& type) {
    type.Field("joystick", &FPSMobileController::joystick)
        .Field("runHandler", &FPSMobileController::runHandler)
        .Field("jumpHandler", &FPSMobileController::jumpHandler)
        .Field("cam", &FPSMobileController::cam)
        .Field("groundCheck", &FPSMobileController::groundCheck)
        .Field("walkSpeed", &FPSMobileController::walkSpeed)
        .Field("runSpeed", &FPSMobileController::runSpeed)
        .Field("jumpHeight", &FPSMobileController::jumpHeight)
        .Field("gravity", &FPSMobileController::gravity)
        .Field("groundCheckRadius", &FPSMobileController::groundCheckRadius)
        .Field("groundMask", &FPSMobileController::groundMask)
        .Method("AlignToGround", &FPSMobileController::AlignToGround);
}

ENGINE_REGISTER_AS(FPSMobileController, "FPSMobileController")

}  // namespace game

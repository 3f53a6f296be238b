// The on-foot player's movement: the on-screen joystick walks (or, with the run button held, runs) along the
// camera's level facing, the jump button launches a jump, and gravity pulls the player down; the character
// mover on the same object carries out every move.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/ui/FixedJoystick.h"
#include "player/TouchButtonHandler.h"

#include <cstdint>
#include <vector>

namespace game {

// The layer the player object sits on. The default ground mask leaves it out so that the ground probe and
// the align ray, which start at or above the player's feet, never find the player's own capsule.
inline constexpr int kPlayerLayer = 8;

class FPSMobileController final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(FPSMobileController, engine::Behaviour)

    engine::Ref<engine::FixedJoystick> joystick;  // movement stick
    engine::Ref<TouchButtonHandler> runHandler;   // the run button
    engine::Ref<TouchButtonHandler> jumpHandler;  // the jump button
    engine::Ref<engine::Transform> cam;           // the player camera; movement follows its level facing
    engine::Ref<engine::Transform> groundCheck;   // probe point at the player's feet
    float walkSpeed = 4.0f;                       // m/s
    float runSpeed = 7.0f;                        // m/s while the run button is held
    float jumpHeight = 1.5f;                      // jump apex height, metres
    float gravity = -9.81f;                       // vertical acceleration, m/s² (negative is down)
    float groundCheckRadius = 0.3f;               // radius of the ground probe sphere, metres
    // Physics layers that count as ground (bit per layer).
    std::uint32_t groundMask = engine::kAllLayers & ~(1u << kPlayerLayer);

    // Puts the player 0.1 m above the ground found below them (a ray from 2 m above, 5 m long, ground mask
    // only); nothing happens when it finds no ground.
    void AlignToGround();

    // Share (0..1] of the walking or running speed for this frame's move: a gamepad stick walks slower when
    // pushed part of the way. The on-foot keys and pad set it every frame before the move; touch leaves it 1.
    void SetSpeedShare(float share);

    // Vertical speed of the fall or jump, m/s (positive up).
    float verticalVelocity() const { return velocity.y; }
    bool grounded() const { return isGrounded; }
    bool jumpArmed() const { return canJump; }

    static void Reflect(engine::TypeBuilder<FPSMobileController>& type);

protected:
    void Start() override;
    void Update() override;

private:
    void ProbeGround();
    void MoveStep(float dt);
    bool OwnCollider(const engine::Collider* collider) const;

    engine::Ref<engine::CharacterController> controller;
    engine::Vector3 velocity{0.0f};  // only y ever changes
    bool isGrounded = false;
    bool canJump = true;
    std::vector<engine::Collider*> groundHits_;  // kept between frames: the probe allocates nothing
    float speedShare_ = 1.0f;
};

}  // namespace game

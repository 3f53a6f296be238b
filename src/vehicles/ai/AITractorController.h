// A tractor that drives itself with no route and no player at the wheel: switched on, it drives ahead with a
// slowly swinging steer angle and weaves across the fields in wide curves; while the player stands near it on
// foot it coasts to a halt; switched off it holds itself at rest. It works directly on its wheel colliders and
// is switched only through its public operations, which the scene binds to its controls.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "vehicles/ai/StuckRecovery.h"

#include <vector>

namespace game {

class AITractorController final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(AITractorController, engine::Behaviour)

    bool playerInside = false;  // the player sits in this tractor: no halt near the player
    // All wheels; 0 and 1 are the steered front wheels; for the anti-roll bars 0/1 are the front axle (left,
    // right) and 2/3 the rear axle. Every entry must be set.
    std::vector<engine::Ref<engine::WheelCollider>> wheelColliders;
    // Visible wheels in the same order; may be shorter or hold gaps.
    std::vector<engine::Ref<engine::Transform>> wheelMeshes;
    float maxSpeed = 8.0f;                // speed limit, m/s (> 0)
    float acceleration = 800.0f;          // motor torque per wheel at the speed limit, N·m; 2.5× at standstill
    float turnSpeed = 25.0f;              // largest steer angle of the swing, degrees
    float stopDistanceFromPlayer = 5.0f;  // halt while the player on foot is closer than this, metres
    float antiRollForce = 6000.0f;        // anti-roll bar stiffness, N per unit of travel difference
    // Added to the body's own centre of mass at first frame, metres, body frame.
    engine::Vector3 centerOfMassOffset{0.0f, -0.6f, 0.0f};
    engine::Ref<engine::Transform> player;  // the player on foot; without one the tractor never halts

    void SetAIState(bool state) { aiEnabled = state; }
    void SetPlayerState(bool inside) { playerInside = inside; }
    void SetPlayerReference(engine::Transform* playerPose) { player.Reset(playerPose); }
    bool IsAIEnabled() const { return aiEnabled; }
    bool IsPlayerInside() const { return playerInside; }

    static void Reflect(engine::TypeBuilder<AITractorController>& type);

protected:
    void Start() override;
    void FixedUpdate() override;

private:
    bool IsPlayerNear() const;
    void SimulateRealisticMovement();
    void FreeIfStuck();
    void StopTractor(bool aiActive);
    void ApplyAntiRoll();
    void ApplyWheelFrictionStiffness(float forward, float sideways);
    void UpdateWheelsVisuals();

    // Set in the scene but cleared at the first frame: a tractor always starts switched off.
    bool aiEnabled = false;
    engine::Ref<engine::Rigidbody> rb;
    StuckRecovery recovery;
};

}  // namespace game

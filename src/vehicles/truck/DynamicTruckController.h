// The multi-axle truck's drive controller: in every physics step it turns the driving inputs (the global touch
// input, or what Move, Steer, Brake and StopEngine last wrote under AI) into steer angles, motor torques and
// brake torques on a list of wheels of any length, normally six.
//
// Plainer than the car: no engine speed, gearbox, fuel, engine state, speed limit or drift. Torque is a fixed
// maximum scaled by the throttle; the drive mode chooses the driven axles. It sets up its own stiff suspension.
#pragma once

#include "driving/IVehicleController.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

#include <vector>

namespace game {

class DynamicTruckController final : public engine::Behaviour, public IVehicleController {
public:
    ENGINE_COMPONENT(DynamicTruckController, engine::Behaviour)

    // Both lists in the order front-left, front-right, middle-left, middle-right, rear-left, rear-right:
    // entries 0 and 1 steer; from entry 2 on, even entries are left wheels and odd entries right wheels.
    std::vector<engine::Ref<engine::WheelCollider>> wheelColliders;
    std::vector<engine::Ref<engine::Transform>> wheelMeshes;  // every entry must be assigned
    float maxTorque = 5000.0f;                     // drive torque at full throttle before the axle split, N·m
    float reverseTorqueScale = 0.5f;               // reverse torque as a fraction of maxTorque
    float brakeTorque = 15000.0f;                  // torque of one applied brake, N·m
    float maxSteerAngle = 40.0f;                   // largest front-wheel steer angle, degrees (must be non-zero)
    float steeringSmoothness = 6.0f;               // approach rate of the steer angle toward its target, 1/s
    engine::Ref<engine::Transform> steeringWheel;  // the cab's steering wheel (optional)
    float steeringWheelMaxRotation = 280.0f;       // cab wheel turn at full steer angle, degrees
    engine::Vector3 steeringWheelAxis{0.0f, 0.0f, -1.0f};  // turn axis in the wheel's initial frame, non-zero
    // Added to the body's own centre of mass at first frame, metres, body frame.
    engine::Vector3 centerOfMassOffset{0.0f, -1.5f, 0.0f};

    // ---- the vehicle contract ----
    void Move(float accelerationInput) override;
    void Steer(float steerInput) override;
    void Brake(bool isBraking) override;
    void StartEngine() override {}
    // Throttle 0 and the brake on; a player-driven truck reads its inputs again in the next step.
    void StopEngine() override;
    bool IsEngineRunning() const override { return true; }
    float GetSpeed() const override;
    float GetCurrentSpeed() const override { return GetSpeed(); }
    float GetRPM() const override { return 0.0f; }
    float GetEngineRPM() const override { return 0.0f; }
    float GetIdleRPM() const override { return 0.0f; }
    float GetMaxRPM() const override { return 0.0f; }
    bool IsGrounded() const override { return !IsAirborne(); }
    // No wheel of the list touches (true for an empty list).
    bool IsAirborne() const override;
    bool IsBraking() const override { return braking_; }
    bool IsAccelerating() const override { return accelInput_ > 0.1f; }
    bool IsReversing() const override { return reversing_; }
    float GetAccelerationInput() const override { return accelInput_; }
    int GetCurrentGear() const override { return 1; }
    bool IsAIControlled() const override { return isAIControlled_; }
    void SetAIControl(bool isAI) override { isAIControlled_ = isAI; }
    // Flips the mode at once; there is no torque reset on a switch.
    void ToggleDriveMode() override;
    bool Is4WD() const override { return is4WD_; }

    // ---- run-time state, read-only ----
    float currentSteerAngle() const { return currentSteerAngle_; }
    float steerInput() const { return steerInput_; }

    static void Reflect(engine::TypeBuilder<DynamicTruckController>& type);

protected:
    void Start() override;
    // A switched-off controller leaves no drive torque behind on its wheels.
    void OnDisable() override;
    void FixedUpdate() override;

private:
    float Dt() const;
    void SetupSuspension(engine::WheelCollider& wheel) const;
    void ReadInputs();
    void HandleSteering(float dt);
    void ApplyDrive();
    void ApplyBrakes();
    void UpdateWheelVisuals();
    void UpdateSteeringWheel();

    bool is4WD_ = true;  // middle and rear axles driven; false: rear axle only (set in the scene as "is4WD")
    engine::Ref<engine::Rigidbody> rb_;
    float currentSteerAngle_ = 0.0f;
    engine::Quaternion initialSteeringRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    float steerInput_ = 0.0f;
    float accelInput_ = 0.0f;
    bool reversing_ = false;
    bool braking_ = false;
    bool isAIControlled_ = false;
    bool missingPartsReported_ = false;
};

}  // namespace game

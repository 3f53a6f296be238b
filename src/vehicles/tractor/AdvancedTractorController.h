// The tractor's drive controller: in every physics step it turns the driving inputs (the global touch input, or
// its own wander driver under AI) into steer angles, motor torques and brake torques on its four wheels, runs the
// stunt lift and stability helpers, and moves the cockpit gauges and wheel visuals.
//
// The model is deliberately simple: no gearbox, no torque curve, no wheel-speed feedback. Torque is a fixed base
// torque scaled by throttle, drive mode and load, cut off above a speed limit; engine speed follows the throttle.
#pragma once

#include "driving/ISwitchedWithEngine.h"
#include "driving/IVehicleController.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/ui/Text.h"
#include "vehicles/ai/StuckRecovery.h"

namespace game {

class AdvancedTractorController final : public engine::Behaviour,
                                        public IVehicleController,
                                        public ISwitchedWithEngine {
public:
    ENGINE_COMPONENT(AdvancedTractorController, engine::Behaviour)

    // ---- drive ----
    float baseTorque = 2500.0f;                // base motor torque, N·m
    float brakeTorque = 12000.0f;              // torque of a fully applied brake, N·m per wheel
    float steerAngle = 30.0f;                  // largest front-wheel steer angle, degrees (must be > 0)
    float steeringSmoothness = 5.0f;           // approach rate of the steer angle toward its target, 1/s
    float reverseTorqueScale = 0.45f;          // reverse torque as a fraction of baseTorque
    float minRPM = 800.0f;                     // idle engine speed, rpm
    float maxRPM = 4200.0f;                    // engine speed at full throttle, rpm
    float rpmAccelerationRate = 1500.0f;       // engine-speed change while throttle is above 0.1, rpm/s
    float rpmDecayRate = 250.0f;               // engine-speed change otherwise, rpm/s
    float maxSpeed = 30.0f;                    // forward drive cut-off, km/h (on the speed's magnitude)
    float maxReverseSpeed = 12.0f;             // reverse drive cut-off, km/h
    float reverseStuntSpeedThreshold = 14.0f;  // reversing speed above which braking lifts the nose, km/h
    bool enableDriftMode = true;               // accelerate + reverse together drifts (player only)
    float driftTorqueMultiplier = 1.5f;        // drift torque as a multiple of baseTorque
    float driftFrictionReduction = 0.4f;       // friction stiffness of the rear tyres while drifting
    bool is4WD = false;                        // four-wheel drive engaged, else rear-wheel drive
    float powerMultiplier4WD = 2.0f;           // torque factor in four-wheel drive
    float powerMultiplierRWD = 1.0f;           // torque factor in rear-wheel drive

    // ---- wheels and visuals ----
    engine::Ref<engine::WheelCollider> frontLeft;
    engine::Ref<engine::WheelCollider> frontRight;
    engine::Ref<engine::WheelCollider> rearLeft;
    engine::Ref<engine::WheelCollider> rearRight;
    // Wheel meshes that follow the simulated wheels' world poses.
    engine::Ref<engine::Transform> frontLeftMesh;
    engine::Ref<engine::Transform> frontRightMesh;
    engine::Ref<engine::Transform> rearLeftMesh;
    engine::Ref<engine::Transform> rearRightMesh;
    // Added to the body's own centre of mass at first frame, metres, body frame.
    engine::Vector3 centerOfMassOffset{0.0f, -1.0f, -0.5f};
    float axleTiltMultiplier = 20.0f;              // axle tilt per metre of front-wheel height difference, degrees/m
    float axleTiltLimit = 10.0f;                   // largest axle tilt either way, degrees
    engine::Ref<engine::Transform> steeringWheel;  // the cab steering wheel (optional)
    float steeringWheelMaxRotation = 270.0f;       // cab wheel turn at full lock, degrees
    float fixedSteeringX = 0.0f;                 // cab wheel's fixed local x angle, degrees (scene key "fixedSteingX")
    float fixedSteeringY = 0.0f;                 // cab wheel's fixed local y angle, degrees
    engine::Ref<engine::Transform> frontAxle;    // the rocking front axle (optional)
    float frontAxleFixedX = 0.0f;                // axle's fixed local x angle, degrees
    float frontAxleFixedY = 0.0f;                // axle's fixed local y angle, degrees
    engine::Ref<engine::Transform> speedNeedle;  // cockpit speed needle (optional)
    engine::Ref<engine::Text> speedText;         // cockpit speed label (optional)
    float speedNeedleMinAngle = -135.0f;         // degrees
    float speedNeedleMaxAngle = 135.0f;          // degrees
    bool isTowingHeavyLoad = false;              // 1.3 times the torque, and the towing lift
    engine::Ref<engine::Transform> fuelNeedle;   // cockpit fuel needle (optional)
    engine::Ref<engine::Text> fuelText;          // cockpit fuel label (optional)
    float fuelNeedleMinAngle = -135.0f;          // degrees
    float fuelNeedleMaxAngle = 135.0f;           // degrees
    float fuelConsumptionRate = 0.1f;            // fuel percent used per second at full throttle
    engine::Ref<engine::Transform> mainBrakePart;  // brake pedals (optional); x angle shows engaged or not
    float mainBrakeMinAngle = 0.0f;
    float mainBrakeMaxAngle = 45.0f;
    engine::Ref<engine::Transform> leftBrakePart;
    float leftBrakeMinAngle = 0.0f;
    float leftBrakeMaxAngle = 45.0f;
    engine::Ref<engine::Transform> rightBrakePart;
    float rightBrakeMinAngle = 0.0f;
    float rightBrakeMaxAngle = 45.0f;

    // ---- wander driver (AI) ----
    float aiSteerChangeInterval = 2.0f;  // seconds between new wander targets
    float aiMaxSteer = 1.0f;             // steering targets lie in [-aiMaxSteer, +aiMaxSteer]
    float aiMaxAccel = 1.0f;             // throttle targets lie in [0.5, aiMaxAccel]

    // ---- stunts ----
    bool stuntSystemEnabled = true;
    float liftForceDuration = 0.25f;  // seconds a lift lasts after its last trigger
    float liftForcePower = 15000.0f;  // lifting force for a body of 6000 kg or more, N

    // ---- the vehicle contract ----
    void Move(float accelerationInput) override;
    void Steer(float steerInput) override;
    void Brake(bool isBraking) override;
    void StartEngine() override;
    void StopEngine() override;
    bool IsEngineRunning() const override { return engineOn_; }
    float GetSpeed() const override;
    float GetCurrentSpeed() const override { return GetSpeed(); }
    float GetRPM() const override { return currentRPM_; }
    float GetEngineRPM() const override { return currentRPM_; }
    float GetIdleRPM() const override { return minRPM; }
    float GetMaxRPM() const override { return maxRPM; }
    bool IsGrounded() const override { return !IsAirborne(); }
    bool IsAirborne() const override;
    bool IsBraking() const override { return inputBrake_; }
    bool IsAccelerating() const override { return inputAccel_ > 0.1f; }
    // The reverse button, not a negative throttle: true while held even at a standstill.
    bool IsReversing() const override { return inputReverse_; }
    float GetAccelerationInput() const override { return inputAccel_; }
    int GetCurrentGear() const override { return currentGear_; }
    bool IsAIControlled() const override { return isAIControlled_; }
    void SetAIControl(bool isAI) override;
    // Flips the drive mode; the next physics step first zeroes all motor torque.
    void ToggleDriveMode() override;
    bool Is4WD() const override { return is4WD; }

    // While the player is inside the tractor always takes the touch input, even under AI.
    void SetPlayerInside(bool inside) { isPlayerInside_ = inside; }
    bool IsPlayerInside() const { return isPlayerInside_; }

    // ---- stunts and stability (run from the physics step) ----
    // Both rear wheels touch the ground.
    bool AreRearWheelsGrounded() const;
    void HandleStuntSystem();
    void UpdateFrontAxleTilt();
    void PreventWheelClipping();

    // ---- cockpit visuals (run from the physics step) ----
    void UpdateSteeringWheel();
    void UpdateSpeedometer();
    void UpdateFuelMeter();
    void UpdateBrakeVisuals();
    void UpdateAllWheelVisuals();
    static void UpdateBrakePart(engine::Transform* part, bool engaged, float minAngle, float maxAngle);

    // ---- run-time state, read-only ----
    float currentRPM() const { return currentRPM_; }
    float fuelPercentage() const { return fuelPercentage_; }
    float currentSteerAngle() const { return currentSteerAngle_; }
    float liftForceTimer() const { return liftForceTimer_; }
    float axleRotationZ() const { return axleRotationZ_; }
    bool isDrifting() const { return isDrifting_; }
    bool aiReverseLock() const { return aiReverseLock_; }
    float aiTargetSteer() const { return aiTargetSteer_; }
    float aiTargetAccel() const { return aiTargetAccel_; }
    float aiTimer() const { return aiTimer_; }
    float inputSteer() const { return inputSteer_; }
    // The wander driver's watch for getting nowhere, and its manoeuvre.
    const StuckRecovery& wanderRecovery() const { return wanderRecovery_; }
    bool inputLeftBrake() const { return inputLeftBrake_; }
    bool inputRightBrake() const { return inputRightBrake_; }
    engine::Vector3 originalCOM() const { return originalCOM_; }
    // Engine off, not AI, player not inside and moving faster than 0.2 m/s: rolls freely.
    bool IsBeingDragged() const;

    static void Reflect(engine::TypeBuilder<AdvancedTractorController>& type);

protected:
    void Start() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    float Dt() const;
    bool HasWheels() const;
    void SetupFriction(engine::WheelCollider& wheel) const;
    void ReduceFriction(engine::WheelCollider& wheel) const;
    void ResetFriction();
    void SamplePlayerInputs();
    void RunWanderDriver(float dt);
    void FreeIfStuck(float dt);
    void DrawWanderTargets();
    void Drive(float dt);
    void ApplySteering(float angle);
    void ApplyDrive(float torque);
    void ApplyBrakes(bool brake, bool leftBrake, bool rightBrake);
    void ZeroMotorTorque();
    void UpdateRPM(float dt);
    void ConsumeFuel(float dt);
    void PushWheelOutOfGround(const engine::WheelCollider& wheel);
    static engine::Vector3 MountPoint(const engine::WheelCollider& wheel);

    engine::Vector3 originalCOM_{0.0f};
    float currentRPM_ = 0.0f;
    bool isDrifting_ = false;
    float fuelPercentage_ = 100.0f;
    float liftForceTimer_ = 0.0f;
    float axleRotationZ_ = 0.0f;
    float aiTimer_ = 0.0f;
    float aiTargetSteer_ = 0.0f;
    float aiTargetAccel_ = 1.0f;
    float currentSteerAngle_ = 0.0f;
    engine::Ref<engine::Rigidbody> rb_;
    bool engineOn_ = true;
    bool isAIControlled_ = false;
    bool isPlayerInside_ = false;
    bool aiReverseLock_ = false;
    StuckRecovery wanderRecovery_;  // frees the wander driver when it gets nowhere
    float inputSteer_ = 0.0f;
    float inputAccel_ = 0.0f;
    bool inputBrake_ = false;
    bool inputReverse_ = false;
    bool inputLeftBrake_ = false;
    bool inputRightBrake_ = false;
    bool driveModeJustToggled_ = false;
    int currentGear_ = 1;
    bool missingPartsReported_ = false;
};

}  // namespace game

// The car's drive controller: in every physics step it turns the driving inputs (the global touch input, or
// the values last set through Move, Steer and Brake under AI) into steer angles, motor torques and brake
// torques on its four wheels, and runs the car's stability and display steps.
//
// Unlike the tractor the car has an engine speed that follows the throttle pedal (not the wheels), a torque
// curve over engine speed, a five-speed automatic gearbox shifted by engine speed alone, per-wheel traction
// control, a throttle-and-steer drift with a yaw kick, a smoothed torque output and a top-speed limiter that
// pulls the body's velocity back toward the limit.
#pragma once

#include "driving/IVehicleController.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/ui/Text.h"

#include <vector>

namespace game {

class AdvancedVehicleController final : public engine::Behaviour, public IVehicleController {
public:
    ENGINE_COMPONENT(AdvancedVehicleController, engine::Behaviour)

    // ---- engine and gearbox ----
    float torquePerRPM = 2500.0f;     // torque at a curve value of 1 and gear ratio 1, N·m
    float idleRPM = 800.0f;           // engine speed with no throttle, rpm
    float maxRPM = 6200.0f;           // engine speed at full throttle, rpm; end of the curve's fall
    float reverseTorqueScale = 0.5f;  // torque factor for a negative throttle
    int currentGear = 1;              // present gear, 1 to maxGear
    int maxGear = 5;
    std::vector<float> gearRatios{3.2f, 2.3f, 1.6f, 1.2f, 1.0f};  // ratio of gear n at index n - 1 (at least one)
    float upshiftRPM = 4800.0f;                                   // rpm above which the gearbox shifts up
    float downshiftRPM = 1600.0f;                                 // rpm below which the gearbox shifts down
    float maxSpeedKPH = 220.0f;                                   // top speed, km/h; also the speedometer's full scale
    float limiterDamping = 0.3f;                                  // limiter pull per unit of relative overspeed
    float brakeTorque = 12000.0f;                                 // fully applied brake, N·m per wheel
    float steerAngle = 30.0f;                                     // largest front-wheel steer angle, degrees
    float steeringSmoothness = 10.0f;  // approach rate of the steer angle toward its target, 1/s
    // ---- drift ----
    bool enableDriftMode = true;
    float driftTorqueMultiplier = 1.5f;    // torque factor while drifting
    float driftFrictionReduction = 0.4f;   // factor on every tyre's stiffness when a drift begins
    float driftSpinTorquePower = 1000.0f;  // strength of the yaw torque while drifting
    // ---- wheels ----
    engine::Ref<engine::WheelCollider> frontLeft;
    engine::Ref<engine::WheelCollider> frontRight;
    engine::Ref<engine::WheelCollider> rearLeft;
    engine::Ref<engine::WheelCollider> rearRight;
    // ---- stability ----
    engine::Ref<engine::Transform> carBody;  // the visible body shell that leans (optional)
    float bodyLean = 3.0f;                   // roll at full steering, degrees
    float bodyPitch = 2.0f;                  // pitch factor per m/s of world-z velocity (× -0.02 degrees)
    // Added to the body's own centre of mass at first frame, metres, body frame.
    engine::Vector3 centerOfMassOffset{0.0f, -2.0f, 0.0f};
    float antiRollForce = 0.0f;         // anti-roll bar stiffness, N per unit of travel difference
    bool is4WD = false;                 // four-wheel drive, else rear-wheel; forced off at first frame
    float baseTorqueMultiplier = 1.4f;  // overall torque factor
    // ---- cab and gauges (all optional) ----
    engine::Ref<engine::Transform> steeringWheel;
    float steeringWheelMaxRotation = 360.0f;  // cab wheel turn at full steering, degrees
    float steeringWheelFixedX = 30.0f;        // cab wheel's fixed local x angle, degrees
    float steeringWheelFixedY = 0.0f;         // cab wheel's fixed local y angle, degrees
    bool enableTCS = true;                    // traction control
    float tcsSlipLimit = 0.3f;                // forward slip above which a wheel's torque is cut to 80 %
    engine::Ref<engine::Transform> speedNeedle;
    float needleMinAngle = -135.0f;  // needle angle term at 0 km/h, degrees
    float needleMaxAngle = 135.0f;   // needle angle term at maxSpeedKPH, degrees
    engine::Ref<engine::Text> speedText;
    engine::Ref<engine::Transform> fuelNeedle;
    engine::Ref<engine::Text> fuelText;
    float fuelPercentage = 100.0f;            // fuel left, 0 to 100; the car stays parked at 0
    float fuelConsumptionRate = 0.02f;        // percent per second at full throttle
    float minFuelAngle = -135.0f;             // degrees
    float maxFuelAngle = 135.0f;              // degrees
    engine::Ref<engine::Text> driveModeText;  // "4WD" / "RWD"
    // Wheel meshes that follow the simulated wheels (set in the scene).
    engine::Ref<engine::Transform> frontLeftMesh;
    engine::Ref<engine::Transform> frontRightMesh;
    engine::Ref<engine::Transform> rearLeftMesh;
    engine::Ref<engine::Transform> rearRightMesh;

    // ---- the vehicle contract ----
    void Move(float accelerationInput) override;
    void Steer(float steerInput) override;
    void Brake(bool isBraking) override;
    void StartEngine() override { engineOn_ = true; }
    void StopEngine() override;
    bool IsEngineRunning() const override { return engineOn_; }
    float GetSpeed() const override;
    float GetCurrentSpeed() const override { return GetSpeed(); }
    float GetRPM() const override { return currentRPM_; }
    float GetEngineRPM() const override { return currentRPM_; }
    float GetIdleRPM() const override { return idleRPM; }
    float GetMaxRPM() const override { return maxRPM; }
    bool IsGrounded() const override;
    bool IsAirborne() const override { return !IsGrounded(); }
    bool IsBraking() const override { return isBraking_; }
    bool IsAccelerating() const override { return accelInput_ > 0.1f; }
    // A throttle below -0.1 (the reverse button gives -1).
    bool IsReversing() const override { return accelInput_ < -0.1f; }
    float GetAccelerationInput() const override { return accelInput_; }
    int GetCurrentGear() const override { return currentGear; }
    bool IsAIControlled() const override { return isAIControlled_; }
    // Sets the flag only: no input or brake changes.
    void SetAIControl(bool isAI) override { isAIControlled_ = isAI; }
    // Flips the mode; the next driven physics step first zeroes all motor torque.
    void ToggleDriveMode() override;
    bool Is4WD() const override { return is4WD; }

    // ---- beyond the contract (scene buttons) ----
    void ToggleAIControl();
    // While false the car stays parked with every brake on; it starts true.
    void SetPlayerInside(bool inside) { isPlayerInside_ = inside; }
    // Throttle 0, brakes on, motor torque 0, the body at rest; it stays so only while later steps brake.
    void StopImmediately();

    // Torque-curve value (0.4 to 1) at an engine speed, rpm.
    float EvaluateTorqueCurve(float rpm) const;

    // ---- run-time state, read-only (for gauges, dumps and tests) ----
    float currentRPM() const { return currentRPM_; }
    float smoothTorque() const { return smoothTorque_; }
    float currentSteerAngle() const { return currentSteerAngle_; }
    float steerInput() const { return steerInput_; }
    bool isDrifting() const { return isDrifting_; }
    bool isPlayerInside() const { return isPlayerInside_; }

    static void Reflect(engine::TypeBuilder<AdvancedVehicleController>& type);

protected:
    void Start() override;
    // A switched-off controller leaves no drive torque behind on its wheels (it may be switched off mid-drive,
    // when the player gets into another vehicle).
    void OnDisable() override;
    void FixedUpdate() override;
    void Update() override;

private:
    float Dt() const;
    bool HasParts() const;
    bool IsParked() const { return !engineOn_ || fuelPercentage <= 0.0f || !isPlayerInside_; }
    void SampleInputs();
    void HandleSteering(float dt);
    void HandleGears();
    void ApplyDrive(float dt);
    void ApplyTorque(engine::WheelCollider& wheel, float torque) const;
    void ApplyBraking(bool forceBrake);
    void LimitTopSpeed(float dt);
    void ResetTorque();
    void SetupFriction(engine::WheelCollider& wheel) const;
    void ModifyFriction(float factor);
    void ResetFriction();
    // ---- stability and gauges ----
    void UpdateVisuals();
    void UpdateSteeringWheel(float dt);
    void SimulateWheelRotation(float dt);
    void SimulateBodyLean(float dt);
    void ApplyAntiRoll();
    void AntiRoll(engine::WheelCollider& left, engine::WheelCollider& right);
    void UpdateSpeedometer();
    void UpdateFuel(float dt);
    void UpdateDriveModeLabel();

    engine::Ref<engine::Rigidbody> rb_;
    bool isDrifting_ = false;
    float steerInput_ = 0.0f;
    float accelInput_ = 0.0f;
    float smoothTorque_ = 0.0f;
    float torqueVelocity_ = 0.0f;
    float currentSteerAngle_ = 0.0f;
    float currentRPM_ = 0.0f;
    bool isAIControlled_ = false;
    float aiMoveInput_ = 0.0f;
    float aiSteerInput_ = 0.0f;
    bool aiBrakeInput_ = false;
    bool isBraking_ = false;
    bool engineOn_ = true;
    bool driveModeJustToggled_ = false;
    bool isPlayerInside_ = true;
    bool missingPartsReported_ = false;
};

}  // namespace game

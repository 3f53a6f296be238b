// What every drive controller (tractor, car, truck) does the same way: the driver input the vehicle's drivers
// write, the contract's AI calls, speed and ground contact from the body and the wheels, the switched-off
// controller that leaves no drive torque behind, and the once-only report of missing parts. Each vehicle adds
// only its own drivetrain and runs it in its own physics-step order.
#pragma once

#include "driving/DriverInput.h"
#include "driving/IVehicleController.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

#include <string_view>

namespace game {

class VehicleDrive : public engine::Behaviour, public IVehicleController {
public:
    // ---- the contract's parts that are alike for every vehicle ----
    // Move, Steer and Brake are an outside driver's: each marks the vehicle AI-controlled and writes its part of
    // the driver input, clamped to [-1, 1]; the controller takes it up in its next physics step.
    void Move(float accelerationInput) override;
    void Steer(float steerInput) override;
    void Brake(bool isBraking) override;
    // Magnitude of the body's velocity, km/h; 0 without a body.
    float GetSpeed() const override;
    float GetCurrentSpeed() const override { return GetSpeed(); }
    float GetEngineRPM() const override { return GetRPM(); }
    // At least one wheel touches the ground (a missing wheel touches nothing).
    bool IsGrounded() const override;
    bool IsAirborne() const override { return !IsGrounded(); }
    // Throttle applied in the last physics step above 0.1.
    bool IsAccelerating() const override { return GetAccelerationInput() > 0.1f; }
    bool IsAIControlled() const override { return isAIControlled_; }
    // Hands the vehicle to its AI driver or back to the player; a call with the flag it already has does
    // nothing. An AI driver handing back lets go of the controls (the driver input is released), so a vehicle
    // no player sits in does not drive on with what the AI last asked for.
    void SetAIControl(bool isAI) override;

    // The contract's driver calls (Move, Steer, Brake, SetAIControl) as methods the scene can bind, for the
    // drive controller T.
    template <typename T>
    static void ReflectDriverCalls(engine::TypeBuilder<T>& type) {
        type.Method("Move", static_cast<void (T::*)(float)>(&T::Move))
            .Method("Steer", static_cast<void (T::*)(float)>(&T::Steer))
            .Method("Brake", static_cast<void (T::*)(bool)>(&T::Brake))
            .Method("SetAIControl", static_cast<void (T::*)(bool)>(&T::SetAIControl));
    }

    // The wheel meshes follow the simulated wheels' world poses (a missing wheel or mesh is skipped).
    void UpdateWheelVisuals();

    DriverInput& driverInput() override { return driverInput_; }
    const DriverInput& driverInput() const { return driverInput_; }
    bool TakesPlayerInput() const override { return !isAIControlled_; }

protected:
    // The vehicle's wheels, for the ground test and for clearing drive torque: `WheelCount` of them, each
    // possibly missing (null).
    virtual int WheelCount() const = 0;
    virtual engine::WheelCollider* WheelAt(int index) const = 0;
    // The visible wheel of wheel `index`, or null.
    virtual engine::Transform* WheelMeshAt(int index) const = 0;
    // Called once the AI flag changed, after the driver input was handled.
    virtual void OnDriverChanged() {}

    void Start() override;
    // A switched-off controller leaves no drive torque behind on its wheels: it may be switched off mid-drive
    // (the player getting into another vehicle) before another physics step would clear them.
    void OnDisable() override { ZeroMotorTorque(); }

    void ZeroMotorTorque();
    // After a drive-mode switch the next driven step first zeroes every motor torque, before the new split
    // applies (ToggleDriveMode marks it; the drive step calls ZeroTorqueAfterDriveModeSwitch).
    void MarkDriveModeSwitched() { driveModeJustToggled_ = true; }
    void ZeroTorqueAfterDriveModeSwitch();
    // Steering alike for every vehicle: the steer angle eases toward steerInput × lockAngle at `rate` per second
    // (a += (b − a) × clamp01(rate × dt)) and is set on the two front wheels (the first two), degrees.
    void SteerFrontWheels(float& currentAngle, float steerInput, float lockAngle, float rate, float dt);
    // Sets `angle` on the two front wheels, degrees.
    void SetFrontSteerAngle(float angle);
    // A four-wheeled vehicle's brakes: `main` (N·m) on every wheel; each independent brake held puts `torque` on
    // its rear wheel, taking the larger of it and the main brake, never the sum. Wheels in the order
    // front-left, front-right, rear-left, rear-right; a missing one is skipped.
    void ApplyFourWheelBrakes(float main, bool leftHeld, bool rightHeld, float torque);
    // Fuel left after `dt` seconds at `throttle` (its size counts, reverse burns too): `percent` less
    // |throttle| × `percentPerSecond` × dt, within 0 to 100.
    static float BurnFuel(float percent, float throttle, float percentPerSecond, float dt);
    // Physics-step length, seconds.
    float Dt() const;
    // True when `present`; otherwise writes "⚠ <path>: <needs>" once and returns false, for a controller that
    // cannot drive without the named parts.
    bool PartsPresent(bool present, std::string_view needs);

    engine::Ref<engine::Rigidbody> rb_;
    bool isAIControlled_ = false;

private:
    DriverInput driverInput_;
    bool driveModeJustToggled_ = false;
    bool missingPartsReported_ = false;
};

}  // namespace game

// The one contract every drivable vehicle's drive controller offers (tractor, car, truck). Everything that
// starts, stops, hands over or observes a vehicle talks to it through this, so one code path serves them all.
#pragma once

namespace game {

// Speeds are km/h (body speed in m/s × 3.6; 0 without a rigid body); inputs in [-1, 1]; engine speed in rpm;
// vehicles without a gearbox report gear 1. The operations are declared in their fixed slot order.
class IVehicleController {
public:
    virtual ~IVehicleController() = default;

    // 1. Throttle demand in [-1, 1] from an outside driver; marks the vehicle AI-controlled.
    virtual void Move(float accelerationInput) = 0;
    // 2. Steering demand in [-1, 1] (negative left); marks the vehicle AI-controlled.
    virtual void Steer(float steerInput) = 0;
    // 3. Main brake demand; marks the vehicle AI-controlled.
    virtual void Brake(bool isBraking) = 0;
    // 4. Makes the vehicle drivable.
    virtual void StartEngine() = 0;
    // 5. Leaves the vehicle without throttle.
    virtual void StopEngine() = 0;
    // 6.
    virtual bool IsEngineRunning() const = 0;
    // 7. Body speed, km/h.
    virtual float GetSpeed() const = 0;
    // 8. Same as GetSpeed, km/h.
    virtual float GetCurrentSpeed() const = 0;
    // 9. Present engine speed, rpm.
    virtual float GetRPM() const = 0;
    // 10. Same as GetRPM, rpm.
    virtual float GetEngineRPM() const = 0;
    // 11. Idle engine speed, rpm.
    virtual float GetIdleRPM() const = 0;
    // 12. Top engine speed, rpm.
    virtual float GetMaxRPM() const = 0;
    // 13. At least one wheel touches the ground.
    virtual bool IsGrounded() const = 0;
    // 14. No wheel touches the ground.
    virtual bool IsAirborne() const = 0;
    // 15. The main brake is applied.
    virtual bool IsBraking() const = 0;
    // 16. Throttle above 0.1.
    virtual bool IsAccelerating() const = 0;
    // 17. Reverse demand (what that means differs per vehicle).
    virtual bool IsReversing() const = 0;
    // 18. Throttle demand in [-1, 1].
    virtual float GetAccelerationInput() const = 0;
    // 19. Gear, 1 without a gearbox.
    virtual int GetCurrentGear() const = 0;
    // 20.
    virtual bool IsAIControlled() const = 0;
    // 21. Hands the vehicle to its AI driver or back to the player.
    virtual void SetAIControl(bool isAI) = 0;
    // 22. Flips between four-wheel and rear-wheel drive.
    virtual void ToggleDriveMode() = 0;
    // 23. Four-wheel drive engaged.
    virtual bool Is4WD() const = 0;
};

}  // namespace game

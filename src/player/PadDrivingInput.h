// Driving from a gamepad with its analog values: the left stick steers and the right trigger opens the throttle
// by how far they are pushed (past a dead zone, then linear); the left trigger brakes while the vehicle rolls
// forward and reverses once it has stopped. Everything is written into the global driving input, so each
// vehicle's controller smooths it exactly as it smooths the on-screen buttons. It writes only while the pad is
// in use and gives each value back (0 / off) once when the pad lets go, so the buttons and keys keep working.
#pragma once

#include "platform/core/Component.h"

namespace engine {
class Input;
}

namespace game {

class PadDrivingInput final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(PadDrivingInput, engine::Behaviour)

    float stickDeadZone = 0.15f;   // share of the steering stick's travel that reads as straight ahead
    float triggerDeadZone = 0.1f;  // share of a trigger's travel that reads as released
    // Steering demand per unit of stick past the dead zone (the settings' steering sensitivity), clamped to ±1.
    float steeringSensitivity = 1.0f;
    // Forward speed (m/s) above which the left trigger brakes rather than reverses.
    float brakeAboveSpeed = 0.5f;

    static void Reflect(engine::TypeBuilder<PadDrivingInput>& type);

protected:
    // After the steering wheel's self-centring in the same frame step, so that a pushed stick is what the
    // next physics step reads.
    void Update() override;
    void OnDisable() override;

private:
    enum class LeftTrigger { Released, Braking, Reversing };
    void Steer(float stick);
    void Throttle(float trigger);
    void BrakeOrReverse(float trigger);
    float ForwardSpeed() const;

    bool steering_ = false;
    bool throttling_ = false;
    LeftTrigger leftTrigger_ = LeftTrigger::Released;
};

}  // namespace game

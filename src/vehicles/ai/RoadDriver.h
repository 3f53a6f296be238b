// The car's and the truck's AI driver: while its vehicle is handed to AI (and nobody sits in it) it drives the
// village's road loop through the vehicle contract's Move, Steer and Brake. It keeps to its lane, takes each
// bend at a speed its tyres hold, follows the vehicle ahead, slows and stops for the player walking or driving
// in its way, and goes on when the way is clear. A vehicle handed over off the road first makes for the lane.
//
// Steering is pure pursuit of a point on the lane a speed-dependent distance ahead; speed is the lowest of the
// cruise speed, what the bends ahead allow braking at `brakeDeceleration`, and what the gap to whatever stands
// in the lane allows. A vehicle that gets nowhere with throttle applied frees itself (StuckRecovery).
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Types.h"
#include "vehicles/ai/StuckRecovery.h"

#include <vector>

namespace engine {
class CharacterController;
class Rigidbody;
}  // namespace engine

namespace game {

class IVehicleController;
class RoadRoute;
class UniversalVehicleEnterExit;

class RoadDriver final : public engine::Behaviour {
public:
    ENGINE_COMPONENT(RoadDriver, engine::Behaviour)
    static void Reflect(engine::TypeBuilder<RoadDriver>& type);

    engine::Ref<RoadRoute> route;     // the road to drive; without one, the first route of the scene
    float cruiseSpeed = 60.0f;        // on the straights, km/h
    float joinSpeed = 20.0f;          // while making for the lane from off the road, km/h
    float cornerAcceleration = 3.0f;  // sideways acceleration a bend may ask of the tyres, m/s²
    float brakeDeceleration = 3.0f;   // planned slowing for bends and what stands ahead, m/s²
    float steerAngle = 30.0f;         // the vehicle's front-wheel angle at full steering, degrees
    float wheelbase = 2.65f;          // front axle to the middle of the driven axles, metres
    float halfLength = 2.1f;          // centre to front bumper, metres
    float halfWidth = 0.9f;           // metres
    float stopGap = 2.0f;             // bumper gap to stop at behind what stands in the lane, metres
    float followTime = 0.8f;          // time gap kept to the vehicle ahead, s
    float lookRange = 60.0f;          // how far ahead the lane is watched, metres

    // ---- run-time state, read-only (tests, dumps) ----
    bool isDriving() const { return driving_; }
    // Travel direction along the route's points: +1 in their order, -1 against it.
    int direction() const { return direction_; }
    float station() const { return station_; }
    // Speed the driver aims for in this step, m/s.
    float targetSpeed() const { return targetSpeed_; }
    const StuckRecovery& recovery() const { return recovery_; }

protected:
    void Start() override;
    void FixedUpdate() override;
    void OnDisable() override;

private:
    struct RoadUser {
        engine::Ref<engine::Rigidbody> body;
        engine::Ref<engine::CharacterController> walker;
        float reach = 1.0f;  // centre to its farthest side, metres
    };
    bool ShouldDrive() const;
    void Engage();
    void Drive(float dt);
    float SteerTo(engine::Vector2 target) const;
    float BendSpeed(float speed) const;
    float ClearanceSpeed(float speed) const;
    void Control(float target, float speed, float dt);
    void RefreshRoadUsers();
    engine::Vector2 LanePoint(float station) const;

    engine::Ref<IVehicleController> controller_;
    engine::Ref<UniversalVehicleEnterExit> entry_;
    engine::Ref<engine::Rigidbody> body_;
    StuckRecovery recovery_;
    std::vector<RoadUser> users_;
    std::vector<RoadUser> previousUsers_;
    std::vector<engine::Rigidbody*> foundBodies_;
    std::vector<engine::CharacterController*> foundWalkers_;
    float usersAge_ = 1e9f;  // s since the road users were gathered
    bool driving_ = false;
    int direction_ = 1;
    float station_ = 0.0f;
    float targetSpeed_ = 0.0f;
    float brakeDuty_ = 0.0f;  // accumulated share of steps with the brake on while slowing gently
    bool warned_ = false;
};

}  // namespace game

// Frees an AI driver's vehicle that has stopped getting anywhere (nose in a fence, wheels against a shed): once
// it has made no progress for a while with throttle applied, it backs off with the wheels turned, then drives
// on turned away from what blocked it, toward the side a pair of feelers finds more open. Drivers (the
// wander tractor, the field tractor, the road driver) keep their own rules and hand their inputs over to this
// only while a manoeuvre runs.
#pragma once

#include "platform/math/Types.h"

namespace engine {
class PhysicsWorld;
class Rigidbody;
}  // namespace engine

namespace game {

class StuckRecovery {
public:
    enum class Phase { Driving, BackingOff, TurningAway };

    float stuckSeconds = 2.0f;      // no progress for this long with throttle applied counts as stuck, s
    float progressDistance = 2.0f;  // moving this far from where it stood is progress (rocking is not), metres
    float backOffSeconds = 4.0f;    // longest reversing, s
    float backOffDistance = 4.5f;   // reversing ends once this far from where it got stuck, metres
    float turnAngle = 80.0f;        // driving on with full lock away from the block until turned this far, degrees
    float turnSeconds = 4.0f;       // ...or for at most this long, s
    // With a length, a feeler along the heading turns the vehicle away from a movable body (a trailer, another
    // vehicle) within this many metres before it starts pushing it along; 0: only being stuck counts.
    float feelAhead = 0.0f;

    // One physics step of `dt` seconds. `throttleApplied`: the driver asks to move. Returns true while a
    // manoeuvre runs; the driver then uses throttle() and steer() in place of its own inputs. `physics` may be
    // null (no feelers: the vehicle turns right).
    // A vehicle hung up with half its wheels off the ground (its nose on a fence rail) gets nowhere whatever it does:
    // after a while it is shoved back off what holds it, the one push this helper gives the body itself.
    bool Step(engine::Rigidbody& body, engine::PhysicsWorld* physics, bool throttleApplied, float dt);
    // Forgets the watch and any manoeuvre (the driver was switched off or handed over).
    void Reset();

    Phase phase() const { return phase_; }
    bool isRecovering() const { return phase_ != Phase::Driving; }
    // Throttle of the manoeuvre: -1 while backing off, forward while turning away.
    float throttle() const;
    // Steering of the manoeuvre in [-1, 1] (positive right).
    float steer() const;
    // Manoeuvres begun so far (for tests and dumps).
    int recoveries() const { return recoveries_; }

private:
    void Begin(const engine::Rigidbody& body, engine::PhysicsWorld* physics);
    float OpenSide(const engine::Rigidbody& body, engine::PhysicsWorld* physics) const;
    static float Yaw(const engine::Rigidbody& body);
    bool BodyAhead(const engine::Rigidbody& body, engine::PhysicsWorld* physics) const;
    void FreeIfBeached(engine::Rigidbody& body, float speed, float dt);

    Phase phase_ = Phase::Driving;
    engine::Vector3 anchor_{0.0f};  // where progress is measured from
    bool hasAnchor_ = false;
    float stillFor_ = 0.0f;    // s without progress while throttle was applied
    float phaseTime_ = 0.0f;   // s in the present manoeuvre phase
    float beachedFor_ = 0.0f;  // s at rest with no wheel on the ground
    float slowFor_ = 0.0f;     // s the vehicle has crawled in the present phase
    float turnGoal_ = 80.0f;   // degrees to turn in this manoeuvre
    float startYaw_ = 0.0f;    // heading when the manoeuvre began, degrees
    engine::Vector3 stuckAt_{0.0f};
    float side_ = 1.0f;       // +1: turn the nose right, -1: left
    float sinceLast_ = 1e9f;  // s since the last manoeuvre began
    int recoveries_ = 0;
};

}  // namespace game

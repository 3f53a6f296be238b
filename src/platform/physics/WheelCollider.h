// A wheel of a vehicle body: suspension by a ray, tyre forces from two friction curves, an integrated spin.
// Our own model (see docs/physics.md); the physics world runs every wheel before Bullet integrates the body.
#pragma once

#include "platform/physics/Collider.h"
#include "platform/physics/WheelFrictionCurve.h"

class btTransform;

namespace engine {

class Rigidbody;

// The ground contact of a wheel in the last physics step. Directions are unit vectors, world space.
struct WheelHit {
    Collider* collider = nullptr;  // what the tyre stands on; do not keep past the call
    Vector3 point{0.0f};           // where the tyre touches, world space
    Vector3 normal{0.0f};          // ground normal at the point
    Vector3 forwardDir{0.0f};      // rolling direction of the tyre in the ground plane
    Vector3 sidewaysDir{0.0f};     // the tyre's right in the ground plane
    float force = 0.0f;            // suspension force (the tyre's load), newtons
    float forwardSlip = 0.0f;      // slip ratio; positive when the tyre turns faster than the ground passes
    float sidewaysSlip = 0.0f;     // lateral over rolling speed; positive when the contact slides to the right
};

// The wheel's object marks the top of the suspension travel: the wheel centre sits there fully compressed and
// `suspensionDistance` further along the object's down axis fully extended. The wheel needs a Rigidbody on
// its object or a parent. Inputs (torques, steer) are read every physics step and held until changed.
class WheelCollider final : public Collider {
public:
    ENGINE_COMPONENT(WheelCollider, Collider)

    Vector3 center{0.0f};             // mount point in the object's local frame, metres
    float mass = 20.0f;               // kg; the spin inertia is ½·mass·radius²
    float radius = 0.5f;              // m
    float suspensionDistance = 0.3f;  // travel of the suspension, m
    // targetPosition: the rest point of the travel, 0 fully extended .. 1 fully compressed.
    JointSpring suspensionSpring{35000.0f, 4500.0f, 0.5f};
    // Where suspension and tyre forces act: metres up the suspension from the base of the resting wheel.
    float forceAppPointDistance = 0.0f;
    float wheelDampingRate = 0.25f;  // spin damping, N·m·s/rad
    // Rolling resistance coefficient (dimensionless): a torque of coefficient × load × radius opposes the spin of
    // a grounded wheel, like a light brake, so a coasting vehicle slows by about coefficient × g and stops.
    float rollingResistance = 0.015f;
    WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    // Drive torque, N·m, positive rolls the wheel forward. Non-zero keeps the body awake.
    float motorTorque = 0.0f;
    // Brake torque, N·m (>= 0): slows the spin, never reverses it.
    float brakeTorque = 0.0f;
    // Degrees about the suspension axis; positive turns the wheel to the right.
    float steerAngle = 0.0f;

    bool isGrounded() const { return isGrounded_; }
    // The contact of the last step; false (and `hit` untouched) when the wheel is in the air.
    bool GetGroundHit(WheelHit& hit) const;
    // Spin, revolutions per minute, positive rolling forward.
    float rpm() const;
    // Share of the body's weight this wheel carries at rest, kg (from the wheel layout and centre of mass).
    float sprungMass() const { return sprungMass_; }
    // Suspension compression, metres: 0 fully extended, suspensionDistance fully compressed.
    float compression() const { return compression_; }
    // Wheel centre at its present compression, and its rotation with steer and spin, world space.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;

    static void Reflect(TypeBuilder<WheelCollider>& type);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale, Vector3& offset) override;
    bool HasShape() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    // One physics step of this wheel, in two passes over all wheels of a body: the suspension first (so the
    // tyres know how many wheels share the body), then the tyre and the spin.
    bool Suspension(const btTransform& bodyObject);
    void Tyre(float dt, int groundedWheels, const Vector3& externalAcceleration);
    void SpinInAir(float dt);
    float EffectiveMass(const Vector3& point, const Vector3& direction) const;
    static void ComputeSprungMasses(Rigidbody& body);

    Rigidbody* wheelBody_ = nullptr;  // set while registered with a body
    float sprungMass_ = 0.0f;
    std::uint64_t sprungVersion_ = 0;
    float angularVelocity_ = 0.0f;  // rad/s, positive rolling forward
    float spinAngle_ = 0.0f;        // radians
    float compression_ = 0.0f;
    bool isGrounded_ = false;
    WheelHit hit_;
    std::uint32_t hitColliderId_ = 0;
    float lastBrake_ = 0.0f;
    float lastSteer_ = 0.0f;
    // Mount in the body's object frame, refreshed when the wheel's transform changes.
    RigidPose mountInBody_;
    std::uint64_t mountVersion_ = ~0ull;
    // Per-step scratch of the suspension pass.
    Vector3 mountWorld_{0.0f};
    Vector3 down_{0.0f, -1.0f, 0.0f};
    Quaternion wheelRotation_{1.0f, 0.0f, 0.0f, 0.0f};  // mount rotation with steer, world space
    Vector3 applyPoint_{0.0f};
    float load_ = 0.0f;
    Rigidbody* groundBody_ = nullptr;
};

}  // namespace engine

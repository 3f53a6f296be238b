// A rigid body on a scene object: Bullet's body with a compound of the solid colliders below it, our drag rule,
// a movable centre of mass, frozen axes, force modes, moves and the interpolated shown pose.
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/PhysicsTypes.h"

#include <memory>
#include <vector>

class btCompoundShape;
class btDiscreteDynamicsWorld;
class btRigidBody;
class btTransform;

namespace engine {

class Collider;
class ConfigurableJoint;
class PhysicsWorld;
class WheelCollider;

// Poses here are of the body's object (where its transform sits), not of the centre of mass. Velocities are
// of the centre of mass, world space. Settings written as fields are read by the world every step.
class Rigidbody final : public Component {
public:
    ENGINE_COMPONENT(Rigidbody, Component)

    // Heaviest body the solver handles, kg (a laden lorry is 4e4): far heavier ones make its inertia overflow.
    static constexpr float kMaxMass = 1e7f;
    // Lightest mass used for a body whose mass is set to 0 or below, kg.
    static constexpr float kMinMass = 1e-6f;

    Rigidbody();
    ~Rigidbody() override;

    float mass = 1.0f;  // kg, above 0 and at most kMaxMass (outside that: one warning, and the nearest usable mass)
    // Linear drag, 1/s: each step v ← v / (1 + drag·dt). Angular drag likewise on the angular velocity.
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    // Moved only by MovePosition/MoveRotation and pose sets; pushes dynamic bodies, is not pushed.
    bool isKinematic = false;
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;
    // Bit set of RigidbodyConstraints (world axes).
    std::uint32_t constraints = kFreezeNone;
    // Mass-normalised kinetic energy (m²/s²) below which the body may fall asleep after a while.
    float sleepThreshold = 0.005f;
    // Largest angular speed, rad/s.
    float maxAngularVelocity = 50.0f;
    // Mass properties a scene can pin, so that colliders added to match what is drawn (a cab, wheel arches) do
    // not change how the body handles. While automatic they follow the solid colliders. Changed at run time,
    // they take effect from the next physics step.
    bool automaticCenterOfMass = true;
    // Scene field "centerOfMass": used while automaticCenterOfMass is false; object frame, metres. A centre set
    // with SetCenterOfMass wins over it until ResetCenterOfMass.
    Vector3 sceneCenterOfMass{0.0f};
    bool automaticInertiaTensor = true;
    // Scene field "inertiaTensor": used while automaticInertiaTensor is false; principal moments about the
    // centre of mass along the object's axes, kg·m² (each at least kMinInertia). Kept as given when the mass
    // changes.
    Vector3 sceneInertiaTensor{1.0f};
    static constexpr float kMinInertia = 1e-6f;

    // Centre of mass in the object's local frame, metres. Until set, the scene's pinned centre or else the
    // volume-weighted centre of the solid colliders. Setting it keeps the object where it is and shifts the
    // shapes around the new centre.
    // Valid as soon as the object is active: reading it builds what the world has not built yet.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(const Vector3& localPoint);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;

    // Pose of the object in the physics world (at the last step, or as last set), world space.
    Vector3 position() const;
    Quaternion rotation() const;
    // Teleports the body and its object (no sweep; velocities kept).
    void SetPosition(const Vector3& position);
    void SetRotation(const Quaternion& rotation);
    // Moves to the pose in the next physics step: a kinematic body with the velocity that takes it there (it
    // pushes what it meets), a dynamic one by a teleport at the start of the step.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    // Centre-of-mass velocity, world space, m/s.
    Vector3 velocity() const;
    void SetVelocity(const Vector3& velocity);
    // World space, rad/s.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& angularVelocity);
    // Velocity of a world point moving with the body, m/s.
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;
    Vector3 GetRelativePointVelocity(const Vector3& localPoint) const;

    // Through the centre of mass, world space; see ForceMode for units. Wakes the body.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    // At a world point: also turns the body.
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);
    // About the centre of mass, world space.
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // In the object's local frame.
    void AddRelativeForce(const Vector3& localForce, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& localTorque, ForceMode mode = ForceMode::Force);

    void WakeUp();
    void Sleep();
    bool IsSleeping() const;

    // Principal moments of inertia, kg·m², in the body's frame.
    Vector3 inertiaTensor() const;
    // Colliders forming the compound (solid) or following the body (triggers), as the world last built them.
    const std::vector<Collider*>& colliders() const { return colliders_; }
    const std::vector<WheelCollider*>& wheels() const { return wheels_; }

    // What one joint did to this body in the last physics step (read after the step; the body has moved on
    // since): the world point where the joint holds it and the force it applied there, world space, newtons.
    struct JointLoad {
        Vector3 point{0.0f};
        Vector3 force{0.0f};
    };
    // Joints acting on this body, its own and those that name it as their connected body.
    std::size_t jointCount() const { return joints_.size(); }
    JointLoad jointLoad(std::size_t index) const;

    static void Reflect(TypeBuilder<Rigidbody>& type);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class WheelCollider;
    friend class ConfigurableJoint;
    friend class Collider;

    btTransform ObjectTransform() const;
    void SetObjectTransform(const btTransform& objectTransform);
    void Rebuild(btDiscreteDynamicsWorld& bulletWorld);
    // Takes the body out of Bullet's world and back in (after a change of kind).
    void Readd(btDiscreteDynamicsWorld& bulletWorld);
    void ApplyMassProperties();
    void ApplySettings();
    // Builds the body's shape and mass properties now when the world has not yet (they are otherwise built at
    // the next physics step), so that they can be read at any time after activation.
    void EnsureBuilt() const;
    void PreStep(float dt);
    void PostStep();
    // Takes up a write of the object's Transform made since the world last wrote it: the body is teleported
    // there and its interpolation restarts. False when nothing was written.
    bool TakeTransformWrite();
    // The pose shown between steps: interpolated at `alpha` (0 = previous step, 1 = last step) when asked.
    void WriteShownPose(float alpha);
    void ApplyTorqueMode(const Vector3& torque, ForceMode mode);
    bool IsDynamic() const { return body_ && !isKinematic; }

    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btRigidBody> body_;
    std::vector<Collider*> colliders_;  // solids by compound child index first, triggers after
    // The layers every solid collider of colliders_ excludes (PhysicsWorld::ExcludedLayersOf), worked out once
    // per change of the list: pair filtering asks for it many times a step.
    mutable std::uint32_t excludedLayers_ = 0;
    mutable bool excludedLayersKnown_ = false;
    std::vector<WheelCollider*> wheels_;
    std::vector<ConfigurableJoint*> joints_;
    Vector3 centerOfMass_{0.0f};
    Vector3 comInBody_{0.0f};  // the centre of mass Bullet's body is built around (object frame)
    bool customCenterOfMass_ = false;
    bool shapeDirty_ = true;
    bool inBulletWorld_ = false;
    std::size_t worldIndex_ = 0;

    // Settings last given to Bullet, to notice field changes.
    float appliedMass_ = -1.0f;
    bool appliedKinematic_ = false;
    bool appliedGravity_ = true;
    std::uint32_t appliedConstraints_ = 0xffffffffu;
    float appliedSleepThreshold_ = -1.0f;
    bool appliedAutomaticCenterOfMass_ = true;
    Vector3 appliedSceneCenterOfMass_{0.0f};
    bool appliedAutomaticInertia_ = true;
    Vector3 appliedSceneInertia_{1.0f};
    CollisionDetectionMode appliedCcd_ = CollisionDetectionMode::Discrete;
    // Bumped whenever mass, centre of mass or the wheel set change: wheels recompute their sprung masses.
    std::uint64_t massVersion_ = 1;
    // `mass` brought into kMinMass..kMaxMass; warns once per body when it had to be.
    float UsableMass() const;
    mutable bool massWarned_ = false;

    // Step bookkeeping.
    bool hasMoveTarget_ = false;
    bool hasRotateTarget_ = false;
    Vector3 moveTarget_{0.0f};
    Quaternion rotateTarget_{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 velocityBeforeStep_{0.0f};
    Vector3 angularVelocityBeforeStep_{0.0f};
    Vector3 comBeforeStep_{0.0f};
    Vector3 previousPosition_{0.0f};
    Quaternion previousRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    // The pose last written into the transform, to tell our writes from outside teleports.
    Vector3 writtenPosition_{0.0f};
    Quaternion writtenRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine

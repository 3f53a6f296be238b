// A configurable joint between the rigid body on its object and a connected body (or the world): per-axis
// linear and angular motion, limits, angular position drives and breaking, on btGeneric6DofSpring2Constraint.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"

#include <limits>
#include <memory>

class btGeneric6DofSpring2Constraint;
struct btJointFeedback;

namespace engine {

class PhysicsWorld;

enum class ConfigurableJointMotion { Locked, Limited, Free };

// An angular position drive: torque = spring × angle error − damper × relative angular speed, at most
// maximumForce (N·m). Spring in N·m/rad, damper in N·m·s/rad.
struct JointDrive {
    float positionSpring = 0.0f;
    float positionDamper = 0.0f;
    float maximumForce = std::numeric_limits<float>::max();

    static void Reflect(TypeBuilder<JointDrive>& type) {
        type.Field("positionSpring", &JointDrive::positionSpring)
            .Field("positionDamper", &JointDrive::positionDamper)
            .Field("maximumForce", &JointDrive::maximumForce);
    }
};

template <>
struct EnumNames<ConfigurableJointMotion> {
    static constexpr const char* names[] = {"Locked", "Limited", "Free"};
};

// The order in which the joint's three angles are taken, first to last. The first angle turns about the
// connected body's own axis, the last about this body's own axis, the middle one about the axis square to both;
// the middle angle cannot pass ±90°.
enum class JointRotationOrder { XYZ, XZY, YXZ, YZX, ZXY, ZYX };

template <>
struct EnumNames<JointRotationOrder> {
    static constexpr const char* names[] = {"XYZ", "XZY", "YXZ", "YZX", "ZXY", "ZYX"};
};

// The joint frame is the body object's local frame placed at `anchor`: angular X is pitch (about x), angular Y
// is yaw (about y), angular Z is roll (about z). The middle angle of `rotationOrder` is held within ±90°, so both
// orders offered for vehicles keep roll in the middle and yaw (a hitch's turning) at its full range:
// - XZY (the default): pitch about the connected body's lateral axis, yaw about this body's vertical. A bar
//   between two vehicles (the tow rod) rests in it: its free spin about its own length stays still.
// - YZX: yaw about the connected body's vertical, pitch about this body's own lateral axis, as on a drawbar's
//   universal joint. A trailer swung beyond 90° behind its tractor still pitches about its own axle and keeps
//   its roll held (in XZY the held roll would become its pitch there).
// Settings are read when the joint enters the world (the step after it is enabled); change them later with
// Rebuild(). Breaking destroys the component.
class ConfigurableJoint final : public Component {
public:
    ENGINE_COMPONENT(ConfigurableJoint, Component)

    ConfigurableJoint();
    ~ConfigurableJoint() override;

    // The other body; empty joins the body to the world. If the connected body is destroyed the joint acts no more.
    Ref<Rigidbody> connectedBody;
    Vector3 anchor{0.0f};           // in this object's local frame, metres
    Vector3 connectedAnchor{0.0f};  // in the connected body's local frame (world space without one), metres
    // Computes connectedAnchor from where the anchor stands when the joint enters the world.
    bool autoConfigureConnectedAnchor = true;
    ConfigurableJointMotion xMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion yMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion zMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Free;
    JointRotationOrder rotationOrder = JointRotationOrder::XZY;
    float linearLimit = 0.0f;         // metres either way on each Limited linear axis
    float lowAngularXLimit = -45.0f;  // degrees
    float highAngularXLimit = 45.0f;  // degrees
    float angularYLimit = 45.0f;      // degrees either way
    float angularZLimit = 45.0f;      // degrees either way (at most 90)
    JointDrive angularXDrive;         // about x
    JointDrive angularYZDrive;        // about y and z
    // Orientation the drives pull toward: of this body relative to the connected body, as it was when the
    // joint entered the world, then turned by this rotation (in the joint frame).
    Quaternion targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float breakForce = std::numeric_limits<float>::infinity();   // newtons
    float breakTorque = std::numeric_limits<float>::infinity();  // N·m
    bool enableCollision = false;                                // let the two bodies collide with each other
    // Solver iterations for this joint: a light body pulling a heavy one needs more than the world's default.
    int solverIterations = 30;

    // Applies changed settings: the joint leaves the world and comes back at the next step.
    void Rebuild();
    // The constraint force and torque on this body in the last step, world space (N, N·m).
    Vector3 currentForce() const;
    Vector3 currentTorque() const;
    bool isActive() const { return constraint_ != nullptr; }

    // Internal to the physics layer: what the joint did to `body` (this body or the connected one) in the last
    // step, as Rigidbody::jointLoad reports it.
    Rigidbody::JointLoad LoadOn(const Rigidbody& body) const;

    // Internal to the physics layer: drops the built constraint so that the next step builds it afresh (its
    // bodies were rebuilt or left the world).
    void MarkForRebuild();

    static void Reflect(TypeBuilder<ConfigurableJoint>& type);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    bool Build(float dt);
    void Teardown();
    void ApplyDrives(float dt);
    bool CheckBreak();

    PhysicsWorld* world_ = nullptr;
    Rigidbody* body_ = nullptr;
    Rigidbody* builtConnected_ = nullptr;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint_;
    std::unique_ptr<btJointFeedback> feedback_;
    std::size_t worldIndex_ = 0;
    bool dirty_ = true;
    bool broken_ = false;
};

}  // namespace engine

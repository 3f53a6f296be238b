// Configurable joint on btGeneric6DofSpring2Constraint: frames from the anchors, per-axis motions as limits,
// our own angular drives (so that their maximum force holds) and breaking by the solver's applied force.
#include "platform/physics/ConfigurableJoint.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/math/Rotations.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/BulletMath.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Builds a Bullet six-axis constraint from the component's settings, drives it each step and
// measures its load. Enabling registers the joint with the world and marks it dirty; Build then
// creates the constraint once the bodies are in Bullet's world, and Teardown undoes it.
// ApplyDrives, LoadOn, CheckBreak and the force getters do nothing, or give zero, while
// constraint_ is null, so that pointer is the sign of a live joint. The bodies used at build time
// are remembered in body_ and builtConnected_, apart from the public connectedBody field, which
// may change in between.
ConfigurableJoint::ConfigurableJoint() = default;

// Edits the bodies' joint lists but not the world's, so PhysicsWorld::RemoveBody can call it while
// it loops over joints_.
void ConfigurableJoint::MarkForRebuild() {
    Teardown();
    dirty_ = true;
    if (world_) world_->anyDirty_ = true;
}

ENGINE_REGISTER_AS(ConfigurableJoint, "ConfigurableJoint")

namespace {

// Bullet's Spring2 constraint cannot hold its middle axis beyond ±90°.
constexpr float kMiddleAxisLimit = 89.0f;
// Share of a limit's error corrected in one step.
constexpr float kStopErp = 0.8f;

// Both switches fall back to XZY for a value outside the enum, so the order given to Bullet and
// the middle axis from MiddleAxis still agree.
RotateOrder ToBullet(JointRotationOrder order) {
    switch (order) {
        case JointRotationOrder::XYZ:
            return RO_XYZ;
        case JointRotationOrder::XZY:
            return RO_XZY;
        case JointRotationOrder::YXZ:
            return RO_YXZ;
        case JointRotationOrder::YZX:
            return RO_YZX;
        case JointRotationOrder::ZXY:
            return RO_ZXY;
        case JointRotationOrder::ZYX:
            return RO_ZYX;
    }
    return RO_XZY;
}

// Spring2's angular axis index (3 x, 4 y, 5 z) of the order's middle angle.
int MiddleAxis(JointRotationOrder order) {
    switch (order) {
        case JointRotationOrder::YXZ:
        case JointRotationOrder::ZXY:
            return 3;
        case JointRotationOrder::XYZ:
        case JointRotationOrder::ZYX:
            return 4;
        case JointRotationOrder::XZY:
        case JointRotationOrder::YZX:
            return 5;
    }
    return 5;
}

// Wraps an angle into -180 up to, but not including, 180. For 270, fmod(450, 360) gives 90 and the
// result is -90; for -190, fmod gives -10, which becomes 350 and then 170. The middle step is
// needed because fmod keeps the sign of its input.
float SignedDegrees(float degrees) {
    degrees = std::fmod(degrees + 180.0f, 360.0f);
    if (degrees < 0) degrees += 360.0f;
    return degrees - 180.0f;
}

}  // namespace

void ConfigurableJoint::Reflect(TypeBuilder<ConfigurableJoint>& type) {
    type.Field("connectedBody", &ConfigurableJoint::connectedBody)
        .Field("anchor", &ConfigurableJoint::anchor)
        .Field("connectedAnchor", &ConfigurableJoint::connectedAnchor)
        .Field("autoConfigureConnectedAnchor", &ConfigurableJoint::autoConfigureConnectedAnchor)
        .Field("xMotion", &ConfigurableJoint::xMotion)
        .Field("yMotion", &ConfigurableJoint::yMotion)
        .Field("zMotion", &ConfigurableJoint::zMotion)
        .Field("angularXMotion", &ConfigurableJoint::angularXMotion)
        .Field("angularYMotion", &ConfigurableJoint::angularYMotion)
        .Field("angularZMotion", &ConfigurableJoint::angularZMotion)
        .Field("rotationOrder", &ConfigurableJoint::rotationOrder)
        .Field("linearLimit", &ConfigurableJoint::linearLimit)
        .Field("lowAngularXLimit", &ConfigurableJoint::lowAngularXLimit)
        .Field("highAngularXLimit", &ConfigurableJoint::highAngularXLimit)
        .Field("angularYLimit", &ConfigurableJoint::angularYLimit)
        .Field("angularZLimit", &ConfigurableJoint::angularZLimit)
        .Field("angularXDrive", &ConfigurableJoint::angularXDrive)
        .Field("angularYZDrive", &ConfigurableJoint::angularYZDrive)
        .Field("targetRotation", &ConfigurableJoint::targetRotation)
        .Field("breakForce", &ConfigurableJoint::breakForce)
        .Field("breakTorque", &ConfigurableJoint::breakTorque)
        .Field("enableCollision", &ConfigurableJoint::enableCollision)
        .Field("solverIterations", &ConfigurableJoint::solverIterations);
}

ConfigurableJoint::~ConfigurableJoint() {
    // The constraint must leave Bullet's world before the unique_ptr frees it, because Bullet
    // holds only a raw pointer.
    if (world_) world_->RemoveJoint(*this);
}

void ConfigurableJoint::OnEnable() {
    world_ = Facility<PhysicsWorld>();
    if (!world_) {
        log::Warning("ConfigurableJoint on '{0}' has no physics world in this engine; it does not act",
                     gameObject().Path());
        return;
    }
    world_->AddJoint(*this);
}

void ConfigurableJoint::OnDisable() {
    // Teardown, called through RemoveJoint, needs world_ to take the constraint out, so the
    // pointer is cleared afterwards.
    if (world_) world_->RemoveJoint(*this);
    world_ = nullptr;
}

void ConfigurableJoint::Rebuild() {
    Teardown();
    dirty_ = true;
    if (world_) world_->anyDirty_ = true;
}

// Returns false when a body is not in Bullet's world yet; dirty_ then stays set so the build can
// be tried again. True means there is nothing to wait for: the joint was built, is broken, or
// cannot be built with its present settings. Those last cases clear dirty_, so the message is not
// logged again until something marks the joint dirty.
bool ConfigurableJoint::Build(float) {
    if (broken_) return true;
    Rigidbody* body = gameObject().GetComponent<Rigidbody>();
    if (!body) {
        log::Error("ConfigurableJoint on '{0}' needs a Rigidbody on its object", gameObject().Path());
        dirty_ = false;
        return true;
    }
    if (!body->body_.get() || !body->inBulletWorld_) return false;  // the body enters the world first
    Rigidbody* other = connectedBody.get();
    // An empty reference that was assigned once means a destroyed body. Without this test the
    // joint would silently tie its body to the world instead.
    if (connectedBody.WasAssigned() && !other) {
        log::Warning("ConfigurableJoint on '{0}': its connected body is gone; the joint does not act",
                     gameObject().Path());
        dirty_ = false;
        return true;
    }
    if (other && (!other->body_.get() || !other->inBulletWorld_)) return false;
    if (other == body) {
        log::Error("ConfigurableJoint on '{0}' is connected to its own body", gameObject().Path());
        dirty_ = false;
        return true;
    }

    btRigidBody& rbA = *body->body_.get();
    // The object's frame and Bullet's body frame can differ, as Bullet puts a body's origin at its
    // centre of mass. Anchors are therefore placed in the world through ObjectTransform, and the
    // constraint frames are taken from getWorldTransform.
    const btTransform objectA = body->ObjectTransform();
    const btVector3 anchorWorld = objectA * ToBullet(anchor);
    const btTransform jointWorld(objectA.getRotation(), anchorWorld);
    if (autoConfigureConnectedAnchor) {
        // Overwrites the public field at each build. With the anchor at (5, 1, 0) in the world and
        // an unrotated connected object at (3, 1, 0), it becomes (2, 0, 0).
        connectedAnchor = other ? ToEngine(other->ObjectTransform().inverse() * anchorWorld) : ToEngine(anchorWorld);
    }
    const btVector3 connectedWorld =
        other ? other->ObjectTransform() * ToBullet(connectedAnchor) : ToBullet(connectedAnchor);
    const btTransform frameA = rbA.getWorldTransform().inverse() * jointWorld;
    btRigidBody& rbB = other ? *other->body_.get() : btTypedConstraint::getFixedBody();
    // Both frames get the same world rotation, so the three joint angles are zero in the pose at
    // build time. Limits and drive targets count from that pose, and a rebuild in another pose
    // moves their zero.
    const btTransform jointWorldB(objectA.getRotation(), connectedWorld);
    const btTransform frameB = rbB.getWorldTransform().inverse() * jointWorldB;

    constraint_ = std::make_unique<btGeneric6DofSpring2Constraint>(rbA, rbB, frameA, frameB, ToBullet(rotationOrder));
    auto linear = [this](ConfigurableJointMotion motion, int axis) {
        if (motion == ConfigurableJointMotion::Locked) {
            constraint_->setLimit(axis, 0, 0);
        } else if (motion == ConfigurableJointMotion::Limited) {
            // The absolute value keeps lower at or below upper; a negative setting would otherwise
            // cross the limits, which Bullet reads as a free axis. A limit of 0.2 allows -0.2 to
            // 0.2.
            constraint_->setLimit(axis, -std::fabs(linearLimit), std::fabs(linearLimit));
        } else {
            constraint_->setLimit(axis, 1, -1);  // lower above upper: free
        }
    };
    linear(xMotion, 0);
    linear(yMotion, 1);
    linear(zMotion, 2);
    const int middle = MiddleAxis(rotationOrder);
    auto angular = [this, middle](ConfigurableJointMotion motion, int axis, float low, float high) {
        if (axis == middle) {
            // Narrows a wide range to what the middle axis can hold: -120 to 100 degrees becomes
            // -89 to 89.
            low = std::max(low, -kMiddleAxisLimit);
            high = std::min(high, kMiddleAxisLimit);
        }
        if (motion == ConfigurableJointMotion::Locked) {
            constraint_->setLimit(axis, 0, 0);
        } else if (motion == ConfigurableJointMotion::Limited) {
            // Swapped limits are put in order, since Bullet would take lower above upper as free:
            // low 30 and high -10 act as -10 to 30.
            constraint_->setLimit(axis, glm::radians(std::min(low, high)), glm::radians(std::max(low, high)));
        } else if (axis == middle) {
            // The middle angle of the order: "free" is as free as Bullet allows.
            constraint_->setLimit(axis, glm::radians(-kMiddleAxisLimit), glm::radians(kMiddleAxisLimit));
        } else {
            constraint_->setLimit(axis, 1, -1);
        }
    };
    angular(angularXMotion, 3, lowAngularXLimit, highAngularXLimit);
    angular(angularYMotion, 4, -std::fabs(angularYLimit), std::fabs(angularYLimit));
    angular(angularZMotion, 5, -std::fabs(angularZLimit), std::fabs(angularZLimit));
    // Hold the limits firmly: Bullet's default stop correction (0.2 of the error per step) lets a hitch stretch
    // visibly when a light body pulls a heavy one.
    for (int axis = 0; axis < 6; ++axis) {
        constraint_->setParam(BT_CONSTRAINT_STOP_ERP, kStopErp, axis);
        constraint_->setParam(BT_CONSTRAINT_STOP_CFM, 0.0f, axis);
    }
    // Bullet takes a negative override as "use the world's count", so a setting below 1 is raised
    // to 1.
    constraint_->setOverrideNumSolverIterations(std::max(solverIterations, 1));
    feedback_ = std::make_unique<btJointFeedback>();
    // Bullet writes the applied forces through this raw pointer while solving, so feedback_ has to
    // live as long as the constraint does.
    constraint_->setJointFeedback(feedback_.get());
    constraint_->enableFeedback(true);
    // Bullet's flag asks whether to disable collisions between the linked bodies, hence the
    // negation.
    world_->world_->addConstraint(constraint_.get(), !enableCollision);
    // A sleeping body would not react to the new constraint until something else woke it.
    rbA.activate(true);
    if (other) rbB.activate(true);
    body_ = body;
    builtConnected_ = other;
    // Both bodies list the joint; Teardown removes these entries again, using the two pointers
    // stored just above.
    body->joints_.push_back(this);
    if (other) other->joints_.push_back(this);
    dirty_ = false;
    return true;
}

// Does nothing without a constraint, so repeated calls are harmless. It leaves dirty_ alone:
// callers that want the joint back set it themselves.
void ConfigurableJoint::Teardown() {
    if (!constraint_) return;
    if (world_) world_->world_->removeConstraint(constraint_.get());
    constraint_.reset();
    for (Rigidbody* body : {body_, builtConnected_}) {
        if (!body) continue;
        body->joints_.erase(std::remove(body->joints_.begin(), body->joints_.end(), this), body->joints_.end());
        // Wakes the bodies, since one that was resting on the joint has to start moving once it is
        // gone.
        if (body->body_.get()) body->body_.get()->activate(true);
    }
    body_ = nullptr;
    builtConnected_ = nullptr;
}

// Applies each drive as an equal and opposite torque on the two bodies, for the coming solve.
// Locked axes and drives with neither spring nor damper are skipped.
void ConfigurableJoint::ApplyDrives(float dt) {
    if (!constraint_) return;
    const JointDrive* drives[3] = {&angularXDrive, &angularYZDrive, &angularYZDrive};
    const ConfigurableJointMotion motions[3] = {angularXMotion, angularYMotion, angularZMotion};
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        any = any || (motions[i] != ConfigurableJointMotion::Locked &&
                      (drives[i]->positionSpring > 0 || drives[i]->positionDamper > 0));
    }
    if (!any) return;
    // getAxis and getAngle return cached values; this refreshes them for the bodies' present
    // poses.
    constraint_->calculateTransforms();
    const Vector3 target = math::EulerAngles(targetRotation);
    const float targets[3] = {glm::radians(SignedDegrees(target.x)), glm::radians(SignedDegrees(target.y)),
                              glm::radians(SignedDegrees(target.z))};
    btRigidBody& a = constraint_->getRigidBodyA();
    btRigidBody& b = constraint_->getRigidBodyB();
    const btVector3 relativeSpin = a.getAngularVelocity() - b.getAngularVelocity();
    for (int i = 0; i < 3; ++i) {
        const JointDrive& drive = *drives[i];
        if (motions[i] == ConfigurableJointMotion::Locked || (drive.positionSpring <= 0 && drive.positionDamper <= 0)) {
            continue;
        }
        const btVector3 axis = constraint_->getAxis(i);
        // Bullet's angle grows as this body (A) turns about the axis relative to the connected one.
        const float angle = constraint_->getAngle(i);
        const float spin = relativeSpin.dot(axis);
        // How much spin one unit of torque gives about this axis, summed over both bodies. A joint
        // to the world adds nothing for the fixed side, and zero means neither side can turn, so
        // there is nothing to drive.
        const float inverseInertia = axis.dot(a.getInvInertiaTensorWorld() * axis) +
                                     (builtConnected_ ? axis.dot(b.getInvInertiaTensorWorld() * axis) : 0.0f);
        if (inverseInertia <= 0.0f) continue;
        // Implicit spring-damper: the torque as it will be at the end of the step, so that stiff drives on
        // light bodies cannot overshoot and ring.
        const float k = std::max(drive.positionSpring, 0.0f);
        const float c = std::max(drive.positionDamper, 0.0f);
        // With k = 100, c = 10, dt = 0.02, inverse inertia 1, an error of 0.1 rad and no spin, the
        // plain spring torque of 10 is divided by 1 + 0.04 + 0.2, giving about 8.06. The stiffer
        // the drive or the lighter the bodies, the larger the divisor.
        float torque =
            (k * (targets[i] - angle - spin * dt) - c * spin) / (1.0f + (k * dt * dt + c * dt) * inverseInertia);
        // Clamped after the implicit division, so the limit holds for the torque really applied.
        // maximumForce must not be negative, because clamp needs ordered bounds.
        torque = std::clamp(torque, -drive.maximumForce, drive.maximumForce);
        if (torque == 0.0f) continue;
        a.applyTorque(axis * torque);
        if (builtConnected_) b.applyTorque(-axis * torque);
        a.activate();
        if (builtConnected_) b.activate();
    }
}

Rigidbody::JointLoad ConfigurableJoint::LoadOn(const Rigidbody& body) const {
    if (!constraint_) return {};
    // A body other than body_ is taken to be the connected one, so callers must pass one of the
    // two.
    const bool onA = &body == body_;
    const btRigidBody& rigid = onA ? constraint_->getRigidBodyA() : constraint_->getRigidBodyB();
    const btTransform& frame = onA ? constraint_->getFrameOffsetA() : constraint_->getFrameOffsetB();
    Rigidbody::JointLoad load;
    // The frame origin is stored relative to the body, so this is the anchor as that side sees it
    // now; the two sides differ by any travel or stretch in the joint.
    load.point = ToEngine(rigid.getWorldTransform() * frame.getOrigin());
    load.force = ToEngine(onA ? feedback_->m_appliedForceBodyA : feedback_->m_appliedForceBodyB);
    return load;
}

Vector3 ConfigurableJoint::currentForce() const {
    return constraint_ ? ToEngine(feedback_->m_appliedForceBodyA) : Vector3{0.0f};
}

Vector3 ConfigurableJoint::currentTorque() const {
    if (!constraint_) return Vector3{0.0f};
    // Bullet's torque includes the moment of the linear force about the centre of mass: take it out.
    const btRigidBody& a = constraint_->getRigidBodyA();
    const btVector3 anchorWorld = a.getWorldTransform() * constraint_->getFrameOffsetA().getOrigin();
    const btVector3 arm = anchorWorld - a.getCenterOfMassPosition();
    // With an arm of (0, 0, 2) and a force of (0, 10, 0), the moment taken out is (-20, 0, 0).
    // What remains is the joint's own torque at the anchor, which is what breakTorque is compared
    // with.
    return ToEngine(feedback_->m_appliedTorqueBodyA - arm.cross(feedback_->m_appliedForceBodyA));
}

// Only reports whether a limit was passed and changes no state. An infinite limit never breaks,
// and when both are infinite the force readings are skipped. A load exactly at the limit still
// holds.
bool ConfigurableJoint::CheckBreak() {
    if (!constraint_ || broken_) return false;
    const bool forceLimited = std::isfinite(breakForce);
    const bool torqueLimited = std::isfinite(breakTorque);
    if (!forceLimited && !torqueLimited) return false;
    return (forceLimited && glm::length(currentForce()) > breakForce) ||
           (torqueLimited && glm::length(currentTorque()) > breakTorque);
}

}  // namespace engine

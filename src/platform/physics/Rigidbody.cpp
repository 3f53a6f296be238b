// Rigid body: settings mirrored into Bullet each step, poses of the object frame around the centre of mass,
// force modes, moves and the per-step bookkeeping of drag, teleports and shown poses.
#include "platform/physics/Rigidbody.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/internal/BulletMath.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Couples a scene object to a Bullet body: plain setting fields are compared with the values last
// applied and pushed on change, while poses are converted between the object's origin and Bullet's
// centre-of-mass frame. Enabling makes an empty body, and Rebuild later gives it its shape and
// puts it in Bullet's world. Each step runs PreStep, the simulation, then PostStep; WriteShownPose
// afterwards blends the pose for display. The written pose ties these together: a transform that
// differs from it was moved from outside, so any code here that writes the transform must record
// it too.
ENGINE_REGISTER_AS(Rigidbody, "Rigidbody")

Rigidbody::Rigidbody() = default;

void Rigidbody::Reflect(TypeBuilder<Rigidbody>& type) {
    // The names centerOfMass and inertiaTensor bind to the scene fields, the authored values; the
    // accessors of the same names return what the body was actually built with.
    type.Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("interpolation", &Rigidbody::interpolation)
        .Field("collisionDetectionMode", &Rigidbody::collisionDetectionMode)
        .Field("constraints", &Rigidbody::constraints)
        .Field("sleepThreshold", &Rigidbody::sleepThreshold)
        .Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity)
        .Field("automaticCenterOfMass", &Rigidbody::automaticCenterOfMass)
        .Field("centerOfMass", &Rigidbody::sceneCenterOfMass)
        .Field("automaticInertiaTensor", &Rigidbody::automaticInertiaTensor)
        .Field("inertiaTensor", &Rigidbody::sceneInertiaTensor);
}

// OnDisable clears world_, so a body that was disabled first is not removed from the world a
// second time.
Rigidbody::~Rigidbody() {
    if (world_) world_->RemoveBody(*this);
}

// Without a physics world body_ stays null, and the methods below then fall back to the transform,
// return zero or do nothing. The body starts with an empty compound, which Rebuild replaces.
void Rigidbody::OnEnable() {
    world_ = Facility<PhysicsWorld>();
    if (!world_) {
        log::Warning("Rigidbody on '{0}' has no physics world in this engine; it does not move", gameObject().Path());
        return;
    }
    compound_ = std::make_unique<btCompoundShape>(true, 0);
    // The inertia of 1 is a placeholder until ApplyMassProperties runs. No motion state is given,
    // so poses are read from and written to the body directly.
    btRigidBody::btRigidBodyConstructionInfo info(UsableMass(), nullptr, compound_.get(), btVector3(1, 1, 1));
    info.m_linearDamping = 0;  // our drag rule replaces Bullet's damping
    info.m_angularDamping = 0;
    info.m_friction = 0.6f;
    body_ = std::make_unique<btRigidBody>(info);
    body_->setUserPointer(this);
    body_->setUserIndex(PhysicsWorld::kBodyObject);
    body_->setWorldTransform(ToBullet(transform().position(), transform().rotation()));
    body_->setInterpolationWorldTransform(body_->getWorldTransform());
    // The applied copies are set to differ from the fields, so that the first ApplySettings sees a
    // change and pushes the settings to the fresh body.
    appliedMass_ = -1.0f;
    appliedConstraints_ = 0xffffffffu;
    appliedSleepThreshold_ = -1.0f;
    appliedKinematic_ = !isKinematic;
    appliedGravity_ = !useGravity;
    world_->AddBody(*this);
}

// The order matters: the body leaves the world before it is freed, and it is freed before the
// compound it points to.
void Rigidbody::OnDisable() {
    if (world_) world_->RemoveBody(*this);
    world_ = nullptr;
    body_.reset();
    compound_.reset();
}

// ---- frames ----

btTransform Rigidbody::ObjectTransform() const {
    // Bullet's origin is the centre of mass, so the object's origin lies back by that offset: with
    // the centre at (0, 0.5, 0) and an upright body at height 2, the object is at 1.5. This uses
    // comInBody_, the centre the body is built around, because centerOfMass_ may already hold a
    // new value that waits for the next Rebuild.
    btTransform shift = btTransform::getIdentity();
    shift.setOrigin(-ToBullet(comInBody_));
    return body_->getWorldTransform() * shift;
}

// The inverse of ObjectTransform, used for jumps. The interpolation pose is set as well, because
// Bullet works out a kinematic body's velocity from the difference between the two, and a jump
// should give none.
void Rigidbody::SetObjectTransform(const btTransform& objectTransform) {
    btTransform shift = btTransform::getIdentity();
    shift.setOrigin(ToBullet(comInBody_));
    const btTransform comPose = objectTransform * shift;
    body_->setWorldTransform(comPose);
    body_->setInterpolationWorldTransform(comPose);
    // The broadphase box moves with it at once, so a ray cast or overlap made before the next step (right after
    // a teleport) finds the body where it now is.
    if (inBulletWorld_ && world_) world_->world_->updateSingleAabb(body_.get());
}

// Overrides both the automatic and the scene centre until ResetCenterOfMass. The body itself
// changes only at the next flush, which the dirty flags request; the new mass version makes
// StepWheels compute the sprung masses again.
void Rigidbody::SetCenterOfMass(const Vector3& localPoint) {
    centerOfMass_ = localPoint;
    customCenterOfMass_ = true;
    shapeDirty_ = true;
    if (world_) world_->anyDirty_ = true;
    ++massVersion_;
}

// centerOfMass_ keeps the old value until Rebuild chooses the scene or automatic centre; the
// centerOfMass() getter forces that flush first.
void Rigidbody::ResetCenterOfMass() {
    customCenterOfMass_ = false;
    shapeDirty_ = true;
    if (world_) world_->anyDirty_ = true;
    ++massVersion_;
}

// Lets the getters answer for the latest settings instead of the last built shape. One dirty body
// is enough to flush the whole world, so a getter called between changes can trigger rebuilds.
void Rigidbody::EnsureBuilt() const {
    if (world_ && (shapeDirty_ || world_->anyDirty_)) world_->Flush();
}

Vector3 Rigidbody::centerOfMass() const {
    EnsureBuilt();
    return centerOfMass_;
}

Vector3 Rigidbody::worldCenterOfMass() const {
    EnsureBuilt();
    if (!body_) return transform().TransformPoint(centerOfMass_);
    return ToEngine(body_->getCenterOfMassPosition());
}

// ---- settings ----

float Rigidbody::UsableMass() const {
    // Zero, negative and NaN masses all fail this test and become kMinMass; one that is too large
    // becomes kMaxMass. The field itself keeps its value, and the warning is logged once per body.
    if (mass > 0.0f && mass <= kMaxMass) return mass;
    const float used = mass > kMaxMass ? kMaxMass : kMinMass;
    if (!massWarned_) {
        massWarned_ = true;
        log::Warning("Rigidbody on '{0}': a mass of {1} kg is {2}; using {3} kg", gameObject().Path(), mass,
                     mass > kMaxMass ? "above the heaviest the physics handles" : "not above 0", used);
    }
    return used;
}

void Rigidbody::ApplyMassProperties() {
    if (!body_) return;
    const float m = UsableMass();
    btVector3 inertia(0, 0, 0);
    if (!automaticInertiaTensor) {
        // Bullet reads a zero inertia component as infinite, which would lock that axis, so each
        // component is raised to at least kMinInertia.
        inertia = ToBullet(glm::max(sceneInertiaTensor, Vector3{kMinInertia}));
    } else if (compound_->getNumChildShapes() > 0) {
        compound_->calculateLocalInertia(m, inertia);
    } else {
        // No solid collider: a 0.5 m sphere's inertia keeps the body well behaved.
        const float i = 0.4f * m * 0.25f;
        // This is 2/5·m·r² with r² = 0.25: a 1000 kg body gets 0.4 · 1000 · 0.25 = 100 kg·m² about
        // each axis.
        inertia.setValue(i, i, i);
    }
    // Mass 0 is infinite mass to Bullet, so contacts and forces do not push a kinematic body. The
    // inverse inertia becomes zero too, which inertiaTensor() reports as 0.
    if (isKinematic) {
        body_->setMassProps(0, btVector3(0, 0, 0));
    } else {
        body_->setMassProps(m, inertia);
    }
    // setMassProps stores only the local inverse inertia; the world one, which ApplyTorqueMode
    // reads, has to be refreshed from it.
    body_->updateInertiaTensor();
    // The raw field is remembered, not the usable mass, so a mass of 0 compares equal in the next
    // step and is not applied again every time.
    appliedMass_ = mass;
    appliedAutomaticInertia_ = automaticInertiaTensor;
    appliedSceneInertia_ = sceneInertiaTensor;
    ++massVersion_;
}

// The settings are plain fields that can change without notice, so every step compares them with
// the applied copies and calls Bullet only for those that differ. Rebuild calls this as well.
void Rigidbody::ApplySettings() {
    if (!body_) return;
    if (isKinematic != appliedKinematic_) {
        appliedKinematic_ = isKinematic;
        int flags = body_->getCollisionFlags();
        if (isKinematic) {
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            body_->setActivationState(DISABLE_DEACTIVATION);
        } else {
            flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
            // Bullet's ordinary setActivationState cannot leave DISABLE_DEACTIVATION, the state a
            // kinematic body is held in, so the state has to be forced before the body can fall
            // asleep again.
            body_->forceActivationState(ACTIVE_TAG);
            body_->activate(true);
        }
        // The flags are written before the mass properties: setMassProps sets or clears Bullet's
        // static flag itself, and writing this older copy afterwards would undo that.
        body_->setCollisionFlags(flags);
        appliedMass_ = -1.0f;
        ApplyMassProperties();
        // This comes before the gravity block below because Readd flips appliedGravity_, which
        // makes that block restore the gravity within the same call.
        if (world_) Readd(*world_->world_);
    }
    if (mass != appliedMass_ || automaticInertiaTensor != appliedAutomaticInertia_ ||
        (!automaticInertiaTensor && sceneInertiaTensor != appliedSceneInertia_)) {
        ApplyMassProperties();
    }
    if (automaticCenterOfMass != appliedAutomaticCenterOfMass_ ||
        (!automaticCenterOfMass && sceneCenterOfMass != appliedSceneCenterOfMass_)) {
        // The shape is built around the centre of mass: rebuilt at the next flush.
        appliedAutomaticCenterOfMass_ = automaticCenterOfMass;
        // The step flushes before it calls PreStep, so a change noticed there is built at the next
        // step's flush, or earlier if a getter calls EnsureBuilt.
        appliedSceneCenterOfMass_ = sceneCenterOfMass;
        shapeDirty_ = true;
        if (world_) world_->anyDirty_ = true;
        ++massVersion_;
    }
    if (useGravity != appliedGravity_) {
        appliedGravity_ = useGravity;
        if (useGravity) {
            // The flag also keeps Bullet from giving the body the world's gravity when it is
            // added, so flag and gravity value have to change together.
            body_->setFlags(body_->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body_->setGravity(ToBullet(world_ ? world_->gravity() : Vector3{0.0f, -9.81f, 0.0f}));
        } else {
            body_->setFlags(body_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body_->setGravity(btVector3(0, 0, 0));
        }
    }
    if (constraints != appliedConstraints_) {
        appliedConstraints_ = constraints;
        // A factor of 0 cancels motion along that axis. Bullet applies both factors along the
        // world axes, so a frozen rotation axis does not turn with the body.
        body_->setLinearFactor(btVector3((constraints & kFreezePositionX) ? 0 : 1,
                                         (constraints & kFreezePositionY) ? 0 : 1,
                                         (constraints & kFreezePositionZ) ? 0 : 1));
        body_->setAngularFactor(btVector3((constraints & kFreezeRotationX) ? 0 : 1,
                                          (constraints & kFreezeRotationY) ? 0 : 1,
                                          (constraints & kFreezeRotationZ) ? 0 : 1));
    }
    if (sleepThreshold != appliedSleepThreshold_) {
        appliedSleepThreshold_ = sleepThreshold;
        // Mass-normalised energy ½v² below the threshold: v = √(2·threshold), likewise for the spin.
        const float speed = std::sqrt(2.0f * std::max(sleepThreshold, 0.0f));
        // A threshold of 0.005 gives √0.01 = 0.1, used as 0.1 m/s and as 0.1 rad/s. A negative
        // threshold counts as 0.
        body_->setSleepingThresholds(speed, speed);
    }
    if (collisionDetectionMode != appliedCcd_ || appliedMass_ < 0) {
        appliedCcd_ = collisionDetectionMode;
        float radius = 0.0f;
        if (collisionDetectionMode != CollisionDetectionMode::Discrete && compound_->getNumChildShapes() > 0) {
            btVector3 low, high;
            compound_->getAabb(btTransform::getIdentity(), low, high);
            const btVector3 half = (high - low) * 0.5f;
            // The sphere has to fit inside the body: half extents of 2, 0.5 and 1 m give 0.8 · 0.5
            // = 0.4 m. The same number is the motion threshold, so ClampFastMotion sweeps only
            // when the centre moved more than 0.4 m in a step. A radius of 0 turns the sweep off.
            radius = 0.8f * std::min({half.x(), half.y(), half.z()});
        }
        body_->setCcdMotionThreshold(radius);
        body_->setCcdSweptSphereRadius(radius);
    }
}

// ---- poses ----

Vector3 Rigidbody::position() const {
    // With a body this is the simulated position, which can be ahead of the transform while
    // interpolation shows an earlier pose.
    if (!body_) return transform().position();
    return ToEngine(ObjectTransform().getOrigin());
}

Quaternion Rigidbody::rotation() const {
    if (!body_) return transform().rotation();
    // The shift to the centre of mass is a pure translation, so the body's rotation is also the
    // object's.
    return ToEngine(body_->getWorldTransform().getRotation());
}

void Rigidbody::SetPosition(const Vector3& newPosition) {
    if (!body_) {
        transform().SetPosition(newPosition);
        return;
    }
    btTransform pose = ObjectTransform();
    pose.setOrigin(ToBullet(newPosition));
    SetObjectTransform(pose);
    body_->activate();
    transform().SetPosition(newPosition);
    // The pose is read back from the transform, not copied from the argument, so that the exact
    // comparison in TakeTransformWrite does not take this write for an outside one. Setting the
    // previous position too stops interpolation from sliding across the jump.
    writtenPosition_ = transform().position();
    writtenRotation_ = transform().rotation();
    previousPosition_ = writtenPosition_;
}

void Rigidbody::SetRotation(const Quaternion& newRotation) {
    if (!body_) {
        transform().SetRotation(newRotation);
        return;
    }
    // The turn is about the object's origin: with an offset centre of mass, the centre swings to a
    // new place while the origin stays.
    btTransform pose = ObjectTransform();
    pose.setRotation(ToBullet(newRotation));
    SetObjectTransform(pose);
    body_->activate();
    transform().SetRotation(newRotation);
    writtenPosition_ = transform().position();
    writtenRotation_ = transform().rotation();
    previousRotation_ = writtenRotation_;
}

// The target is only stored; the next PreStep applies it, and a later call before then replaces
// it. The body is woken because PostStep skips sleeping bodies and the move would not reach the
// transform.
void Rigidbody::MovePosition(const Vector3& target) {
    moveTarget_ = target;
    hasMoveTarget_ = true;
    if (body_) body_->activate();
}

void Rigidbody::MoveRotation(const Quaternion& target) {
    rotateTarget_ = target;
    hasRotateTarget_ = true;
    if (body_) body_->activate();
}

// ---- velocities ----

Vector3 Rigidbody::velocity() const { return body_ ? ToEngine(body_->getLinearVelocity()) : Vector3{0.0f}; }

void Rigidbody::SetVelocity(const Vector3& v) {
    if (!body_) return;
    body_->setLinearVelocity(ToBullet(v));
    // A zero velocity does not wake a sleeping body.
    if (glm::dot(v, v) > 0) body_->activate();
}

Vector3 Rigidbody::angularVelocity() const { return body_ ? ToEngine(body_->getAngularVelocity()) : Vector3{0.0f}; }

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (!body_) return;
    body_->setAngularVelocity(ToBullet(w));
    if (glm::dot(w, w) > 0) body_->activate();
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    if (!body_) return Vector3{0.0f};
    // Bullet wants the point relative to the centre of mass and returns v + ω × r: spinning at (0,
    // 2, 0) rad/s, a point 1 m along +x adds (0, 0, -2) m/s.
    return ToEngine(body_->getVelocityInLocalPoint(ToBullet(worldPoint) - body_->getCenterOfMassPosition()));
}

Vector3 Rigidbody::GetRelativePointVelocity(const Vector3& localPoint) const {
    if (!body_) return Vector3{0.0f};
    // The point is in the object's frame, from its origin and not from the centre of mass, and the
    // transform's scale is not applied.
    return GetPointVelocity(ToEngine(ObjectTransform() * ToBullet(localPoint)));
}

Rigidbody::JointLoad Rigidbody::jointLoad(std::size_t index) const {
    // An index past the last joint gives an empty load, so callers may probe without knowing the
    // count.
    if (index >= joints_.size()) return {};
    return joints_[index]->LoadOn(*this);
}

Vector3 Rigidbody::inertiaTensor() const {
    EnsureBuilt();
    if (!body_) return Vector3{0.0f};
    const btVector3 inv = body_->getInvInertiaDiagLocal();
    // Bullet keeps the inverse, where 0 stands for infinite inertia; that is returned as 0 instead
    // of dividing by zero.
    auto invert = [](float x) { return x > 0 ? 1.0f / x : 0.0f; };
    return {invert(inv.x()), invert(inv.y()), invert(inv.z())};
}

// ---- forces ----

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!body_ || isKinematic) return;
    body_->activate();
    const float m = UsableMass();
    // Force and Acceleration add up until the step uses and clears them, so a lasting push has to
    // be added every step. Impulse and VelocityChange alter the velocity at once: a change of 2
    // m/s on 1000 kg is an impulse of 2000 N·s.
    switch (mode) {
        case ForceMode::Force:
            body_->applyCentralForce(ToBullet(force));
            break;
        case ForceMode::Acceleration:
            body_->applyCentralForce(ToBullet(force * m));
            break;
        case ForceMode::Impulse:
            body_->applyCentralImpulse(ToBullet(force));
            break;
        case ForceMode::VelocityChange:
            body_->applyCentralImpulse(ToBullet(force * m));
            break;
    }
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
    if (!body_ || isKinematic) return;
    body_->activate();
    // Bullet takes the arm from the centre of mass; a force off that centre also turns the body.
    // The mass-independent modes below scale by mass only, so the spin they cause still depends on
    // the inertia.
    const btVector3 arm = ToBullet(worldPoint) - body_->getCenterOfMassPosition();
    const float m = UsableMass();
    switch (mode) {
        case ForceMode::Force:
            body_->applyForce(ToBullet(force), arm);
            break;
        case ForceMode::Acceleration:
            body_->applyForce(ToBullet(force * m), arm);
            break;
        case ForceMode::Impulse:
            body_->applyImpulse(ToBullet(force), arm);
            break;
        case ForceMode::VelocityChange:
            body_->applyImpulse(ToBullet(force * m), arm);
            break;
    }
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (!body_ || isKinematic) return;
    body_->activate();
    ApplyTorqueMode(torque, mode);
}

// Makes no check of its own: the caller ensures that body_ exists and is not kinematic, and wakes
// it, as AddTorque does.
void Rigidbody::ApplyTorqueMode(const Vector3& torque, ForceMode mode) {
    const btVector3 t = ToBullet(torque);
    // Acceleration and velocity-change modes are independent of the inertia: scale by the world tensor.
    auto throughInertia = [this](const btVector3& v) {
        const btMatrix3x3& inv = body_->getInvInertiaTensorWorld();
        if (std::fabs(inv.determinant()) < 1e-12f) return btVector3(0, 0, 0);
        return inv.inverse() * v;
    };
    switch (mode) {
        case ForceMode::Force:
            body_->applyTorque(t);
            break;
        case ForceMode::Acceleration:
            body_->applyTorque(throughInertia(t));
            break;
        case ForceMode::Impulse:
            body_->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            body_->applyTorqueImpulse(throughInertia(t));
            break;
    }
}

// The direction is turned by the simulated rotation, not the shown one, and the force acts at the
// centre of mass, so it causes no spin.
void Rigidbody::AddRelativeForce(const Vector3& localForce, ForceMode mode) { AddForce(rotation() * localForce, mode); }

void Rigidbody::AddRelativeTorque(const Vector3& localTorque, ForceMode mode) {
    AddTorque(rotation() * localTorque, mode);
}

// ---- sleep ----

void Rigidbody::WakeUp() {
    if (body_) body_->activate(true);
}

void Rigidbody::Sleep() {
    if (!body_ || isKinematic) return;
    // The speeds are cleared first; otherwise the body would continue with its old motion when
    // something wakes it.
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(ISLAND_SLEEPING);
}

bool Rigidbody::IsSleeping() const { return body_ && !body_->isActive(); }

// ---- building (the world calls these when the body's shape or kind changed) ----

// The compound of the solid colliders, around the centre of mass (the volume-weighted centre unless one was
// set), and the body in Bullet's world around it. The object keeps its pose; joints rebuild around the new
// centre; a first build takes the transform as it stands.
void Rigidbody::Rebuild(btDiscreteDynamicsWorld& bulletWorld) {
    shapeDirty_ = false;
    const bool firstBuild = !inBulletWorld_ && compound_->getNumChildShapes() == 0;
    const btTransform objectPose =
        firstBuild ? ToBullet(transform().position(), transform().rotation()) : ObjectTransform();
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(colliders_.size()));
    // Solid colliders first (their child index is their place in the list), triggers after.
    std::stable_partition(colliders_.begin(), colliders_.end(), [](const Collider* c) { return !c->isTrigger; });
    excludedLayersKnown_ = false;  // a rebuild also takes up changed exclusions (RefreshShape)
    Vector3 weighted{0.0f};
    float volume = 0.0f;
    std::vector<btTransform> childPoses;
    for (Collider* collider : colliders_) {
        if (collider->isTrigger || !collider->shape_) continue;
        const btTransform colliderPose = ToBullet(collider->transform().position(), collider->transform().rotation());
        const btTransform localInBody = objectPose.inverse() * colliderPose;
        collider->localInBody_ = ToPose(localInBody);
        btTransform offset = btTransform::getIdentity();
        offset.setOrigin(ToBullet(collider->shapeOffset_));
        const btTransform child = localInBody * offset;
        btVector3 low, high;
        collider->shape_->getAabb(btTransform::getIdentity(), low, high);
        const btVector3 size = high - low;
        // The weight is the volume of the shape's bounding box, not its true volume: 1 m³ at x = 0
        // and 3 m³ at x = 4 put the centre at 12 / 4 = 3. The floor gives a flat shape some weight
        // and keeps the division defined.
        const float v = std::max(size.x() * size.y() * size.z(), 1e-9f);
        weighted += ToEngine(child.getOrigin()) * v;
        volume += v;
        childPoses.push_back(child);
    }
    // Recorded before ApplySettings runs below, which would otherwise see a changed centre, mark
    // the shape dirty again and ask for another rebuild.
    appliedAutomaticCenterOfMass_ = automaticCenterOfMass;
    appliedSceneCenterOfMass_ = sceneCenterOfMass;
    if (!customCenterOfMass_) {
        centerOfMass_ = !automaticCenterOfMass ? sceneCenterOfMass : (volume > 0 ? weighted / volume : Vector3{0.0f});
    }
    // comInBody_ still holds the centre of the previous build here; it is replaced further down.
    if (centerOfMass_ != comInBody_) {
        // Joint frames are held in the centre-of-mass frame: rebuild them around the new centre (after the bodies).
        for (ConfigurableJoint* joint : std::vector<ConfigurableJoint*>(joints_)) joint->MarkForRebuild();
    }
    // Moving the children by minus the centre puts the centre of mass at the compound's origin,
    // where Bullet assumes it to be.
    btTransform shift = btTransform::getIdentity();
    shift.setOrigin(-ToBullet(centerOfMass_));
    int index = 0;
    for (Collider* collider : colliders_) {
        // This test has to match the one in the first loop, since index pairs each collider with
        // its entry in childPoses as well as with its child in the compound.
        if (collider->isTrigger || !collider->shape_) continue;
        collider->childIndex_ = index;
        compound->addChildShape(shift * childPoses[static_cast<std::size_t>(index)], collider->shape_.get());
        ++index;
    }
    // The body leaves the world while its shape is swapped, which drops the contacts Bullet cached
    // against the old children.
    if (inBulletWorld_) {
        bulletWorld.removeRigidBody(body_.get());
        // Out of the world until added below: settings applied meanwhile must not add it a second time.
        inBulletWorld_ = false;
    }
    compound_ = std::move(compound);
    body_->setCollisionShape(compound_.get());
    // The new centre has to be in place before SetObjectTransform, which converts with it;
    // objectPose was taken with the old one, so the object stays put while the centre moves.
    comInBody_ = centerOfMass_;
    SetObjectTransform(objectPose);
    appliedMass_ = -1.0f;  // forces the mass properties to be recomputed for the new shape
    // Runs before the body is added because Bullet reads the mass kind and the gravity flag at
    // that moment.
    ApplySettings();
    bulletWorld.addRigidBody(body_.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    inBulletWorld_ = true;
    ApplySettings();
    // The transform is the source of the first pose, so it is recorded as written; the first
    // PreStep would otherwise take it for a teleport.
    if (firstBuild) {
        writtenPosition_ = transform().position();
        writtenRotation_ = transform().rotation();
        previousPosition_ = writtenPosition_;
        previousRotation_ = writtenRotation_;
    }
    ++massVersion_;
    // Triggers that follow the body take up its new frame.
    for (Collider* collider : colliders_) {
        if (collider->isTrigger && collider->object_) {
            const btTransform pose = ToBullet(collider->transform().position(), collider->transform().rotation());
            collider->localInBody_ = ToPose(objectPose.inverse() * pose);
            // Both flags are needed: ridingTriggerBuilt_ makes the next step look at the trigger
            // chains at all, and a cleared chainSeen_ makes FollowBody work out this trigger's
            // place again.
            collider->chainSeen_ = false;
            world_->ridingTriggerBuilt_ = true;
        }
    }
}

// Bullet sorts bodies into static and moving when they are added, so a change of kind takes effect
// through a removal and a new add. A body outside the world is left for Rebuild to add.
void Rigidbody::Readd(btDiscreteDynamicsWorld& bulletWorld) {
    if (!inBulletWorld_) return;
    bulletWorld.removeRigidBody(body_.get());
    bulletWorld.addRigidBody(body_.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    appliedGravity_ = !useGravity;  // re-apply: adding resets the body's gravity
}

// ---- the step ----

void Rigidbody::PreStep(float dt) {
    // Needs a body that is in Bullet's world, which the caller checks. Settings come first, then
    // outside writes, move targets and drag, and last the snapshots, which have to see the results
    // of all of these.
    ApplySettings();
    // The pose at the start of the step is where interpolation begins. After an outside write
    // TakeTransformWrite has already set it.
    if (!TakeTransformWrite()) {
        const btTransform pose = ObjectTransform();
        previousPosition_ = ToEngine(pose.getOrigin());
        previousRotation_ = ToEngine(pose.getRotation());
    }
    // The previous pose was recorded above, so an interpolated body glides to the target on
    // screen. A dynamic body is placed there without gaining velocity.
    if (hasMoveTarget_ || hasRotateTarget_) {
        btTransform pose = ObjectTransform();
        if (hasMoveTarget_) pose.setOrigin(ToBullet(moveTarget_));
        if (hasRotateTarget_) pose.setRotation(ToBullet(rotateTarget_));
        if (isKinematic) {
            // Bullet derives the kinematic velocity from the previous pose, so only the present one moves.
            btTransform shift = btTransform::getIdentity();
            shift.setOrigin(ToBullet(comInBody_));
            // With the interpolation pose left behind, a move of 0.1 m in a 0.02 s step gives the
            // body 5 m/s, which it passes on to what it touches.
            body_->setWorldTransform(pose * shift);
        } else {
            SetObjectTransform(pose);
        }
        hasMoveTarget_ = hasRotateTarget_ = false;
    }
    // With a drag of 0.5 and a step of 0.02 s, 10 m/s becomes 10 / 1.01 ≈ 9.9. Dividing cannot
    // reverse the motion even for a large drag: 100 gives a third of the speed.
    if (!isKinematic && body_->isActive()) {
        // Our drag rule, v ← v / (1 + drag·dt), in place of Bullet's exponential damping.
        if (drag > 0) body_->setLinearVelocity(body_->getLinearVelocity() / (1.0f + drag * dt));
        btVector3 w = body_->getAngularVelocity();
        if (angularDrag > 0) w /= (1.0f + angularDrag * dt);
        const float speed = w.length();
        // Scales the whole vector, so the spin axis is kept: 14 rad/s under a limit of 7 is
        // halved. A limit of 0 or less means no limit.
        if (maxAngularVelocity > 0 && speed > maxAngularVelocity) w *= maxAngularVelocity / speed;
        body_->setAngularVelocity(w);
    }
    velocityBeforeStep_ = ToEngine(body_->getLinearVelocity());
    angularVelocityBeforeStep_ = ToEngine(body_->getAngularVelocity());
    // ClampFastMotion sweeps from this point. Taken before the teleports and moves above, it would
    // make a jump past a wall look like fast motion and pull the body back.
    comBeforeStep_ = ToEngine(body_->getCenterOfMassPosition());
}

bool Rigidbody::TakeTransformWrite() {
    // An outside write of the transform (a teleport) wins over the simulated pose, and the interpolation
    // starts afresh from there instead of sliding back to the old pose.
    const Vector3 shownPosition = transform().position();
    const Quaternion shownRotation = transform().rotation();
    // Exact comparison works because the written pose was read back from this same transform. The
    // velocity is left alone, so a teleported dynamic body keeps its speed.
    if (shownPosition == writtenPosition_ && shownRotation == writtenRotation_) return false;
    SetObjectTransform(ToBullet(shownPosition, shownRotation));
    body_->activate();
    writtenPosition_ = shownPosition;
    writtenRotation_ = shownRotation;
    previousPosition_ = shownPosition;
    previousRotation_ = shownRotation;
    return true;
}

void Rigidbody::WriteShownPose(float alpha) {
    // Outside writes are taken first, since showing the blended pose would overwrite them.
    if (TakeTransformWrite()) return;
    if (interpolation != RigidbodyInterpolation::Interpolate || isKinematic) return;
    const btTransform pose = ObjectTransform();
    // Alpha 0 is the pose before the last step and 1 the pose after it: from x = 1.0 to 1.2, an
    // alpha of 0.25 shows 1.05.
    const Vector3 position = glm::mix(previousPosition_, ToEngine(pose.getOrigin()), alpha);
    const Quaternion rotation = glm::slerp(previousRotation_, ToEngine(pose.getRotation()), alpha);
    transform().SetPositionAndRotation(position, rotation);
    // Only the shown pose is recorded; the body keeps the simulated one, so the next PreStep does
    // not pull it back to the blend.
    writtenPosition_ = transform().position();
    writtenRotation_ = transform().rotation();
}

void Rigidbody::PostStep() {
    if (!body_->isActive() && !isKinematic) return;  // asleep: nothing moved
    const btTransform pose = ObjectTransform();
    const Vector3 p = ToEngine(pose.getOrigin());
    const Quaternion q = ToEngine(pose.getRotation());
    if (p == writtenPosition_ && q == writtenRotation_) return;
    // Interpolated bodies get the exact pose here too, so events delivered after the step see the
    // simulated state; WriteShownPose blends it later.
    transform().SetPositionAndRotation(p, q);
    writtenPosition_ = transform().position();
    writtenRotation_ = transform().rotation();
}

}  // namespace engine

// The physics world: Bullet's world set up and torn down, gravity and solver settings, and the components
// registering and leaving. The other sections are in PhysicsWorld<Section>.cpp beside this file.
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/internal/GridBroadphase.h"
#include "platform/physics/internal/PhysicsWorldInternals.h"
#include "platform/physics/internal/RayRefinement.h"

#include <algorithm>
#include <cmath>

namespace engine {

using namespace physics_internal;

// Owns Bullet's world and the lists of colliders, bodies, wheels and joints that take part in it.
// Components add themselves here, which mostly just records them and sets dirty flags, with
// anyDirty_ telling that some work is waiting. Removal acts at once, detaching a component from
// whatever refers to it. Bullet's world holds raw pointers to the dispatcher, broadphase, solver
// and configuration, so these are created before it and must outlive it.
PhysicsWorld::PhysicsWorld(Engine& engine) : Subsystem(engine) {
    configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<LimitedDispatcher>(configuration_.get());
    // Our hashed grid, not Bullet's tree: its cost per ray and per moving body stays flat as the world fills.
    broadphase_ = std::make_unique<physics_internal::GridBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       configuration_.get());
    world_->setGravity(ToBullet(gravity_));
    pairFilter_ = std::make_unique<PairFilter>(*this);
    world_->getPairCache()->setOverlapFilterCallback(pairFilter_.get());
    layerMasks_.fill(kAllLayers);
    InstallChildFilter();
}

// Joints go first, so no constraint is left on a body that is being removed. Each loop walks a
// copy, because the Remove calls erase from the lists themselves.
PhysicsWorld::~PhysicsWorld() {
    // Components outlive nothing here: the engine destroys objects before subsystems, but a world removed early
    // must leave the components without dangling pointers.
    for (ConfigurableJoint* joint : std::vector<ConfigurableJoint*>(joints_)) RemoveJoint(*joint);
    for (WheelCollider* wheel : std::vector<WheelCollider*>(wheels_)) {
        RemoveWheel(*wheel);
        wheel->world_ = nullptr;
    }
    for (Collider* collider : std::vector<Collider*>(colliders_)) {
        RemoveCollider(*collider);
        collider->world_ = nullptr;
    }
    for (Rigidbody* body : std::vector<Rigidbody*>(bodies_)) {
        RemoveBody(*body);
        body->world_ = nullptr;
    }
}

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    gravity_ = gravity;
    world_->setGravity(ToBullet(gravity));
    // Bullet only updates awake bodies; sleeping ones would wake with the old gravity.
    for (Rigidbody* body : bodies_) {
        // Bodies with useGravity off are left out, so this loop does not give them the new value.
        if (body->body_ && body->useGravity) body->body_->setGravity(ToBullet(gravity));
    }
}

int PhysicsWorld::objectCount() const { return world_->getNumCollisionObjects(); }
int PhysicsWorld::touchingPairCount() const { return dispatcher_->getNumManifolds(); }

void PhysicsWorld::SetSolverIterations(int iterations) {
    // At least one iteration is kept; 0 or a negative count becomes 1.
    world_->getSolverInfo().m_numIterations = std::max(1, iterations);
}

void PhysicsWorld::SetMaxTouchingPairs(int pairs) { dispatcher_->maxManifolds = std::max(1, pairs); }

// ---- registration ----

void PhysicsWorld::AddCollider(Collider& collider) {
    // Zero means no id yet. A collider that leaves and returns keeps its first id.
    if (collider.id_ == 0) collider.id_ = nextColliderId_++;
    collider.worldIndex_ = colliders_.size();
    colliders_.push_back(&collider);
    // This map also serves as the membership record: RemoveCollider returns early when the id is
    // not in it.
    colliderById_[collider.id_] = &collider;
    MarkColliderDirty(collider);
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    if (colliderById_.erase(collider.id_) == 0) return;
    DetachCollider(collider);
    ForgetPairsOf(collider.id_);
    const std::size_t index = collider.worldIndex_;
    // The last entry fills the gap, so removal needs no shifting, but order is not kept. Removing
    // A from [A, B, C] leaves [C, B], and C's worldIndex_ must become 0 or its own removal would
    // hit the wrong slot. If the collider is last, it is simply copied onto itself.
    colliders_[index] = colliders_.back();
    colliders_[index]->worldIndex_ = index;
    colliders_.pop_back();
    if (collider.inDirtyList_) {
        // The list holds raw pointers, so a collider that may soon be destroyed cannot stay in it.
        dirtyColliders_.erase(std::remove(dirtyColliders_.begin(), dirtyColliders_.end(), &collider),
                              dirtyColliders_.end());
        collider.inDirtyList_ = false;
    }
    collider.dirty_ = true;
}

void PhysicsWorld::MarkColliderDirty(Collider& collider) {
    // A flag, not a search of the list: enabling a thousand vehicles' colliders before a step stays linear.
    collider.dirty_ = true;
    // The flag and the list must change together: a flag left set without an entry would keep the
    // collider from being queued again.
    if (!collider.inDirtyList_) {
        collider.inDirtyList_ = true;
        dirtyColliders_.push_back(&collider);
    }
    anyDirty_ = true;
}

void PhysicsWorld::AddBody(Rigidbody& body) {
    body.worldIndex_ = bodies_.size();
    bodies_.push_back(&body);
    body.shapeDirty_ = true;
    anyDirty_ = true;
    // Colliders below may have been static or belong to a body higher up: they re-attach at the next flush.
    for (Collider* collider : body.gameObject().GetComponentsInChildren<Collider>()) {
        if (collider->world_ == this) MarkColliderDirty(*collider);
    }
    for (WheelCollider* wheel : body.gameObject().GetComponentsInChildren<WheelCollider>()) {
        // A wheel tied to another body, or to none, is registered afresh. That drops its old link
        // and leaves wheelBody_ null, so its owner can be found again.
        if (wheel->world_ == this && wheel->wheelBody_ != &body) {
            RemoveWheel(*wheel);
            AddWheel(*wheel);
        }
    }
}

// Takes the body out of Bullet's world only after its joints, colliders and wheels have let go of
// it. A body that is not registered is ignored.
void PhysicsWorld::RemoveBody(Rigidbody& body) {
    auto it = std::find(bodies_.begin(), bodies_.end(), &body);
    if (it == bodies_.end()) return;
    for (ConfigurableJoint* joint : joints_) {
        // Joints are torn down before removeRigidBody, so no constraint in Bullet's world still
        // points at the body. They stay in joints_, marked dirty, and can be built again if the
        // body returns.
        if (joint->body_ == &body || joint->builtConnected_ == &body) joint->MarkForRebuild();
    }
    for (Collider* collider : std::vector<Collider*>(body.colliders_)) {
        DetachCollider(*collider);
        // The colliders stay registered and are queued again, since they may now be static or
        // belong to a body higher up.
        MarkColliderDirty(*collider);
    }
    for (WheelCollider* wheel : std::vector<WheelCollider*>(body.wheels_)) {
        // The wheel stays in wheels_ without a body; only the link is cut.
        wheel->wheelBody_ = nullptr;
        anyDirty_ = true;
    }
    body.wheels_.clear();
    if (body.inBulletWorld_) world_->removeRigidBody(body.body_.get());
    body.inBulletWorld_ = false;
    const std::size_t index = static_cast<std::size_t>(it - bodies_.begin());
    bodies_[index] = bodies_.back();
    bodies_[index]->worldIndex_ = index;
    bodies_.pop_back();
}

void PhysicsWorld::AddWheel(WheelCollider& wheel) {
    // Adding a wheel twice does not list it twice; it only clears the body link.
    if (std::find(wheels_.begin(), wheels_.end(), &wheel) == wheels_.end()) wheels_.push_back(&wheel);
    wheel.wheelBody_ = nullptr;
    anyDirty_ = true;
}

void PhysicsWorld::RemoveWheel(WheelCollider& wheel) {
    wheels_.erase(std::remove(wheels_.begin(), wheels_.end(), &wheel), wheels_.end());
    if (Rigidbody* body = wheel.wheelBody_) {
        body->wheels_.erase(std::remove(body->wheels_.begin(), body->wheels_.end(), &wheel), body->wheels_.end());
        // The version rises only when the wheel was attached to a body, and the link is cleared
        // below, so a second removal does not raise it again.
        ++body->massVersion_;
    }
    wheel.wheelBody_ = nullptr;
}

void PhysicsWorld::AddJoint(ConfigurableJoint& joint) {
    joint.worldIndex_ = joints_.size();
    joints_.push_back(&joint);
    joint.dirty_ = true;
    anyDirty_ = true;
}

void PhysicsWorld::RemoveJoint(ConfigurableJoint& joint) {
    // Runs while the joint still has its world_ pointer, which Teardown needs. Calling this for a
    // joint already removed changes nothing.
    joint.Teardown();
    joints_.erase(std::remove(joints_.begin(), joints_.end(), &joint), joints_.end());
}

Rigidbody* PhysicsWorld::FindOwningBody(const Collider& collider) const {
    Rigidbody* body = collider.gameObject().GetComponentInParent<Rigidbody>();
    // A body counts only if it is registered with this world and already has its Bullet body;
    // otherwise null is returned, with no further search upwards.
    return (body && body->world_ == this && body->body_) ? body : nullptr;
}

}  // namespace engine

// The physics world, building: Bullet objects made from the components enabled or changed since the last step.
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/internal/PhysicsWorldInternals.h"
#include "platform/physics/internal/RayRefinement.h"

#include <algorithm>
#include <cmath>

namespace engine {

using namespace physics_internal;

// Turns queued component changes into Bullet objects. Flush takes the dirty colliders first,
// detaching and re-attaching each one, then rebuilds the bodies whose shape this touched, then
// ties wheels to bodies and builds joints, so a later stage finds the earlier ones done. Attaching
// ends in one of two ways: a solid collider under a body joins that body's list and leaves the
// Bullet work to Rebuild, while others get a collision object of their own. Those objects sit in
// ridingTriggers_ or in freeStanding_, which IdBefore keeps sorted so that removal can search it
// by halves.
bool PhysicsWorld::IdBefore(const Collider* a, const Collider* b) { return a->id_ < b->id_; }

// ---- building ----

void PhysicsWorld::Flush() {
    if (!anyDirty_) return;
    // Cleared before the work, because DetachCollider and a joint that fails to build set it
    // again, which makes the next Flush run.
    anyDirty_ = false;
    std::vector<Collider*> dirty;
    dirty.swap(dirtyColliders_);
    for (Collider* collider : dirty) collider->inDirtyList_ = false;  // one marked again below is listed anew
    for (Collider* collider : dirty) {
        DetachCollider(*collider);
        AttachCollider(*collider);
        collider->dirty_ = false;
    }
    // Rebuilding after the whole collider loop means a body with five changed colliders is rebuilt
    // once, not five times.
    for (Rigidbody* body : bodies_) {
        if (body->shapeDirty_) body->Rebuild(*world_);
    }
    for (WheelCollider* wheel : wheels_) {
        if (wheel->wheelBody_) continue;
        Rigidbody* body = FindOwningBody(*wheel);
        if (!body) continue;
        wheel->wheelBody_ = body;
        body->wheels_.push_back(wheel);
        ++body->massVersion_;
    }
    for (ConfigurableJoint* joint : joints_) {
        if (joint->dirty_ && !joint->Build(lastDt_)) anyDirty_ = true;
    }
}

void PhysicsWorld::AttachCollider(Collider& collider) {
    if (!collider.HasShape()) return;
    // Mirrored and flat scales are made usable: (-2, 0, 1) becomes (2, kMinimumExtent, 1),
    // provided kMinimumExtent is below 1.
    const Vector3 scale = glm::max(glm::abs(collider.transform().lossyScale()), Vector3{kMinimumExtent});
    Vector3 offset{0.0f};
    collider.shape_ = collider.BuildShape(scale, offset);
    collider.shapeOffset_ = offset;
    if (!collider.shape_) return;
    // ColliderOf and ChildMayMeet find the collider of a compound child through this pointer.
    collider.shape_->setUserPointer(&collider);

    Rigidbody* body = collider.StandsAlone() ? nullptr : FindOwningBody(collider);
    if (body && collider.shape_->isConcave()) {
        log::Warning("Collider on '{0}' is a triangle mesh or terrain below a rigid body; it collides as static",
                     collider.gameObject().Path());
        body = nullptr;
    }
    if (body) {
        // Must be set before AddStandalone, which picks the pose and list by it; ObjectsMayCollide
        // also reads it to keep a trigger from meeting its own body.
        collider.body_ = body;
        body->colliders_.push_back(&collider);
        body->excludedLayersKnown_ = false;
        if (!collider.isTrigger) body->shapeDirty_ = true;
        if (collider.isTrigger) AddStandalone(collider, kTriggerObject);
        return;
    }
    // Standing alone wins over isTrigger, so such a collider becomes a mover even when marked as a
    // trigger.
    const int kind = collider.StandsAlone() ? kMoverObject : collider.isTrigger ? kTriggerObject : kStaticObject;
    AddStandalone(collider, kind);
}

void PhysicsWorld::AddStandalone(Collider& collider, int kind) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(collider.shape_.get());
    object->setUserPointer(&collider);
    object->setUserIndex(kind);
    int flags = object->getCollisionFlags();
    if (kind == kStaticObject) {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    } else {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        object->setActivationState(DISABLE_DEACTIVATION);
    }
    if (kind == kTriggerObject) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
    const Matrix4& m = collider.transform().localToWorldMatrix();
    collider.lastWorld_ = m;
    const btTransform pose = ToBullet(collider.transform().position(), collider.transform().rotation());
    btTransform offset = btTransform::getIdentity();
    offset.setOrigin(ToBullet(collider.shapeOffset_));
    if (collider.body_ && collider.body_->body_) {
        const btTransform bodyObject = collider.body_->ObjectTransform();
        // The trigger's pose in the body object's frame: with an unrotated body object at x = 10
        // and the trigger at x = 12, it is x = 2. The shape offset stays out of it and is
        // multiplied in last, along the collider's own axes.
        collider.localInBody_ = ToPose(bodyObject.inverse() * pose);
        object->setWorldTransform(bodyObject * ToBullet(collider.localInBody_) * offset);
    } else {
        object->setWorldTransform(pose * offset);
    }
    // Shape, kind, owner and pose have to be in place by now, since Bullet computes the bounding
    // box and may look for pairs during this call.
    world_->addCollisionObject(object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    collider.object_ = std::move(object);
    collider.chainSeen_ = false;
    ridingTriggerBuilt_ = true;
    if (collider.body_) {
        collider.ridingIndex_ = ridingTriggers_.size();
        ridingTriggers_.push_back(&collider);
    } else {
        freeStanding_.insert(std::upper_bound(freeStanding_.begin(), freeStanding_.end(), &collider, IdBefore),
                             &collider);
        // A step reads a free-standing collider's transform only when something on its chain changed.
        if (kind != kMoverObject) {
            for (Transform* t = &collider.transform(); t; t = t->parent()) t->Watch();
        }
    }
}

void PhysicsWorld::RemoveStandalone(Collider& collider) {
    if (!collider.object_) return;
    const std::size_t index = collider.ridingIndex_;
    // ridingIndex_ may be left over from an earlier listing, so the slot counts only if it still
    // holds this collider.
    if (index < ridingTriggers_.size() && ridingTriggers_[index] == &collider) {
        // The last entry fills the gap: removing B from [A, B, C] leaves [A, C] with C's index now
        // 1. Order is not kept.
        ridingTriggers_[index] = ridingTriggers_.back();
        ridingTriggers_[index]->ridingIndex_ = index;
        ridingTriggers_.pop_back();
    } else {
        const auto at = std::lower_bound(freeStanding_.begin(), freeStanding_.end(), &collider, IdBefore);
        if (at != freeStanding_.end() && *at == &collider) freeStanding_.erase(at);
    }
    // Bullet's world holds a plain pointer, so the object leaves it before being destroyed.
    world_->removeCollisionObject(collider.object_.get());
    collider.object_.reset();
}

void PhysicsWorld::DetachCollider(Collider& collider) {
    RemoveStandalone(collider);
    if (Rigidbody* body = collider.body_) {
        // The compound does not own its children, so the shape is taken out here, before shape_ is
        // reset below.
        if (!collider.isTrigger && body->compound_ && collider.shape_) {
            body->compound_->removeChildShape(collider.shape_.get());
        }
        body->colliders_.erase(std::remove(body->colliders_.begin(), body->colliders_.end(), &collider),
                               body->colliders_.end());
        body->excludedLayersKnown_ = false;
        body->shapeDirty_ = true;
        anyDirty_ = true;
    }
    collider.body_ = nullptr;
    collider.childIndex_ = -1;
    collider.shape_.reset();
    collider.meshInterface_.reset();
}

}  // namespace engine

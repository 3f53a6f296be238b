// The physics world, stepping: one physics step in the documented order, and the shown poses after the steps.
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/math/Rotations.h"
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

// ---- stepping ----

void PhysicsWorld::OnPhysicsStep(float dt) {
    if (!(dt > 0.0f)) return;
    lastDt_ = dt;
    Flush();
    SyncFromTransforms(dt);
    for (ConfigurableJoint* joint : joints_) joint->ApplyDrives(dt);
    StepWheels(dt);
    world_->stepSimulation(dt, 0, dt);
    if (dispatcher_->limitReached && !touchingPairsWarned_) {
        touchingPairsWarned_ = true;
        log::Warning(
            "Physics: more than {0} pairs of objects touch at once; new contacts are skipped until some "
            "part (too many bodies in one place)",
            dispatcher_->maxManifolds);
    }
    dispatcher_->limitReached = false;
    SyncToTransforms();
    CheckJointBreaks();
    CollectEvents();
    DeliverEvents();
    if (hashEveryStep_) ChainStepHash();
}

void PhysicsWorld::SyncFromTransforms(float dt) {
    for (Rigidbody* body : bodies_) {
        if (body->inBulletWorld_) body->PreStep(dt);
    }
    // Nothing between any trigger and its body changed since the last step (the usual case): the triggers only
    // ride along, and their parts are not even read.
    const Engine& owner = engine();
    const bool chainsMayHaveChanged = ridingTriggerBuilt_ || owner.reparentings() != reparentingsSeen_ ||
                                      owner.watchedChanges() != watchedChangesSeen_;
    for (Collider* trigger : ridingTriggers_) {
        if (trigger->body_->inBulletWorld_) {
            FollowBody(*trigger, chainsMayHaveChanged);
        } else {
            FollowTransform(*trigger);
        }
    }
    reparentingsSeen_ = owner.reparentings();
    watchedChangesSeen_ = owner.watchedChanges();
    ridingTriggerBuilt_ = false;
    // Free-standing colliders (buildings, fences, zones) have their chains watched too, so in a step in which
    // nothing on them changed only the character movers, which move every step they walk, are read.
    for (Collider* collider : freeStanding_) {
        if (chainsMayHaveChanged || collider->object_->getUserIndex() == kMoverObject) FollowTransform(*collider);
    }
}

// A trigger volume that rides on a body, where its own transform puts it now: a trigger on a moving part (a lift
// arm) follows the part, not the pose it had when the body was built. Its place in the body is worked out again
// only when a transform between it and the body has changed (their versions only grow, so an unchanged sum over
// an unchanged chain means no change) or anything was re-parented; otherwise it only rides along. The parts of
// the chain are watched, so a step in which none of them changed reads none of them.
void PhysicsWorld::FollowBody(Collider& trigger, bool chainMayHaveChanged) {
    if (chainMayHaveChanged) {
        Transform& bodyTransform = trigger.body_->transform();
        std::uint64_t chainVersion = 0;
        for (Transform* t = &trigger.transform(); t && t != &bodyTransform; t = t->parent()) {
            chainVersion += t->version();
            t->Watch();
        }
        const std::uint64_t reparentings = engine().reparentings();
        if (!trigger.chainSeen_ || chainVersion != trigger.chainVersionSeen_ ||
            reparentings != trigger.reparentingsSeen_) {
            const Quaternion toBody = math::Inverse(bodyTransform.rotation());
            trigger.localInBody_ = {math::Rotate(toBody, trigger.transform().position() - bodyTransform.position()),
                                    toBody * trigger.transform().rotation()};
            trigger.chainVersionSeen_ = chainVersion;
            trigger.reparentingsSeen_ = reparentings;
            trigger.chainSeen_ = true;
        }
    }
    btTransform offset = btTransform::getIdentity();
    offset.setOrigin(ToBullet(trigger.shapeOffset_));
    trigger.object_->setWorldTransform(trigger.body_->ObjectTransform() * ToBullet(trigger.localInBody_) * offset);
}

// A collider of no body moves in Bullet only when its transform has moved (a gate, the player's mover).
void PhysicsWorld::FollowTransform(Collider& collider) {
    const Matrix4& m = collider.transform().localToWorldMatrix();
    if (m == collider.lastWorld_) return;
    collider.lastWorld_ = m;
    btTransform offset = btTransform::getIdentity();
    offset.setOrigin(ToBullet(collider.shapeOffset_));
    collider.object_->setWorldTransform(ToBullet(collider.transform().position(), collider.transform().rotation()) *
                                        offset);
    world_->updateSingleAabb(collider.object_.get());
}

void PhysicsWorld::StepWheels(float dt) {
    for (Rigidbody* body : bodies_) {
        if (body->wheels_.empty() || !body->inBulletWorld_ || body->isKinematic) continue;
        btRigidBody* rigid = body->body_.get();
        bool wake = false;
        for (WheelCollider* wheel : body->wheels_) {
            wake = wake || wheel->motorTorque != 0.0f || wheel->brakeTorque != wheel->lastBrake_ ||
                   wheel->steerAngle != wheel->lastSteer_;
            wheel->lastBrake_ = wheel->brakeTorque;
            wheel->lastSteer_ = wheel->steerAngle;
        }
        if (wake) rigid->activate();
        if (!rigid->isActive()) continue;
        if (body->wheels_.front()->sprungVersion_ != body->massVersion_) WheelCollider::ComputeSprungMasses(*body);
        const btTransform objectPose = body->ObjectTransform();
        int grounded = 0;
        for (WheelCollider* wheel : body->wheels_) {
            if (wheel->IsLive() && wheel->Suspension(objectPose)) ++grounded;
        }
        // Predicted acceleration of the body from everything but the tyres: forces so far and gravity.
        const Vector3 external = ToEngine(rigid->getTotalForce() * rigid->getInvMass() + rigid->getGravity());
        for (WheelCollider* wheel : body->wheels_) {
            if (!wheel->IsLive()) continue;
            if (wheel->isGrounded_) {
                wheel->Tyre(dt, grounded, external);
            } else {
                wheel->SpinInAir(dt);
            }
        }
    }
}

namespace {

struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const PhysicsWorld& inWorld, const btCollisionObject* inSelf, const btVector3& from,
                  const btVector3& to)
        : ClosestConvexResultCallback(from, to), world(inWorld), self(inSelf) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == self || !object->hasContactResponse()) return false;
        return world.MayCollide(self, object);
    }
    const PhysicsWorld& world;
    const btCollisionObject* self;
};

}  // namespace

bool PhysicsWorld::MayCollide(const btCollisionObject* a, const btCollisionObject* b) const {
    return ObjectsMayCollide(a, b);
}

// Bullet clamps fast motion only for bodies whose shape is convex, and ours are compounds (the centre of mass
// shift needs one). So the sweep is ours: a sphere inside the body from where its centre was to where it got;
// a hit pulls the body back to the point of impact and the next step's contact stops it.
void PhysicsWorld::ClampFastMotion(Rigidbody& body) {
    btRigidBody* rigid = body.body_.get();
    const float radius = rigid->getCcdSweptSphereRadius();
    if (radius <= 0.0f || !rigid->isActive()) return;
    const btVector3 from = ToBullet(body.comBeforeStep_);
    const btVector3 to = rigid->getCenterOfMassPosition();
    const btVector3 motion = to - from;
    if (motion.length2() <= rigid->getCcdSquareMotionThreshold()) return;
    btSphereShape sphere(radius);
    SweepCallback callback(*this, rigid, from, to);
    world_->convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                            btTransform(btQuaternion::getIdentity(), to), callback, 0.0f);
    if (!callback.hasHit() || callback.m_closestHitFraction >= 1.0f) return;
    btTransform pose = rigid->getWorldTransform();
    pose.setOrigin(from + motion * callback.m_closestHitFraction);
    rigid->setWorldTransform(pose);
    rigid->setInterpolationWorldTransform(pose);
}

void PhysicsWorld::SyncToTransforms() {
    for (Rigidbody* body : bodies_) {
        if (!body->inBulletWorld_) continue;
        if (body->collisionDetectionMode != CollisionDetectionMode::Discrete && !body->isKinematic) {
            ClampFastMotion(*body);
        }
        body->PostStep();
    }
}

void PhysicsWorld::OnPhysicsDone() {
    const Time& time = engine().time();
    if (!(time.fixedDeltaTime > 0.0f)) return;
    const float alpha = std::clamp(static_cast<float>((time.time - time.fixedTime) / time.fixedDeltaTime), 0.0f, 1.0f);
    for (Rigidbody* body : bodies_) {
        if (body->inBulletWorld_) body->WriteShownPose(alpha);
    }
}

void PhysicsWorld::CheckJointBreaks() {
    std::vector<ConfigurableJoint*> broken;
    for (ConfigurableJoint* joint : joints_) {
        if (joint->CheckBreak()) broken.push_back(joint);
    }
    for (ConfigurableJoint* joint : broken) {
        log::Info("Joint on '{0}' broke", joint->gameObject().Path());
        joint->Teardown();
        joint->broken_ = true;
        engine().Destroy(*joint);
    }
}

}  // namespace engine

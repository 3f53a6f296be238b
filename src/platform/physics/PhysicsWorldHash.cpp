// The physics world, hashing: the exact state of the simulation after a step, for determinism checks (two
// engines in one process, a recording and its replay, two runs compared from the shell with `--hash`).
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Engine.h"
#include "platform/core/StateHash.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

#include <btBulletDynamicsCommon.h>

namespace engine {

namespace {

// Only the three used components of Bullet's vectors: the fourth is padding whose bits nobody promises.
void AddVector(StateHash& hash, const btVector3& v) {
    const float xyz[3] = {v.x(), v.y(), v.z()};
    hash.Add(xyz);
}

void AddRotation(StateHash& hash, const btQuaternion& q) {
    const float xyzw[4] = {q.x(), q.y(), q.z(), q.w()};
    hash.Add(xyzw);
}

}  // namespace

std::uint64_t PhysicsWorld::WorldHash() const {
    StateHash hash;
    hash.Add(engine().time().physicsStepCount);
    hash.Add(engine().random().State());
    // Bodies as Bullet holds them (centre-of-mass frame), in the order they joined the world.
    for (const Rigidbody* body : bodies_) {
        if (!body->body_) continue;
        const btRigidBody& bullet = *body->body_;
        AddVector(hash, bullet.getWorldTransform().getOrigin());
        AddRotation(hash, bullet.getOrientation());
        AddVector(hash, bullet.getLinearVelocity());
        AddVector(hash, bullet.getAngularVelocity());
        hash.Add(bullet.getActivationState());
    }
    for (const WheelCollider* wheel : wheels_) {
        hash.Add(wheel->angularVelocity_);
        hash.Add(wheel->spinAngle_);
        hash.Add(wheel->compression_);
        hash.Add(wheel->isGrounded_ ? 1 : 0);
        hash.Add(wheel->hit_.force);
        hash.Add(wheel->hit_.forwardSlip);
        hash.Add(wheel->hit_.sidewaysSlip);
    }
    // Character movers are kinematic: their Bullet object is where the game moved them.
    for (const Collider* collider : colliders_) {
        if (!collider->object_ || collider->object_->getUserIndex() != kMoverObject) continue;
        AddVector(hash, collider->object_->getWorldTransform().getOrigin());
    }
    return hash.value();
}

void PhysicsWorld::SetHashEveryStep(bool on) { hashEveryStep_ = on; }

void PhysicsWorld::ChainStepHash() {
    StateHash chain;
    chain.Add(stepChainHash_);
    chain.Add(WorldHash());
    stepChainHash_ = chain.value();
    ++hashedSteps_;
}

}  // namespace engine

// The physics world, queries: ray casts and sphere overlaps with layer masks and the trigger rule.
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

// ---- queries ----

namespace {

// Answers ray and sphere queries against the Bullet world. A ray goes through CastRay, whose
// callback rejects objects before their shapes are tested and then judges each hit by the collider
// it belongs to. A sphere overlap places a temporary probe and collects the colliders it touches
// into a list. Both call Flush before testing, so a query sees pending component changes and may
// itself build Bullet objects, and both use ColliderOf to get from a Bullet object to a collider.
struct QueryRayCallback final : btCollisionWorld::ClosestRayResultCallback {
    QueryRayCallback(const PhysicsWorld& inWorld, const btVector3& from, const btVector3& to, std::uint32_t inMask,
                     QueryTriggers inTriggers, const btCollisionObject* inSkipped)
        : ClosestRayResultCallback(from, to), world(inWorld), mask(inMask), triggers(inTriggers), skipped(inSkipped) {}

    // Replaces Bullet's own group and mask test, so layers are not judged here but for each hit in
    // addSingleResult.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == skipped) return false;
        // AddStandalone sets this flag on trigger objects, which lets them be turned away before
        // the costlier shape test.
        if (triggers == QueryTriggers::Ignore &&
            (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) {
            return false;
        }
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override;

    const PhysicsWorld& world;
    std::uint32_t mask;
    QueryTriggers triggers;
    const btCollisionObject* skipped;
    // Belongs to the hit point and normal held by the base class; null until a hit is accepted.
    Collider* collider = nullptr;
};

}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           std::uint32_t layerMask, QueryTriggers triggers) {
    return CastRay(origin, direction, hit, maxDistance, layerMask, triggers, nullptr);
}

bool PhysicsWorld::Raycast(const Rigidbody& passedBody, const Vector3& origin, const Vector3& direction,
                           RaycastHit& hit, float maxDistance, std::uint32_t layerMask, QueryTriggers triggers) {
    return CastRay(origin, direction, hit, maxDistance, layerMask, triggers, &passedBody);
}

bool PhysicsWorld::CastRay(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           std::uint32_t layerMask, QueryTriggers triggers, const Rigidbody* passedBody) {
    const float length = glm::length(direction);
    // The comparisons are negated so that NaN is refused too: NaN > 0 is false, and the negation
    // turns that into an early return.
    if (!(length > 1e-9f) || !(maxDistance > 0.0f)) return false;
    Flush();
    // Read after the build above: a body built only now has its object in the world from here on.
    const btCollisionObject* skipped = passedBody ? passedBody->body_.get() : nullptr;
    // The cap keeps the end point finite when maxDistance is infinite; nothing beyond 1e6 units is
    // found.
    const float distance = std::min(maxDistance, 1e6f);
    // With a unit direction, distances are in world units: direction (0, 0, 2) and a limit of 10
    // end the ray 10 units away, not 20.
    const Vector3 dir = direction / length;
    const btVector3 from = ToBullet(origin);
    const btVector3 to = ToBullet(origin + dir * distance);
    QueryRayCallback callback(*this, from, to, layerMask, triggers, skipped);
    world_->rayTest(from, to, callback);
    if (!callback.hasHit() || !callback.collider) return false;
    hit.collider = callback.collider;
    hit.rigidbody = callback.collider->attachedRigidbody();
    hit.point = ToEngine(callback.m_hitPointWorld);
    hit.normal = glm::normalize(ToEngine(callback.m_hitNormalWorld));
    // The fraction refers to the capped length, so distance is used and not maxDistance: 0.25 on a
    // ray of 40 gives 10.
    hit.distance = callback.m_closestHitFraction * distance;
    return true;
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t layerMask,
                           QueryTriggers triggers) {
    // For callers who only need a yes or no; the hit details are dropped.
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

namespace {

btScalar QueryRayCallback::addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) {
    // The check is made per collider and not per object, because one body can hold colliders on
    // different layers.
    Collider* found = world.ColliderOf(result.m_collisionObject, RayResultChild(result));
    if (!found || (found->isTrigger && triggers == QueryTriggers::Ignore) ||
        !((mask >> (found->gameObject().layer() & 31)) & 1u)) {
        return m_closestHitFraction;  // skipped: keep looking for a nearer acceptable hit
    }
    if (!PrepareRayResult(result, normalInWorldSpace, m_rayFromWorld, m_rayToWorld, m_closestHitFraction)) {
        return m_closestHitFraction;
    }
    // Set only once all checks have passed, together with the base class's record of the hit, so
    // the two describe the same one.
    collider = found;
    return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
}

struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const PhysicsWorld& inWorld, const btCollisionObject& inProbe, std::uint32_t inMask,
                    QueryTriggers inTriggers, std::vector<Collider*>& inFound)
        : world(inWorld), probe(inProbe), mask(inMask), triggers(inTriggers), found(inFound) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // Nothing else is refused at this stage; layers and triggers are checked for each contact
        // point below.
        return object != &probe;
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int index0,
                             const btCollisionObjectWrapper* wrap1, int, int index1) override {
        // Bullet can report points across a small gap; only touching or overlapping shapes count.
        if (point.getDistance() > 0.0f) return 0;
        // The probe may come first or second in the pair, so its side must be known before the
        // other object and its child index can be picked.
        const bool probeFirst = wrap0->getCollisionObject() == &probe;
        const btCollisionObject* other = probeFirst ? wrap1->getCollisionObject() : wrap0->getCollisionObject();
        const int index = probeFirst ? index1 : index0;
        Collider* collider = world.ColliderOf(other, other->getCollisionShape()->isCompound() ? index : -1);
        if (!collider || (collider->isTrigger && triggers == QueryTriggers::Ignore)) return 0;
        if (!((mask >> (collider->gameObject().layer() & 31)) & 1u)) return 0;
        // One collider can yield several points, so it is added only if it is not in the list yet.
        // The search is linear, and the order is the one in which Bullet reports contacts.
        if (std::find(found.begin(), found.end(), collider) == found.end()) found.push_back(collider);
        return 0;
    }

    const PhysicsWorld& world;
    const btCollisionObject& probe;
    std::uint32_t mask;
    QueryTriggers triggers;
    // Refers to the caller's vector, which must outlive the callback.
    std::vector<Collider*>& found;
};

}  // namespace

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask,
                                                   QueryTriggers triggers) {
    std::vector<Collider*> found;
    OverlapSphere(center, radius, found, layerMask, triggers);
    return found;
}

std::size_t PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& found,
                                        std::uint32_t layerMask, QueryTriggers triggers) {
    // Cleared before the radius check, so a zero, negative or NaN radius leaves an empty list and
    // not the results of an earlier call. Passing the same vector again reuses its memory.
    found.clear();
    if (!(radius > 0.0f)) return 0;
    Flush();
    // Shape and probe live on the stack, which works because the probe is never added to the world
    // and is needed only during contactTest.
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(center)));
    OverlapCallback callback(*this, probe, layerMask, triggers, found);
    world_->contactTest(&probe, callback);
    return found.size();
}

}  // namespace engine

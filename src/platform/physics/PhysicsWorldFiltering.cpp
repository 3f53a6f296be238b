// The physics world, filtering: which Bullet objects may meet (kinds, the layer matrix, ignored collider pairs).
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/internal/PhysicsWorldInternals.h"
#include "platform/physics/internal/RayRefinement.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>

namespace engine {

using namespace physics_internal;

// ---- filtering ----

namespace {

// Bullet asks this for every child of a compound against the shape it meets (the compound of a body against
// the terrain, a building, a static box): a child collider whose excludeLayers name the other collider's layer
// takes no part. So a vehicle's cosmetic boxes (cab, bonnet, mudguards) that exclude the terrain's layer cost
// nothing against the terrain, whose triangles would otherwise be walked under each of them every step, while
// they still meet the player and the other vehicles. It reads only the colliders the shapes belong to, so the
// one process-wide hook serves every world.
bool ChildMayMeet(const btCollisionShape* other, const btCollisionShape* child) {
    const auto* childCollider = static_cast<const Collider*>(child->getUserPointer());
    const auto* otherCollider = static_cast<const Collider*>(other->getUserPointer());
    if (!childCollider || !otherCollider || childCollider->excludeLayers == 0) return true;
    const int layer = otherCollider->gameObject().layer();
    return layer < 0 || layer >= 32 || !(childCollider->excludeLayers & (1u << layer));
}

}  // namespace

void PhysicsWorld::InstallChildFilter() { gCompoundChildShapePairCallback = &ChildMayMeet; }

// Walking the terrain's triangles under each child of a body is the dearest test of an ordinary step, and for a
// vehicle on its wheels it finds nothing: the wheels stand on the terrain by their rays, the body rides above it.
// A look at the terrain's samples under the body's box tells the same for the price of reading them. The margin
// covers Bullet's collision margins and contact threshold, so a body coming down onto the terrain is collided
// before it can reach it.
bool PhysicsWorld::TerrainOutOfReach(btBroadphasePair& pair) {
    constexpr float kReachMargin = 0.1f;  // metres
    const auto* first = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* second = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    const btCollisionObject* terrain = nullptr;
    const btBroadphaseProxy* other = nullptr;
    if (first->getCollisionShape()->getShapeType() == TERRAIN_SHAPE_PROXYTYPE) {
        terrain = first;
        other = pair.m_pProxy1;
    } else if (second->getCollisionShape()->getShapeType() == TERRAIN_SHAPE_PROXYTYPE) {
        terrain = second;
        other = pair.m_pProxy0;
    } else {
        return false;
    }
    const auto* collider = static_cast<const TerrainCollider*>(terrain->getCollisionShape()->getUserPointer());
    if (!collider || terrain->getUserIndex() < kStaticObject) return false;
    const btVector3& low = other->m_aabbMin;
    const btVector3& high = other->m_aabbMax;
    float highest = 0.0f;
    if (!collider->HighestPointIn(low.x(), low.z(), high.x(), high.z(), highest)) return false;
    if (low.y() <= highest + kReachMargin) return false;
    if (pair.m_algorithm) {
        // One list for every call: the frame allocates nothing here.
        static btManifoldArray manifolds;
        manifolds.resize(0);
        pair.m_algorithm->getAllContactManifolds(manifolds);
        for (int i = 0; i < manifolds.size(); ++i) manifolds[i]->clearManifold();
    }
    return true;
}

int PhysicsWorld::LayerOf(const btCollisionObject* object) const {
    // The user index tells what the user pointer holds: a Rigidbody for kBodyObject, a Collider
    // for the other kinds from kStaticObject up. kBodyObject must be tested first, because it also
    // passes the second test and the pointer would then be cast to the wrong type.
    const int kind = object->getUserIndex();
    if (kind == kBodyObject) return static_cast<const Rigidbody*>(object->getUserPointer())->gameObject().layer();
    if (kind >= kStaticObject) return static_cast<const Collider*>(object->getUserPointer())->gameObject().layer();
    return 0;
}

std::uint32_t PhysicsWorld::ExcludedLayersOf(const btCollisionObject* object) const {
    const int kind = object->getUserIndex();
    if (kind == kBodyObject) {
        const auto* body = static_cast<const Rigidbody*>(object->getUserPointer());
        // The mask is cached until AttachCollider or DetachCollider changes the body's colliders
        // and clears the flag.
        if (body->excludedLayersKnown_) return body->excludedLayers_;
        // Starts with all bits set and is narrowed by AND, so a layer is excluded for the body
        // only if every solid collider excludes it: 0110 and 0011 leave 0010. A body without
        // solids gets 0, or the untouched start value would shut out every layer.
        std::uint32_t excluded = kAllLayers;
        bool anySolid = false;
        for (const Collider* c : body->colliders_) {
            if (c->isTrigger) continue;
            excluded &= c->excludeLayers;
            anySolid = true;
        }
        body->excludedLayers_ = anySolid ? excluded : 0u;
        body->excludedLayersKnown_ = true;
        return body->excludedLayers_;
    }
    if (kind >= kStaticObject) return static_cast<const Collider*>(object->getUserPointer())->excludeLayers;
    return 0u;
}

bool PhysicsWorld::ObjectsMayCollide(const btCollisionObject* a, const btCollisionObject* b) const {
    const int kindA = a->getUserIndex();
    const int kindB = b->getUserIndex();
    if (kindA < kStaticObject || kindB < kStaticObject) return true;  // objects made outside the components
    auto ownerBody = [](const btCollisionObject* o, int kind) -> const Rigidbody* {
        if (kind == kBodyObject) return static_cast<const Rigidbody*>(o->getUserPointer());
        if (kind == kTriggerObject) return static_cast<const Collider*>(o->getUserPointer())->body_;
        return nullptr;
    };
    const Rigidbody* bodyA = ownerBody(a, kindA);
    const Rigidbody* bodyB = ownerBody(b, kindB);
    // Keeps a trigger from meeting the body it rides on or another trigger of that body. The null
    // check matters, since two objects without an owner would otherwise compare equal.
    if (bodyA && bodyA == bodyB) return false;
    const bool dynamicA = kindA == kBodyObject && !a->isStaticOrKinematicObject();
    const bool dynamicB = kindB == kBodyObject && !b->isStaticOrKinematicObject();
    if (!dynamicA && !dynamicB) {
        // Without a dynamic body only trigger volumes meet anything, and never static solids.
        const bool triggerA = kindA == kTriggerObject;
        const bool triggerB = kindB == kTriggerObject;
        // A trigger can thus meet a kinematic body, a mover or another trigger, while a mover
        // against a static solid or a kinematic body is refused.
        if (!triggerA && !triggerB) return false;
        if ((triggerA && kindB == kStaticObject) || (triggerB && kindA == kStaticObject)) return false;
    }
    const int layerA = LayerOf(a) & (kLayerCount - 1);
    const int layerB = LayerOf(b) & (kLayerCount - 1);
    // Only the row of layerA is read, which is enough because IgnoreLayerCollision writes both
    // rows alike.
    if (!(layerMasks_[static_cast<std::size_t>(layerA)] & (1u << layerB))) return false;
    // One side excluding the other's layer is enough to keep them apart.
    if (((ExcludedLayersOf(a) >> layerB) & 1u) || ((ExcludedLayersOf(b) >> layerA) & 1u)) return false;
    return ignoredObjectPairs_.empty() || !ignoredObjectPairs_.count(ObjectPairKey(a, b));
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    // Id 0 means that none has been given yet. Handing one out here lets a pair be ignored before
    // its colliders have entered the world.
    if (a.id_ == 0) a.id_ = nextColliderId_++;
    if (b.id_ == 0) b.id_ = nextColliderId_++;
    const std::uint64_t key = PairKey(a.id_, b.id_);
    if (ignore) {
        ignoredColliderPairs_.insert(key);
    } else {
        ignoredColliderPairs_.erase(key);
    }
    // Pending colliders must have their objects before objectOf looks for them.
    Flush();
    auto objectOf = [](Collider& c) -> btCollisionObject* {
        // A trigger or free collider has its own object, while a solid in a body is represented by
        // the body's. Null means that nothing is built, and RefreshIgnoredObjects then returns at
        // once.
        if (c.object_) return c.object_.get();
        if (c.body_ && !c.isTrigger) return c.body_->body_.get();
        return nullptr;
    };
    RefreshIgnoredObjects(objectOf(a), objectOf(b));
}

bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) const {
    return a.id_ && b.id_ && ignoredColliderPairs_.count(PairKey(a.id_, b.id_)) > 0;
}

void PhysicsWorld::RefreshIgnoredObjects(btCollisionObject* a, btCollisionObject* b) {
    if (!a || !b || a == b) return;
    // The objects are separated only when every collider pair between them is ignored.
    auto collidersOf = [this](btCollisionObject* o) {
        std::vector<Collider*> list;
        if (o->getUserIndex() == kBodyObject) {
            for (Collider* c : static_cast<Rigidbody*>(o->getUserPointer())->colliders_) {
                if (!c->isTrigger && c->shape_) list.push_back(c);
            }
        } else if (o->getUserIndex() >= kStaticObject) {
            list.push_back(static_cast<Collider*>(o->getUserPointer()));
        }
        return list;
    };
    // For a body with two solids against one wall, ignoring only one of the two pairs leaves this
    // false and the objects keep meeting.
    bool all = true;
    for (Collider* x : collidersOf(a)) {
        for (Collider* y : collidersOf(b)) all = all && ignoredColliderPairs_.count(PairKey(x->id_, y->id_)) > 0;
    }
    const std::uint64_t key = ObjectPairKey(a, b);
    const bool was = ignoredObjectPairs_.count(key) > 0;
    // An unchanged verdict skips the costly removal and re-adding below.
    if (all == was) return;
    if (all) {
        ignoredObjectPairs_.insert(key);
    } else {
        ignoredObjectPairs_.erase(key);
    }
    // Drop the broadphase pair (it is re-made, through the filter, when the objects next move or are re-added).
    btOverlappingPairCache* cache = world_->getPairCache();
    // An object without a broadphase handle is not in the world and has no pair to drop.
    if (a->getBroadphaseHandle() && b->getBroadphaseHandle()) {
        cache->removeOverlappingPair(a->getBroadphaseHandle(), b->getBroadphaseHandle(), dispatcher_.get());
    }
    if (!all) {
        // Re-adding one object makes Bullet pair it afresh with what it overlaps.
        for (btCollisionObject* o : {a, b}) {
            if (o->isStaticObject()) continue;
            btBroadphaseProxy* proxy = o->getBroadphaseHandle();
            if (!proxy) continue;
            // Group and mask are read before the removal, which destroys the proxy that holds
            // them.
            const int group = proxy->m_collisionFilterGroup;
            const int mask = proxy->m_collisionFilterMask;
            if (auto* rigid = btRigidBody::upcast(o)) {
                world_->removeRigidBody(rigid);
                world_->addRigidBody(rigid, group, mask);
                if (o->getUserIndex() == kBodyObject) {
                    auto* body = static_cast<Rigidbody*>(o->getUserPointer());
                    // addRigidBody gives the body the world's gravity again. Setting the
                    // remembered value to the opposite of useGravity makes it differ, so
                    // ApplySettings does not take the gravity for already applied.
                    body->appliedGravity_ = !body->useGravity;
                    body->ApplySettings();
                }
            } else {
                world_->removeCollisionObject(o);
                world_->addCollisionObject(o, group, mask);
            }
            // One re-added object is enough to form the pair again, so the second is left alone.
            break;
        }
    }
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) {
        log::Error("IgnoreLayerCollision: layers must be 0..31 (got {0} and {1})", layerA, layerB);
        return;
    }
    // A set bit means that the layers may meet. Ignoring 3 and 5 clears bit 5 in row 3 and bit 3
    // in row 5, which keeps the matrix symmetric.
    auto set = [&](int x, int y) {
        if (ignore) {
            layerMasks_[static_cast<std::size_t>(x)] &= ~(1u << y);
        } else {
            layerMasks_[static_cast<std::size_t>(x)] |= 1u << y;
        }
    };
    set(layerA, layerB);
    set(layerB, layerA);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    // Layers out of range count as not ignored, and nothing is logged.
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) return false;
    return !(layerMasks_[static_cast<std::size_t>(layerA)] & (1u << layerB));
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) const {
    if (!object) return nullptr;
    const int kind = object->getUserIndex();
    if (kind == kBodyObject) {
        const auto* body = static_cast<const Rigidbody*>(object->getUserPointer());
        const btCompoundShape* compound = body->compound_.get();
        if (!compound || compound->getNumChildShapes() == 0) return nullptr;
        // Callers pass -1 when the object's shape is not a compound; that, like an index out of
        // range, falls back to the first child.
        if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) childIndex = 0;
        return static_cast<Collider*>(compound->getChildShape(childIndex)->getUserPointer());
    }
    if (kind >= kStaticObject) return static_cast<Collider*>(object->getUserPointer());
    return nullptr;
}

}  // namespace engine

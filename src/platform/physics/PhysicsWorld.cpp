// The physics world: building Bullet objects from components, the step, pair tracking and event delivery,
// queries and collision filtering.
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/RayRefinement.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

std::uint64_t ObjectPairKey(const btCollisionObject* a, const btCollisionObject* b) {
    auto x = reinterpret_cast<std::uintptr_t>(a);
    auto y = reinterpret_cast<std::uintptr_t>(b);
    if (x > y) std::swap(x, y);
    return static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(y);
}

bool Contains(const std::vector<std::uint64_t>& sorted, std::uint64_t key) {
    return std::binary_search(sorted.begin(), sorted.end(), key);
}

// Contacts closer than this count as touching for collision events, metres.
constexpr float kContactDistance = 0.01f;

}  // namespace

// Broadphase pair filter: the layer matrix, ignored pairs and which kinds of object meet at all.
class PhysicsWorld::PairFilter final : public btOverlapFilterCallback {
public:
    explicit PairFilter(const PhysicsWorld& world) : world_(world) {}
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
        return world_.ObjectsMayCollide(static_cast<const btCollisionObject*>(proxy0->m_clientObject),
                                        static_cast<const btCollisionObject*>(proxy1->m_clientObject));
    }

private:
    const PhysicsWorld& world_;
};

// Bullet's dispatcher with a ceiling on its contact manifolds: a pair that has no collision algorithm yet is
// not collided while the ceiling is reached (pairs already touching carry on).
class PhysicsWorld::LimitedDispatcher final : public btCollisionDispatcher {
public:
    explicit LimitedDispatcher(btCollisionConfiguration* configuration) : btCollisionDispatcher(configuration) {
        setNearCallback(&LimitedDispatcher::NearCallback);
    }
    int maxManifolds = PhysicsWorld::kDefaultMaxTouchingPairs;
    bool limitReached = false;

private:
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
        auto& self = static_cast<LimitedDispatcher&>(dispatcher);
        if (pair.m_algorithm == nullptr && self.getNumManifolds() >= self.maxManifolds) {
            self.limitReached = true;
            return;
        }
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    }
};

struct PhysicsWorld::PendingEvent {
    enum Kind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter } kind;
    std::uint32_t a;
    std::uint32_t b;
    Vector3 relativeVelocity{0.0f};  // of a relative to b
    std::vector<ContactPoint> contacts;  // as a sees them (normals from b toward a)
};

PhysicsWorld::PhysicsWorld(Engine& engine) : Subsystem(engine) {
    configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<LimitedDispatcher>(configuration_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       configuration_.get());
    world_->setGravity(ToBullet(gravity_));
    pairFilter_ = std::make_unique<PairFilter>(*this);
    world_->getPairCache()->setOverlapFilterCallback(pairFilter_.get());
    layerMasks_.fill(kAllLayers);
}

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
        if (body->body_ && body->useGravity) body->body_->setGravity(ToBullet(gravity));
    }
}

void PhysicsWorld::SetSolverIterations(int iterations) {
    world_->getSolverInfo().m_numIterations = std::max(1, iterations);
}

void PhysicsWorld::SetMaxTouchingPairs(int pairs) { dispatcher_->maxManifolds = std::max(1, pairs); }

// ---- registration ----

void PhysicsWorld::AddCollider(Collider& collider) {
    if (collider.id_ == 0) collider.id_ = nextColliderId_++;
    collider.worldIndex_ = colliders_.size();
    colliders_.push_back(&collider);
    colliderById_[collider.id_] = &collider;
    MarkColliderDirty(collider);
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    if (colliderById_.erase(collider.id_) == 0) return;
    DetachCollider(collider);
    ForgetPairsOf(collider.id_);
    const std::size_t index = collider.worldIndex_;
    colliders_[index] = colliders_.back();
    colliders_[index]->worldIndex_ = index;
    colliders_.pop_back();
    dirtyColliders_.erase(std::remove(dirtyColliders_.begin(), dirtyColliders_.end(), &collider),
                          dirtyColliders_.end());
    collider.dirty_ = true;
}

void PhysicsWorld::MarkColliderDirty(Collider& collider) {
    if (!collider.dirty_ || std::find(dirtyColliders_.begin(), dirtyColliders_.end(), &collider) ==
                                dirtyColliders_.end()) {
        collider.dirty_ = true;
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
        if (wheel->world_ == this && wheel->wheelBody_ != &body) {
            RemoveWheel(*wheel);
            AddWheel(*wheel);
        }
    }
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
    auto it = std::find(bodies_.begin(), bodies_.end(), &body);
    if (it == bodies_.end()) return;
    for (ConfigurableJoint* joint : joints_) {
        if (joint->body_ == &body || joint->builtConnected_ == &body) {
            joint->Teardown();
            joint->dirty_ = true;
            anyDirty_ = true;
        }
    }
    for (Collider* collider : std::vector<Collider*>(body.colliders_)) {
        DetachCollider(*collider);
        MarkColliderDirty(*collider);
    }
    for (WheelCollider* wheel : std::vector<WheelCollider*>(body.wheels_)) {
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
    if (std::find(wheels_.begin(), wheels_.end(), &wheel) == wheels_.end()) wheels_.push_back(&wheel);
    wheel.wheelBody_ = nullptr;
    anyDirty_ = true;
}

void PhysicsWorld::RemoveWheel(WheelCollider& wheel) {
    wheels_.erase(std::remove(wheels_.begin(), wheels_.end(), &wheel), wheels_.end());
    if (Rigidbody* body = wheel.wheelBody_) {
        body->wheels_.erase(std::remove(body->wheels_.begin(), body->wheels_.end(), &wheel), body->wheels_.end());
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
    joint.Teardown();
    joints_.erase(std::remove(joints_.begin(), joints_.end(), &joint), joints_.end());
}

Rigidbody* PhysicsWorld::FindOwningBody(const Collider& collider) const {
    Rigidbody* body = collider.gameObject().GetComponentInParent<Rigidbody>();
    return (body && body->world_ == this && body->body_) ? body : nullptr;
}

// ---- building ----

void PhysicsWorld::Flush() {
    if (!anyDirty_) return;
    anyDirty_ = false;
    std::vector<Collider*> dirty;
    dirty.swap(dirtyColliders_);
    for (Collider* collider : dirty) {
        DetachCollider(*collider);
        AttachCollider(*collider);
        collider->dirty_ = false;
    }
    for (Rigidbody* body : bodies_) {
        if (body->shapeDirty_) RebuildBody(*body);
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
    const Vector3 scale = glm::max(glm::abs(collider.transform().lossyScale()), Vector3{kMinimumExtent});
    Vector3 offset{0.0f};
    collider.shape_ = collider.BuildShape(scale, offset);
    collider.shapeOffset_ = offset;
    if (!collider.shape_) return;
    collider.shape_->setUserPointer(&collider);

    Rigidbody* body = collider.StandsAlone() ? nullptr : FindOwningBody(collider);
    if (body && collider.shape_->isConcave()) {
        log::Warning("Collider on '{0}' is a triangle mesh or terrain below a rigid body; it collides as static",
                     collider.gameObject().Path());
        body = nullptr;
    }
    if (body) {
        collider.body_ = body;
        body->colliders_.push_back(&collider);
        if (!collider.isTrigger) body->shapeDirty_ = true;
        if (collider.isTrigger) AddStandalone(collider, kTriggerObject);
        return;
    }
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
        collider.localInBody_ = bodyObject.inverse() * pose;
        object->setWorldTransform(bodyObject * collider.localInBody_ * offset);
    } else {
        object->setWorldTransform(pose * offset);
    }
    world_->addCollisionObject(object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    collider.object_ = std::move(object);
}

void PhysicsWorld::RemoveStandalone(Collider& collider) {
    if (!collider.object_) return;
    world_->removeCollisionObject(collider.object_.get());
    collider.object_.reset();
}

void PhysicsWorld::DetachCollider(Collider& collider) {
    RemoveStandalone(collider);
    if (Rigidbody* body = collider.body_) {
        if (!collider.isTrigger && body->compound_ && collider.shape_) {
            body->compound_->removeChildShape(collider.shape_.get());
        }
        body->colliders_.erase(std::remove(body->colliders_.begin(), body->colliders_.end(), &collider),
                               body->colliders_.end());
        body->shapeDirty_ = true;
        anyDirty_ = true;
    }
    collider.body_ = nullptr;
    collider.childIndex_ = -1;
    collider.shape_.reset();
    collider.meshInterface_.reset();
}

void PhysicsWorld::RebuildBody(Rigidbody& body) {
    body.shapeDirty_ = false;
    const bool firstBuild = !body.inBulletWorld_ && body.compound_->getNumChildShapes() == 0;
    const btTransform objectPose = firstBuild ? ToBullet(body.transform().position(), body.transform().rotation())
                                              : body.ObjectTransform();
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(body.colliders_.size()));
    // Solid colliders first (their child index is their place in the list), triggers after.
    std::stable_partition(body.colliders_.begin(), body.colliders_.end(),
                          [](const Collider* c) { return !c->isTrigger; });
    Vector3 weighted{0.0f};
    float volume = 0.0f;
    std::vector<btTransform> childPoses;
    for (Collider* collider : body.colliders_) {
        if (collider->isTrigger || !collider->shape_) continue;
        const btTransform colliderPose = ToBullet(collider->transform().position(), collider->transform().rotation());
        collider->localInBody_ = objectPose.inverse() * colliderPose;
        btTransform offset = btTransform::getIdentity();
        offset.setOrigin(ToBullet(collider->shapeOffset_));
        const btTransform child = collider->localInBody_ * offset;
        btVector3 low, high;
        collider->shape_->getAabb(btTransform::getIdentity(), low, high);
        const btVector3 size = high - low;
        const float v = std::max(size.x() * size.y() * size.z(), 1e-9f);
        weighted += ToEngine(child.getOrigin()) * v;
        volume += v;
        childPoses.push_back(child);
    }
    if (!body.customCenterOfMass_) body.centerOfMass_ = volume > 0 ? weighted / volume : Vector3{0.0f};
    if (body.centerOfMass_ != body.comInBody_) {
        // Joint frames are held in the centre-of-mass frame: rebuild them around the new centre (after the bodies).
        for (ConfigurableJoint* joint : std::vector<ConfigurableJoint*>(body.joints_)) {
            joint->Teardown();
            joint->dirty_ = true;
        }
    }
    btTransform shift = btTransform::getIdentity();
    shift.setOrigin(-ToBullet(body.centerOfMass_));
    int index = 0;
    for (Collider* collider : body.colliders_) {
        if (collider->isTrigger || !collider->shape_) continue;
        collider->childIndex_ = index;
        compound->addChildShape(shift * childPoses[static_cast<std::size_t>(index)], collider->shape_.get());
        ++index;
    }
    if (body.inBulletWorld_) {
        world_->removeRigidBody(body.body_.get());
        // Out of the world until added below: settings applied meanwhile must not add it a second time.
        body.inBulletWorld_ = false;
    }
    body.compound_ = std::move(compound);
    body.body_->setCollisionShape(body.compound_.get());
    body.comInBody_ = body.centerOfMass_;
    body.SetObjectTransform(objectPose);
    body.appliedMass_ = -1.0f;  // forces the mass properties to be recomputed for the new shape
    body.ApplySettings();
    world_->addRigidBody(body.body_.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    body.inBulletWorld_ = true;
    body.ApplySettings();
    if (firstBuild) {
        body.writtenPosition_ = body.transform().position();
        body.writtenRotation_ = body.transform().rotation();
        body.previousPosition_ = body.writtenPosition_;
        body.previousRotation_ = body.writtenRotation_;
    }
    ++body.massVersion_;
    // Triggers that follow the body take up its new frame.
    for (Collider* collider : body.colliders_) {
        if (collider->isTrigger && collider->object_) {
            const btTransform pose = ToBullet(collider->transform().position(), collider->transform().rotation());
            collider->localInBody_ = objectPose.inverse() * pose;
        }
    }
}

void PhysicsWorld::ReaddBody(Rigidbody& body) {
    if (!body.inBulletWorld_) return;
    world_->removeRigidBody(body.body_.get());
    world_->addRigidBody(body.body_.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    body.appliedGravity_ = !body.useGravity;  // re-apply: adding resets the body's gravity
}

// ---- filtering ----

int PhysicsWorld::LayerOf(const btCollisionObject* object) const {
    const int kind = object->getUserIndex();
    if (kind == kBodyObject) return static_cast<const Rigidbody*>(object->getUserPointer())->gameObject().layer();
    if (kind >= kStaticObject) return static_cast<const Collider*>(object->getUserPointer())->gameObject().layer();
    return 0;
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
    if (bodyA && bodyA == bodyB) return false;
    const bool dynamicA = kindA == kBodyObject && !a->isStaticOrKinematicObject();
    const bool dynamicB = kindB == kBodyObject && !b->isStaticOrKinematicObject();
    if (!dynamicA && !dynamicB) {
        // Without a dynamic body only trigger volumes meet anything, and never static solids.
        const bool triggerA = kindA == kTriggerObject;
        const bool triggerB = kindB == kTriggerObject;
        if (!triggerA && !triggerB) return false;
        if ((triggerA && kindB == kStaticObject) || (triggerB && kindA == kStaticObject)) return false;
    }
    const int layerA = LayerOf(a) & (kLayerCount - 1);
    const int layerB = LayerOf(b) & (kLayerCount - 1);
    if (!(layerMasks_[static_cast<std::size_t>(layerA)] & (1u << layerB))) return false;
    return ignoredObjectPairs_.empty() || !ignoredObjectPairs_.count(ObjectPairKey(a, b));
}

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    if (a.id_ == 0) a.id_ = nextColliderId_++;
    if (b.id_ == 0) b.id_ = nextColliderId_++;
    const std::uint64_t key = PairKey(a.id_, b.id_);
    if (ignore) {
        ignoredColliderPairs_.insert(key);
    } else {
        ignoredColliderPairs_.erase(key);
    }
    Flush();
    auto objectOf = [](Collider& c) -> btCollisionObject* {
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
    bool all = true;
    for (Collider* x : collidersOf(a)) {
        for (Collider* y : collidersOf(b)) all = all && ignoredColliderPairs_.count(PairKey(x->id_, y->id_)) > 0;
    }
    const std::uint64_t key = ObjectPairKey(a, b);
    const bool was = ignoredObjectPairs_.count(key) > 0;
    if (all == was) return;
    if (all) {
        ignoredObjectPairs_.insert(key);
    } else {
        ignoredObjectPairs_.erase(key);
    }
    // Drop the broadphase pair (it is re-made, through the filter, when the objects next move or are re-added).
    btOverlappingPairCache* cache = world_->getPairCache();
    if (a->getBroadphaseHandle() && b->getBroadphaseHandle()) {
        cache->removeOverlappingPair(a->getBroadphaseHandle(), b->getBroadphaseHandle(), dispatcher_.get());
    }
    if (!all) {
        // Re-adding one object makes Bullet pair it afresh with what it overlaps.
        for (btCollisionObject* o : {a, b}) {
            if (o->isStaticObject()) continue;
            btBroadphaseProxy* proxy = o->getBroadphaseHandle();
            if (!proxy) continue;
            const int group = proxy->m_collisionFilterGroup;
            const int mask = proxy->m_collisionFilterMask;
            if (auto* rigid = btRigidBody::upcast(o)) {
                world_->removeRigidBody(rigid);
                world_->addRigidBody(rigid, group, mask);
                if (o->getUserIndex() == kBodyObject) {
                    auto* body = static_cast<Rigidbody*>(o->getUserPointer());
                    body->appliedGravity_ = !body->useGravity;
                    body->ApplySettings();
                }
            } else {
                world_->removeCollisionObject(o);
                world_->addCollisionObject(o, group, mask);
            }
            break;
        }
    }
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) {
        log::Error("IgnoreLayerCollision: layers must be 0..31 (got {0} and {1})", layerA, layerB);
        return;
    }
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
        if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) childIndex = 0;
        return static_cast<Collider*>(compound->getChildShape(childIndex)->getUserPointer());
    }
    if (kind >= kStaticObject) return static_cast<Collider*>(object->getUserPointer());
    return nullptr;
}

bool PhysicsWorld::ColliderPassesQuery(const Collider* collider, std::uint32_t layerMask,
                                       QueryTriggers triggers) const {
    if (!collider) return false;
    if (collider->isTrigger && triggers == QueryTriggers::Ignore) return false;
    const int layer = collider->gameObject().layer() & (kLayerCount - 1);
    return (layerMask >> layer) & 1u;
}

// ---- queries ----

namespace {

struct QueryRayCallback final : btCollisionWorld::ClosestRayResultCallback {
    QueryRayCallback(const PhysicsWorld& inWorld, const btVector3& from, const btVector3& to, std::uint32_t inMask,
                     QueryTriggers inTriggers)
        : ClosestRayResultCallback(from, to), world(inWorld), mask(inMask), triggers(inTriggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (triggers == QueryTriggers::Ignore && (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) {
            return false;
        }
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override;

    const PhysicsWorld& world;
    std::uint32_t mask;
    QueryTriggers triggers;
    Collider* collider = nullptr;
};

}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           std::uint32_t layerMask, QueryTriggers triggers) {
    const float length = glm::length(direction);
    if (!(length > 1e-9f) || !(maxDistance > 0.0f)) return false;
    Flush();
    const float distance = std::min(maxDistance, 1e6f);
    const Vector3 dir = direction / length;
    const btVector3 from = ToBullet(origin);
    const btVector3 to = ToBullet(origin + dir * distance);
    QueryRayCallback callback(*this, from, to, layerMask, triggers);
    world_->rayTest(from, to, callback);
    if (!callback.hasHit() || !callback.collider) return false;
    hit.collider = callback.collider;
    hit.rigidbody = callback.collider->attachedRigidbody();
    hit.point = ToEngine(callback.m_hitPointWorld);
    hit.normal = glm::normalize(ToEngine(callback.m_hitNormalWorld));
    hit.distance = callback.m_closestHitFraction * distance;
    return true;
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                           std::uint32_t layerMask, QueryTriggers triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

namespace {

btScalar QueryRayCallback::addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) {
    Collider* found = world.ColliderOf(result.m_collisionObject, RayResultChild(result));
    if (!found || (found->isTrigger && triggers == QueryTriggers::Ignore) ||
        !((mask >> (found->gameObject().layer() & 31)) & 1u)) {
        return m_closestHitFraction;  // skipped: keep looking for a nearer acceptable hit
    }
    if (!PrepareRayResult(result, normalInWorldSpace, m_rayFromWorld, m_rayToWorld, m_closestHitFraction)) {
        return m_closestHitFraction;
    }
    collider = found;
    return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
}

struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const PhysicsWorld& inWorld, const btCollisionObject& inProbe, std::uint32_t inMask,
                    QueryTriggers inTriggers)
        : world(inWorld), probe(inProbe), mask(inMask), triggers(inTriggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object != &probe;
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int, int index0,
                             const btCollisionObjectWrapper* wrap1, int, int index1) override {
        if (point.getDistance() > 0.0f) return 0;
        const bool probeFirst = wrap0->getCollisionObject() == &probe;
        const btCollisionObject* other = probeFirst ? wrap1->getCollisionObject() : wrap0->getCollisionObject();
        const int index = probeFirst ? index1 : index0;
        Collider* collider = world.ColliderOf(other, other->getCollisionShape()->isCompound() ? index : -1);
        if (!collider || (collider->isTrigger && triggers == QueryTriggers::Ignore)) return 0;
        if (!((mask >> (collider->gameObject().layer() & 31)) & 1u)) return 0;
        if (std::find(found.begin(), found.end(), collider) == found.end()) found.push_back(collider);
        return 0;
    }

    const PhysicsWorld& world;
    const btCollisionObject& probe;
    std::uint32_t mask;
    QueryTriggers triggers;
    std::vector<Collider*> found;
};

}  // namespace

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask,
                                                   QueryTriggers triggers) {
    if (!(radius > 0.0f)) return {};
    Flush();
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(center)));
    OverlapCallback callback(*this, probe, layerMask, triggers);
    world_->contactTest(&probe, callback);
    return callback.found;
}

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
        log::Warning("Physics: more than {0} pairs of objects touch at once; new contacts are skipped until some "
                     "part (too many bodies in one place)",
                     dispatcher_->maxManifolds);
    }
    dispatcher_->limitReached = false;
    SyncToTransforms();
    CheckJointBreaks();
    CollectEvents();
    DeliverEvents();
}

void PhysicsWorld::SyncFromTransforms(float dt) {
    for (Rigidbody* body : bodies_) {
        if (body->inBulletWorld_) body->PreStep(dt);
    }
    for (Collider* collider : colliders_) {
        if (!collider->object_) continue;
        if (collider->body_ && collider->body_->inBulletWorld_) {
            // A trigger volume that rides on a body.
            btTransform offset = btTransform::getIdentity();
            offset.setOrigin(ToBullet(collider->shapeOffset_));
            collider->object_->setWorldTransform(collider->body_->ObjectTransform() * collider->localInBody_ * offset);
            continue;
        }
        const Matrix4& m = collider->transform().localToWorldMatrix();
        if (m == collider->lastWorld_) continue;
        collider->lastWorld_ = m;
        btTransform offset = btTransform::getIdentity();
        offset.setOrigin(ToBullet(collider->shapeOffset_));
        collider->object_->setWorldTransform(
            ToBullet(collider->transform().position(), collider->transform().rotation()) * offset);
        world_->updateSingleAabb(collider->object_.get());
    }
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
    const float alpha =
        std::clamp(static_cast<float>((time.time - time.fixedTime) / time.fixedDeltaTime), 0.0f, 1.0f);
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

// ---- pairs and events ----

void PhysicsWorld::CollectEvents() {
    triggerPairs_.clear();
    contactPairs_.clear();
    newContacts_.clear();
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(i);
        const int points = manifold->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        const bool trigger = o0->getUserIndex() == kTriggerObject || o1->getUserIndex() == kTriggerObject;
        const bool compound0 = o0->getCollisionShape()->isCompound();
        const bool compound1 = o1->getCollisionShape()->isCompound();
        for (int p = 0; p < points; ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            if (point.getDistance() > (trigger ? 0.0f : kContactDistance)) continue;
            Collider* c0 = ColliderOf(o0, compound0 ? point.m_index0 : -1);
            Collider* c1 = ColliderOf(o1, compound1 ? point.m_index1 : -1);
            if (!c0 || !c1 || c0 == c1) continue;
            const std::uint64_t key = PairKey(c0->id_, c1->id_);
            if (!ignoredColliderPairs_.empty() && ignoredColliderPairs_.count(key)) continue;
            if (trigger) {
                triggerPairs_.push_back(key);
                continue;
            }
            contactPairs_.push_back(key);
            if (!Contains(previousContactPairs_, key)) {
                newContacts_.push_back({key, manifold, p, c0->id_ < c1->id_});
            }
        }
    }
    auto sortUnique = [](std::vector<std::uint64_t>& keys) {
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    };
    sortUnique(triggerPairs_);
    sortUnique(contactPairs_);

    events_.clear();
    auto idsOf = [](std::uint64_t key) {
        return std::pair<std::uint32_t, std::uint32_t>(static_cast<std::uint32_t>(key >> 32),
                                                       static_cast<std::uint32_t>(key & 0xffffffffu));
    };
    for (std::uint64_t key : triggerPairs_) {
        const auto [a, b] = idsOf(key);
        events_.push_back({Contains(previousTriggerPairs_, key) ? PendingEvent::TriggerStay
                                                                : PendingEvent::TriggerEnter,
                           a, b, Vector3{0.0f}, {}});
    }
    for (std::uint64_t key : previousTriggerPairs_) {
        if (Contains(triggerPairs_, key)) continue;
        const auto [a, b] = idsOf(key);
        events_.push_back({PendingEvent::TriggerExit, a, b, Vector3{0.0f}, {}});
    }

    // Collision-began events: one per new collider pair, at its first contact point.
    std::sort(newContacts_.begin(), newContacts_.end(),
              [](const ContactRecord& x, const ContactRecord& y) { return x.key < y.key; });
    auto pointVelocity = [this](std::uint32_t id, const Vector3& point) {
        auto it = colliderById_.find(id);
        if (it == colliderById_.end()) return Vector3{0.0f};
        const Collider* collider = it->second;
        if (const Rigidbody* body = collider->body_) {
            return body->velocityBeforeStep_ + glm::cross(body->angularVelocityBeforeStep_, point - body->comBeforeStep_);
        }
        if (const auto* mover = dynamic_cast<const CharacterController*>(collider)) return mover->velocity();
        return Vector3{0.0f};
    };
    for (std::size_t i = 0; i < newContacts_.size(); ++i) {
        if (i > 0 && newContacts_[i].key == newContacts_[i - 1].key) continue;
        const ContactRecord& record = newContacts_[i];
        const auto [a, b] = idsOf(record.key);
        const btPersistentManifold* manifold = record.manifold;
        // Bullet's normal points from body 1 toward body 0; ours from b toward a.
        const float sign = record.firstIsBody0 ? 1.0f : -1.0f;
        PendingEvent event{PendingEvent::CollisionEnter, a, b, Vector3{0.0f}, {}};
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            if (point.getDistance() > kContactDistance) continue;
            const btVector3 world = record.firstIsBody0 ? point.getPositionWorldOnA() : point.getPositionWorldOnB();
            event.contacts.push_back({ToEngine(world), ToEngine(point.m_normalWorldOnB) * sign, point.getDistance()});
        }
        const btManifoldPoint& first = manifold->getContactPoint(record.pointIndex);
        const Vector3 at = ToEngine(first.getPositionWorldOnB());
        event.relativeVelocity = pointVelocity(a, at) - pointVelocity(b, at);
        events_.push_back(std::move(event));
    }
    previousTriggerPairs_.swap(triggerPairs_);
    previousContactPairs_.swap(contactPairs_);
}

void PhysicsWorld::DeliverEvents() {
    auto find = [this](std::uint32_t id) -> Collider* {
        auto it = colliderById_.find(id);
        return it == colliderById_.end() ? nullptr : it->second;
    };
    // Each side's own object first, then the object of the body it belongs to when that is another object.
    auto sendTrigger = [](PendingEvent::Kind kind, Collider& self, Collider& other) {
        GameObject* targets[2] = {&self.gameObject(), nullptr};
        if (Rigidbody* body = self.attachedRigidbody(); body && &body->gameObject() != targets[0]) {
            targets[1] = &body->gameObject();
        }
        for (GameObject* target : targets) {
            if (!target) continue;
            if (kind == PendingEvent::TriggerEnter) target->SendTriggerEnter(other);
            if (kind == PendingEvent::TriggerStay) target->SendTriggerStay(other);
            if (kind == PendingEvent::TriggerExit) target->SendTriggerExit(other);
        }
    };
    auto sendCollision = [](Collider& self, const Collision& collision) {
        self.gameObject().SendCollisionEnter(collision);
        if (Rigidbody* body = self.attachedRigidbody(); body && &body->gameObject() != &self.gameObject()) {
            body->gameObject().SendCollisionEnter(collision);
        }
    };
    // Delivery works on its own list, kept between steps so that steady contact allocates nothing.
    std::vector<PendingEvent>& events = deliveryScratch_;
    events.clear();
    events.swap(events_);
    for (const PendingEvent& event : events) {
        Collider* a = find(event.a);
        Collider* b = find(event.b);
        if (!a || !b) continue;
        if (event.kind != PendingEvent::CollisionEnter) {
            sendTrigger(event.kind, *a, *b);
            a = find(event.a);
            b = find(event.b);
            if (a && b) sendTrigger(event.kind, *b, *a);
            continue;
        }
        Collision forA{b, b->attachedRigidbody(), &b->gameObject(), event.relativeVelocity, event.contacts};
        sendCollision(*a, forA);
        a = find(event.a);
        b = find(event.b);
        if (!a || !b) continue;
        Collision forB{a, a->attachedRigidbody(), &a->gameObject(), -event.relativeVelocity, event.contacts};
        for (ContactPoint& contact : forB.contacts) contact.normal = -contact.normal;
        sendCollision(*b, forB);
    }
}

void PhysicsWorld::ForgetPairsOf(std::uint32_t colliderId) {
    auto involves = [colliderId](std::uint64_t key) {
        return static_cast<std::uint32_t>(key >> 32) == colliderId ||
               static_cast<std::uint32_t>(key & 0xffffffffu) == colliderId;
    };
    previousTriggerPairs_.erase(std::remove_if(previousTriggerPairs_.begin(), previousTriggerPairs_.end(), involves),
                                previousTriggerPairs_.end());
    previousContactPairs_.erase(std::remove_if(previousContactPairs_.begin(), previousContactPairs_.end(), involves),
                                previousContactPairs_.end());
}

}  // namespace engine

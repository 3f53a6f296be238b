// The physics world, events: contact and trigger pairs gathered after Bullet's step and delivered after it.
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

// ---- pairs and events ----

void PhysicsWorld::CollectEvents() {
    // Reduces Bullet's manifolds to sorted lists of collider pair keys and compares them with the
    // lists of the previous step. For triggers, a key in both lists is a stay, one only in the new
    // list an enter, and one only in the old list an exit. Solid pairs produce an event only when
    // they are new. The results wait in events_ for DeliverEvents.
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
            // Bullet also keeps points whose shapes are still slightly apart. A trigger needs a
            // distance of zero or less, while solids are measured against kContactDistance.
            if (point.getDistance() > (trigger ? 0.0f : kContactDistance)) continue;
            // The point's index names a child only when the shape is a compound; for a triangle
            // mesh it would be a triangle number, so -1 is passed instead.
            Collider* c0 = ColliderOf(o0, compound0 ? point.m_index0 : -1);
            Collider* c1 = ColliderOf(o1, compound1 ? point.m_index1 : -1);
            if (!c0 || !c1 || c0 == c1) continue;
            const std::uint64_t key = PairKey(c0->id_, c1->id_);
            // Needed besides the object filter, which separates two objects only when all their
            // collider pairs are ignored. Two bodies may still meet here through one ignored pair
            // and one allowed pair.
            if (!ignoredColliderPairs_.empty() && ignoredColliderPairs_.count(key)) continue;
            if (trigger) {
                triggerPairs_.push_back(key);
                continue;
            }
            contactPairs_.push_back(key);
            if (!Contains(previousContactPairs_, key)) {
                // One record is added per point, so a pair can appear several times until the loop
                // below thins them out. The manifold belongs to Bullet, and the pointer is used
                // only within this call.
                newContacts_.push_back({key, manifold, p, c0->id_ < c1->id_});
            }
        }
    }
    auto sortUnique = [](std::vector<std::uint64_t>& keys) {
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    };
    // Several points give the same key, so 5, 3, 5 becomes 3, 5. Sorting also makes the order of
    // trigger events follow the ids and not the order of Bullet's manifolds.
    sortUnique(triggerPairs_);
    sortUnique(contactPairs_);

    events_.clear();
    auto idsOf = [](std::uint64_t key) {
        // The upper 32 bits hold the first id and the lower 32 bits the second: 0x0000000300000007
        // gives 3 and 7.
        return std::pair<std::uint32_t, std::uint32_t>(static_cast<std::uint32_t>(key >> 32),
                                                       static_cast<std::uint32_t>(key & 0xffffffffu));
    };
    for (std::uint64_t key : triggerPairs_) {
        const auto [a, b] = idsOf(key);
        events_.push_back(
            {Contains(previousTriggerPairs_, key) ? PendingEvent::TriggerStay : PendingEvent::TriggerEnter,
             a,
             b,
             Vector3{0.0f},
             {}});
    }
    // Exits are found from the old list, so a pair removed by ForgetPairsOf ends without an exit
    // event.
    for (std::uint64_t key : previousTriggerPairs_) {
        if (Contains(triggerPairs_, key)) continue;
        const auto [a, b] = idsOf(key);
        events_.push_back({PendingEvent::TriggerExit, a, b, Vector3{0.0f}, {}});
    }

    // Collision-began events: one per new collider pair, at its first contact point.
    std::sort(newContacts_.begin(), newContacts_.end(),
              [](const ContactRecord& x, const ContactRecord& y) { return x.key < y.key; });
    // Velocity of a collider at a world point, from the body's state before the step, since the
    // solver has already changed the current one. A body moving at (0, -5, 0) and spinning at (0,
    // 0, 2) has (0, -3, 0) at a point one unit along x from its centre of mass. Colliders with
    // neither body nor mover count as still.
    auto pointVelocity = [this](std::uint32_t id, const Vector3& point) {
        auto it = colliderById_.find(id);
        if (it == colliderById_.end()) return Vector3{0.0f};
        const Collider* collider = it->second;
        if (const Rigidbody* body = collider->body_) {
            return body->velocityBeforeStep_ +
                   glm::cross(body->angularVelocityBeforeStep_, point - body->comBeforeStep_);
        }
        if (const auto* mover = dynamic_cast<const CharacterController*>(collider)) return mover->velocity();
        return Vector3{0.0f};
    };
    for (std::size_t i = 0; i < newContacts_.size(); ++i) {
        // Sorting has put the records of one pair side by side, so a look at the previous key is
        // enough to keep one event per pair.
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
            // The position is taken on the surface of a, whichever side of the manifold Bullet has
            // put it on.
            const btVector3 world = record.firstIsBody0 ? point.getPositionWorldOnA() : point.getPositionWorldOnB();
            event.contacts.push_back({ToEngine(world), ToEngine(point.m_normalWorldOnB) * sign, point.getDistance()});
        }
        const btManifoldPoint& first = manifold->getContactPoint(record.pointIndex);
        const Vector3 at = ToEngine(first.getPositionWorldOnB());
        // This is the motion of a as seen from b: a falling at 5 onto a resting b gives (0, -5,
        // 0).
        event.relativeVelocity = pointVelocity(a, at) - pointVelocity(b, at);
        events_.push_back(std::move(event));
    }
    // Swapping reuses both buffers; the old lists that end up in the current ones are cleared when
    // the next call starts.
    previousTriggerPairs_.swap(triggerPairs_);
    previousContactPairs_.swap(contactPairs_);
}

void PhysicsWorld::DeliverEvents() {
    // Events carry ids and not pointers because a handler may remove colliders. Every id is looked
    // up again before each side is told, and a null result ends that event.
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
    // events_ is left empty, so anything added to it while handlers run does not disturb the list
    // being walked.
    events.swap(events_);
    for (const PendingEvent& event : events) {
        Collider* a = find(event.a);
        Collider* b = find(event.b);
        if (!a || !b) continue;
        if (event.kind != PendingEvent::CollisionEnter) {
            sendTrigger(event.kind, *a, *b);
            // The first side's handlers have run by now, so both pointers must be fetched again;
            // if either collider is gone, the second side hears nothing.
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
        // The second side gets the mirrored view: relative velocity and normals change sign, so
        // the normal points toward the receiver again, while positions and distances stay as they
        // are.
        Collision forB{a, a->attachedRigidbody(), &a->gameObject(), -event.relativeVelocity, event.contacts};
        for (ContactPoint& contact : forB.contacts) contact.normal = -contact.normal;
        sendCollision(*b, forB);
    }
}

void PhysicsWorld::ForgetPairsOf(std::uint32_t colliderId) {
    // An id may sit in either half of the key, so both are compared. remove_if keeps the remaining
    // keys in order, which leaves the lists sorted. If the same id touches something later, that
    // counts as a new pair.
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

// Inside the physics layer only: what the parts of the physics world share (pair keys, the broadphase filter,
// the pending event record). The world's code is split by section: PhysicsWorld.cpp (set-up and registration),
// PhysicsWorldBuilding.cpp, PhysicsWorldFiltering.cpp, PhysicsWorldQueries.cpp, PhysicsWorldStepping.cpp and
// PhysicsWorldEvents.cpp.
#pragma once

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/internal/BulletMath.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine::physics_internal {

inline std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

inline std::uint64_t ObjectPairKey(const btCollisionObject* a, const btCollisionObject* b) {
    auto x = reinterpret_cast<std::uintptr_t>(a);
    auto y = reinterpret_cast<std::uintptr_t>(b);
    if (x > y) std::swap(x, y);
    return static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(y);
}

inline bool Contains(const std::vector<std::uint64_t>& sorted, std::uint64_t key) {
    return std::binary_search(sorted.begin(), sorted.end(), key);
}

// Contacts closer than this count as touching for collision events, metres.
inline constexpr float kContactDistance = 0.01f;

}  // namespace engine::physics_internal

namespace engine {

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
        if (TerrainOutOfReach(pair)) return;
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    }
};

struct PhysicsWorld::PendingEvent {
    enum Kind { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter } kind;
    std::uint32_t a;
    std::uint32_t b;
    Vector3 relativeVelocity{0.0f};      // of a relative to b
    std::vector<ContactPoint> contacts;  // as a sees them (normals from b toward a)
};

}  // namespace engine

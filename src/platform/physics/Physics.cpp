// The static query front of the current engine's physics world.
#include "platform/physics/Physics.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

// Forwards static calls to the physics world of the current engine. Each call looks the world up
// afresh through World(), which logs an error and returns null when there is no engine or it has
// no physics world. The callers then return a default result or do nothing.
PhysicsWorld* Physics::World() {
    Engine* engine = Engine::Current();
    PhysicsWorld* world = engine ? engine->GetSubsystem<PhysicsWorld>() : nullptr;
    if (!world) log::Error("Physics query without a physics world in the current engine");
    return world;
}

// Without a world the short circuit returns false and leaves hit as the caller passed it.
bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask, QueryTriggers triggers) {
    PhysicsWorld* world = World();
    return world && world->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t layerMask,
                      QueryTriggers triggers) {
    PhysicsWorld* world = World();
    return world && world->Raycast(origin, direction, maxDistance, layerMask, triggers);
}

// An empty list can mean no overlap or no world; only the log tells them apart.
std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask,
                                              QueryTriggers triggers) {
    PhysicsWorld* world = World();
    return world ? world->OverlapSphere(center, radius, layerMask, triggers) : std::vector<Collider*>{};
}

void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    if (PhysicsWorld* world = World()) world->IgnoreCollision(a, b, ignore);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (PhysicsWorld* world = World()) world->IgnoreLayerCollision(layerA, layerB, ignore);
}

// Without a world this gives 9.81 m/s² downward, the value a new PhysicsWorld starts with, rather
// than zero.
Vector3 Physics::gravity() {
    PhysicsWorld* world = World();
    return world ? world->gravity() : Vector3{0.0f, -9.81f, 0.0f};
}

void Physics::SetGravity(const Vector3& gravity) {
    if (PhysicsWorld* world = World()) world->SetGravity(gravity);
}

}  // namespace engine

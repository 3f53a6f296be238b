// Queries of the physics world of the current engine, for game code anywhere.
#pragma once

#include "platform/physics/PhysicsTypes.h"

#include <vector>

namespace engine {

class Collider;
class PhysicsWorld;

// Reaches the world through Engine::Current(). Without a current engine or physics world the calls log an
// error and report nothing (no hit, no overlap).
struct Physics {
    static PhysicsWorld* World();
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = 1e30f,
                        std::uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = 1e30f,
                        std::uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                                std::uint32_t layerMask = kAllLayers,
                                                QueryTriggers triggers = QueryTriggers::Ignore);
    static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static Vector3 gravity();
    static void SetGravity(const Vector3& gravity);
};

}  // namespace engine

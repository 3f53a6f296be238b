// Ray bundle from focus to camera, and the pull-in.
#include "cameras/CameraCollision.h"

#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// Bodies in a row along one ray (a trailer behind the tractor) are stepped over; past this many the rest of the
// ray counts as free.
constexpr int kMostBodiesStepped = 8;
// How far past a stepped-over body's surface the ray starts again, metres.
constexpr float kStepPast = 0.01f;

bool PullsCameraIn(const engine::RaycastHit& hit) {
    if (hit.rigidbody) return false;
    return dynamic_cast<const engine::CharacterController*>(hit.collider) == nullptr;
}

}  // namespace

engine::Vector3 CameraCollision::PullIn(engine::PhysicsWorld& world, const engine::Vector3& focus,
                                        const engine::Vector3& desired) {
    const engine::Vector3 offset = desired - focus;
    const float length = glm::length(offset);
    if (!(length > kMinimumDistance)) return desired;
    const engine::Vector3 direction = offset / length;
    // Two directions across the view; world up stands in unless the view runs straight up or down.
    engine::Vector3 across = glm::cross(engine::Vector3{0.0f, 1.0f, 0.0f}, direction);
    if (glm::length(across) < 1e-3f) across = glm::cross(engine::Vector3{1.0f, 0.0f, 0.0f}, direction);
    across = glm::normalize(across);
    const engine::Vector3 upAcross = glm::cross(direction, across);

    float free = FreeDistance(world, focus, direction, length);
    for (const engine::Vector3& side : {across, -across, upAcross, -upAcross}) {
        free = std::min(free, FreeDistance(world, focus + side * kProbeRadius, direction, length));
    }
    if (free >= length) return desired;
    return focus + direction * std::max(kMinimumDistance, free - kSurfaceGap);
}

float CameraCollision::FreeDistance(engine::PhysicsWorld& world, engine::Vector3 origin,
                                    const engine::Vector3& direction, float length) {
    float travelled = 0.0f;
    for (int stepped = 0; stepped <= kMostBodiesStepped; ++stepped) {
        engine::RaycastHit hit;
        if (!world.Raycast(origin, direction, hit, length - travelled)) return length;
        if (PullsCameraIn(hit)) return travelled + hit.distance;
        travelled += hit.distance + kStepPast;
        if (travelled >= length) return length;
        origin = hit.point + direction * kStepPast;
    }
    return length;
}

}  // namespace game

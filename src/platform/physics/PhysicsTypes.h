// Plain value types shared by the physics components: force modes, body settings, query results and the
// collision record handed to OnCollisionEnter.
#pragma once

#include "platform/core/Reflection.h"
#include "platform/math/Types.h"

#include <cstdint>
#include <vector>

namespace engine {

class Collider;
class Rigidbody;
class GameObject;

// A rigid pose (position and rotation), e.g. of a collider in its body's frame.
struct RigidPose {
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// Every layer: the default mask of queries.
inline constexpr std::uint32_t kAllLayers = 0xffffffffu;
inline constexpr int kLayerCount = 32;

// How AddForce and AddTorque read their vector.
enum class ForceMode {
    Force,           // newtons (N·m for torque), acting over the step: impulse = value · dt
    Acceleration,    // m/s² (rad/s²), over the step, independent of mass
    Impulse,         // N·s (N·m·s), at once
    VelocityChange,  // m/s (rad/s), at once, independent of mass
};

enum class RigidbodyInterpolation { None, Interpolate };

// Discrete tests at step ends; the continuous modes sweep a sphere inside the body along each step's motion.
enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };

// Whether queries report trigger volumes.
enum class QueryTriggers { Ignore, Collide };

// Frozen axes of a rigid body, world frame, as bit flags (combine with |).
enum RigidbodyConstraints : std::uint32_t {
    kFreezeNone = 0,
    kFreezePositionX = 1u << 1,
    kFreezePositionY = 1u << 2,
    kFreezePositionZ = 1u << 3,
    kFreezeRotationX = 1u << 4,
    kFreezeRotationY = 1u << 5,
    kFreezeRotationZ = 1u << 6,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

// A world-space box.
struct Bounds {
    Vector3 center{0.0f};
    Vector3 extents{0.0f};  // half size, metres

    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }
    bool Contains(const Vector3& point) const;
    bool Intersects(const Bounds& other) const;
};

// The first thing a ray met.
struct RaycastHit {
    Collider* collider = nullptr;    // valid until the collider is destroyed; do not keep past the call
    Rigidbody* rigidbody = nullptr;  // the body the collider belongs to, or null for static colliders
    Vector3 point{0.0f};             // world space, metres
    Vector3 normal{0.0f};            // surface normal at the point, world space, unit length
    float distance = 0.0f;           // from the ray's origin, metres
};

struct ContactPoint {
    Vector3 point{0.0f};      // world space
    Vector3 normal{0.0f};     // from the other collider toward this one, world space
    float separation = 0.0f;  // negative when penetrating, metres
};

// What OnCollisionEnter receives: the other side of a contact that began in the last physics step.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // the other collider's body, or null
    GameObject* gameObject = nullptr;
    // Velocity of this side relative to the other at the first contact point, just before the contact, m/s.
    Vector3 relativeVelocity{0.0f};
    std::vector<ContactPoint> contacts;
};

// A spring-damper along a travel: used by the wheel suspension.
struct JointSpring {
    float spring = 35000.0f;      // N/m
    float damper = 4500.0f;       // N·s/m
    float targetPosition = 0.5f;  // rest point of the travel, 0..1 (see WheelCollider)

    static void Reflect(TypeBuilder<JointSpring>& type) {
        type.Field("spring", &JointSpring::spring)
            .Field("damper", &JointSpring::damper)
            .Field("targetPosition", &JointSpring::targetPosition);
    }
};

template <>
struct EnumNames<ForceMode> {
    static constexpr const char* names[] = {"Force", "Acceleration", "Impulse", "VelocityChange"};
};
template <>
struct EnumNames<RigidbodyInterpolation> {
    static constexpr const char* names[] = {"None", "Interpolate"};
};
template <>
struct EnumNames<CollisionDetectionMode> {
    static constexpr const char* names[] = {"Discrete", "Continuous", "ContinuousDynamic", "ContinuousSpeculative"};
};
template <>
struct EnumNames<QueryTriggers> {
    static constexpr const char* names[] = {"Ignore", "Collide"};
};

}  // namespace engine

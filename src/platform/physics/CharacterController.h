// The character mover: a kinematic upright capsule moved by a displacement with collide-and-slide (convex
// sweeps), a step offset and a slope limit. Trigger volumes see it; dynamic bodies are pushed off it.
#pragma once

#include "platform/physics/Collider.h"

#include <cstdint>

class btConvexShape;

namespace engine {

// Which sides of the capsule touched something during the last Move (bit flags).
enum CollisionFlags : std::uint32_t {
    kCollidedNone = 0,
    kCollidedSides = 1,
    kCollidedAbove = 2,
    kCollidedBelow = 4,
};

// Switch it off (SetEnabled(false)) to place its object directly: a disabled mover leaves the physics world
// and comes back where its object then stands. The capsule stays upright whatever the object's rotation.
class CharacterController final : public Collider {
public:
    ENGINE_COMPONENT(CharacterController, Collider)

    CharacterController();
    ~CharacterController() override;

    float height = 2.0f;       // total capsule height including the caps, metres
    float radius = 0.5f;       // metres
    Vector3 center{0.0f};      // capsule centre in the object's local frame, metres
    float stepOffset = 0.3f;   // tallest step climbed without jumping, metres
    float slopeLimit = 45.0f;  // steepest walkable ground, degrees from level
    float skinWidth = 0.08f;   // gap kept to surfaces, metres

    // Moves by `displacement` (world space, metres), sliding along what it meets; returns the sides that touched.
    std::uint32_t Move(const Vector3& displacement);
    // Stays where it is this frame, as a Move of nothing would, without sweeping: the velocity becomes zero and
    // what the last Move found (grounded, the sides touched) stands. For a caller that knows the mover is at rest.
    void Rest() { velocity_ = Vector3{0.0f}; }
    // Moves by `speed` (m/s, world space) × the frame time, with gravity not applied (as callers expect).
    bool SimpleMove(const Vector3& speed);
    // Standing on walkable ground after the last Move.
    bool isGrounded() const { return isGrounded_; }
    std::uint32_t collisionFlags() const { return flags_; }
    // Actual movement of the last Move divided by the step or frame time it ran in, m/s.
    Vector3 velocity() const { return velocity_; }

    static void Reflect(TypeBuilder<CharacterController>& type);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale, Vector3& offset) override;
    bool StandsAlone() const override { return true; }

private:
    struct SweepResult;
    Vector3 CapsuleCenter() const;
    SweepResult Sweep(const Vector3& from, const Vector3& to) const;
    Vector3 Slide(Vector3 position, Vector3 motion, bool horizontalOnly, std::uint32_t& flags) const;
    bool WalkableBelow(const Vector3& position) const;
    // The first solid surface straight below `from` within `reach` metres: its height (world y) and normal.
    bool GroundBelow(const Vector3& from, float reach, float& groundHeight, Vector3& normal) const;
    void PlaceAt(const Vector3& capsuleCenter);

    std::unique_ptr<btConvexShape> sweepShape_;
    float sweepRadius_ = 0.0f;
    float sweepHeight_ = 0.0f;
    bool isGrounded_ = false;
    std::uint32_t flags_ = kCollidedNone;
    Vector3 velocity_{0.0f};
};

}  // namespace engine

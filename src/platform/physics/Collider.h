// The base of every collider: the trigger flag, world bounds, the owning rigid body and the Bullet shape the
// physics world builds from the concrete collider's settings.
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/PhysicsTypes.h"

#include <cstdint>
#include <memory>

class btCollisionObject;
class btCollisionShape;
class btStridingMeshInterface;

namespace engine {

class PhysicsWorld;
class Rigidbody;

// Smallest dimension of a built shape, metres: degenerate settings still give a valid Bullet shape.
inline constexpr float kMinimumExtent = 0.001f;
// Largest size or radius a collider setting may give, metres: the village is 400 m across, and Bullet loses
// its precision on far larger shapes (bodies fall through them).
inline constexpr float kMaximumExtent = 10000.0f;

// A collider is solid, or a trigger volume that reports overlaps and is passed through. Solid colliders on or
// below a Rigidbody form that body's compound shape; others are static. Settings are read when the physics
// world next steps after the collider is enabled; change them later and call RefreshShape().
class Collider : public Behaviour {
public:
    ENGINE_COMPONENT(Collider, Behaviour)

    // Out of line: the Bullet objects it holds are complete only inside the physics layer.
    Collider();
    ~Collider() override;

    // Overlaps are reported through OnTriggerEnter/Stay/Exit and nothing collides with it.
    bool isTrigger = false;
    // Layers (bit n for layer n) whose objects this collider never meets: no contact, no trigger event, on top
    // of the world's layer matrix. Queries are not affected. A body's solid colliders meet the world as one
    // compound, so the body leaves out only the layers every one of them excludes. Read when pairs are made:
    // change it before the collider enters the world, or call RefreshShape().
    std::uint32_t excludeLayers = 0;

    // The body whose compound shape (or trigger set) this collider belongs to; null for static colliders.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the collider as it stands in the physics world, or around its settings before
    // it entered the world.
    Bounds bounds() const;
    // Rebuilds the Bullet shape from the present settings (size, radius, mesh...) at the next step.
    void RefreshShape();

    static void Reflect(TypeBuilder<Collider>& type);

protected:
    // The shape in the collider's own frame, with `scale` (the object's world scale) applied. `offset` receives
    // the shape's centre in that frame (the collider's `center`, scaled). Null when the settings make no shape.
    virtual std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale, Vector3& offset) = 0;
    // Colliders that Bullet sees as a standalone kinematic object even below a body (the character mover), or
    // not at all (wheels, which cast rays).
    virtual bool StandsAlone() const { return false; }
    virtual bool HasShape() const { return true; }

    void OnEnable() override;
    void OnDisable() override;

    PhysicsWorld* world() const { return world_; }
    // A size or radius setting (`what`, metres) as a shape can use it, within kMinimumExtent..kMaximumExtent.
    // A value of 0 or below, or above the largest, gets one warning per collider naming its object.
    float CheckedExtent(float value, const char* what) const;

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    friend class CharacterController;
    friend class MeshCollider;
    friend class WheelCollider;

    PhysicsWorld* world_ = nullptr;
    std::uint32_t id_ = 0;
    Rigidbody* body_ = nullptr;  // set while this collider is a child of the body's compound or trigger set
    int childIndex_ = -1;        // index in the body's compound, -1 when standalone
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btStridingMeshInterface> meshInterface_;
    std::unique_ptr<btCollisionObject> object_;  // standalone object (static, trigger or mover)
    Vector3 shapeOffset_{0.0f};                  // shape centre in the collider frame (scaled)
    Matrix4 lastWorld_{0.0f};                    // collider pose last copied into Bullet
    RigidPose localInBody_;                      // collider frame in the body frame
    // What a trigger riding on a body last worked out localInBody_ from: the versions of the transforms between
    // it and the body, and the engine's count of re-parentings. Cleared whenever the trigger is (re)built.
    std::uint64_t chainVersionSeen_ = 0;
    std::uint64_t reparentingsSeen_ = 0;
    bool chainSeen_ = false;
    std::size_t worldIndex_ = 0;   // slot in the world's collider list
    std::size_t ridingIndex_ = 0;  // slot in the world's riding triggers, while one
    bool dirty_ = true;
    bool inDirtyList_ = false;  // listed in the world's dirtyColliders_ (so marking it again is no search)
    mutable bool extentWarned_ = false;
};

}  // namespace engine

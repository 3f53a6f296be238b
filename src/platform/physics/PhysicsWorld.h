// The physics world of one engine: Bullet's dynamics world stepped in each physics step, with the wheels,
// joint drives and our drag rule before it and trigger and collision callbacks after it; ray and sphere queries;
// the layer collision matrix and ignored collider pairs.
#pragma once

#include "platform/core/Subsystem.h"
#include "platform/physics/PhysicsTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btPersistentManifold;
class btSequentialImpulseConstraintSolver;

struct btBroadphasePair;

namespace engine {

class CharacterController;
class Collider;
class ConfigurableJoint;
class Rigidbody;
class WheelCollider;

// Ownership: components own their Bullet objects; the world owns Bullet's world and keeps non-owning lists of
// the live components, which register in OnEnable and leave in OnDisable. Callbacks are gathered first and
// delivered after Bullet has finished, each re-checking that both colliders still exist.
class PhysicsWorld final : public Subsystem {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    // m/s², world space; default (0, -9.81, 0).
    void SetGravity(const Vector3& gravity);
    Vector3 gravity() const { return gravity_; }

    // One physics step of `dt` seconds, no substeps: see docs/physics.md for the order.
    void OnPhysicsStep(float dt) override;
    // After the frame's physics steps: takes up Transform writes made since the last step (teleports) and
    // writes the interpolated shown pose of interpolating bodies.
    void OnPhysicsDone() override;

    // First hit along the ray within maxDistance (metres); `direction` need not be unit length.
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                 std::uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = 1e30f,
                 std::uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
    // The same, passing through every part of `passedBody`: a vehicle probing the ground under its own wheels
    // neither stops at its own chassis nor pays for searching it.
    bool Raycast(const Rigidbody& passedBody, const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                 float maxDistance, std::uint32_t layerMask = kAllLayers,
                 QueryTriggers triggers = QueryTriggers::Ignore);
    // Colliders touching the sphere (narrow phase), each once, in no promised order.
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask = kAllLayers,
                                         QueryTriggers triggers = QueryTriggers::Ignore);
    // The same into `found` (cleared first), whose capacity is kept: a query made every frame allocates nothing
    // once the list has grown. Returns the number found.
    std::size_t OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& found,
                              std::uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore);

    // Stops (or restores) contacts and trigger events between two colliders. A pair of Bullet objects (a
    // body's compound and another collider) is separated only once every collider pair between them is ignored.
    void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    bool GetIgnoreCollision(const Collider& a, const Collider& b) const;
    // Layer collision matrix; every layer collides with every layer by default.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    // Internal, for tests: the objects Bullet's world holds (bodies, standalone colliders).
    int objectCount() const;
    // Internal, for tests: pairs of Bullet objects in contact now (contact manifolds).
    int touchingPairCount() const;
    // Builds the Bullet objects of components enabled since the last step (the step does this itself).
    void Flush();
    // Solver iterations of the whole world (Bullet's default is 10).
    void SetSolverIterations(int iterations);
    // Most pairs of Bullet objects in contact at once (Bullet's contact manifolds). Beyond it pairs that start
    // touching are not collided until others part, with one warning: 2000 bodies dropped on one point would
    // otherwise build two million manifolds and several gigabytes. Default kDefaultMaxTouchingPairs.
    static constexpr int kDefaultMaxTouchingPairs = 20000;
    void SetMaxTouchingPairs(int pairs);

    // A hash of the exact simulation state after the last step: every body's pose, velocities and sleep state
    // (Bullet's own, centre-of-mass frame), every wheel's spin, compression and tyre contact, every character
    // mover's place, the engine's random state and the step count. Two runs with equal hashes hold the same
    // world, bit for bit. Costs about 0.1 µs per body.
    std::uint64_t WorldHash() const;
    // With `on`, every physics step ends by chaining its WorldHash into stepChainHash(): two runs whose chains
    // agree agreed after every step, not only at the end. Off by default.
    void SetHashEveryStep(bool on);
    std::uint64_t stepChainHash() const { return stepChainHash_; }
    // Steps chained so far.
    std::uint64_t hashedSteps() const { return hashedSteps_; }

    // Internal to the physics layer (its queries and movers). Whether two Bullet objects may meet: kinds of
    // object, the layer matrix and ignored pairs.
    bool MayCollide(const btCollisionObject* a, const btCollisionObject* b) const;
    // The collider behind a Bullet object and compound child index (-1 for none); null when none.
    Collider* ColliderOf(const btCollisionObject* object, int childIndex) const;

private:
    friend class Collider;
    friend class Rigidbody;
    // Sets Bullet's hook that leaves out the compound children whose excludeLayers name what they meet.
    static void InstallChildFilter();
    // True when a pair is something against the terrain with its whole box above the terrain under it: the pair
    // is not collided this step (its old contacts are dropped).
    static bool TerrainOutOfReach(btBroadphasePair& pair);
    friend class WheelCollider;
    friend class ConfigurableJoint;
    friend class CharacterController;
    class PairFilter;
    class LimitedDispatcher;
    struct PendingEvent;

    enum ObjectKind : int { kStaticObject = 1, kBodyObject = 2, kTriggerObject = 3, kMoverObject = 4 };

    // The closest acceptable hit along the ray, never on a part of `passedBody` (null: every object may be hit).
    bool CastRay(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                 std::uint32_t layerMask, QueryTriggers triggers, const Rigidbody* passedBody);

    // Registration from the components.
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void AddWheel(WheelCollider& wheel);
    void RemoveWheel(WheelCollider& wheel);
    void AddJoint(ConfigurableJoint& joint);
    void RemoveJoint(ConfigurableJoint& joint);
    void MarkColliderDirty(Collider& collider);

    // Building.
    void AttachCollider(Collider& collider);
    void DetachCollider(Collider& collider);
    void AddStandalone(Collider& collider, int kind);
    void RemoveStandalone(Collider& collider);
    static bool IdBefore(const Collider* a, const Collider* b);
    Rigidbody* FindOwningBody(const Collider& collider) const;
    void RefreshIgnoredObjects(btCollisionObject* a, btCollisionObject* b);
    bool ObjectsMayCollide(const btCollisionObject* a, const btCollisionObject* b) const;
    int LayerOf(const btCollisionObject* object) const;
    // Layers the object's collider (or, for a body, all of its solid colliders) will not meet.
    std::uint32_t ExcludedLayersOf(const btCollisionObject* object) const;

    // Stepping.
    void SyncFromTransforms(float dt);
    void FollowBody(Collider& trigger, bool chainMayHaveChanged);
    void FollowTransform(Collider& collider);
    void StepWheels(float dt);
    void SyncToTransforms();
    void ClampFastMotion(Rigidbody& body);
    void CollectEvents();
    void DeliverEvents();
    void CheckJointBreaks();
    void ForgetPairsOf(std::uint32_t colliderId);
    void ChainStepHash();

    Vector3 gravity_{0.0f, -9.81f, 0.0f};
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<LimitedDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<PairFilter> pairFilter_;

    std::vector<Collider*> colliders_;
    // The standalone Bullet objects each step keeps in line with their transforms: triggers riding on a body
    // (moved with it in every step) and colliders of no body (statics, triggers, movers: moved when their
    // transform has), the latter in the order of their ids. A body's compound children are in neither, so a
    // step never reads them.
    std::vector<Collider*> ridingTriggers_;
    // What the riding triggers' places in their bodies were last checked against: the engine's counts of
    // re-parentings and of changes to the transforms between each trigger and its body (all watched), and
    // whether a trigger was (re)built since.
    std::uint64_t reparentingsSeen_ = 0;
    std::uint64_t watchedChangesSeen_ = 0;
    bool ridingTriggerBuilt_ = true;
    std::vector<Collider*> freeStanding_;
    std::vector<Rigidbody*> bodies_;
    std::vector<WheelCollider*> wheels_;
    std::vector<ConfigurableJoint*> joints_;
    std::vector<Collider*> dirtyColliders_;
    std::unordered_map<std::uint32_t, Collider*> colliderById_;
    std::uint32_t nextColliderId_ = 1;
    bool anyDirty_ = false;

    std::array<std::uint32_t, kLayerCount> layerMasks_;
    std::unordered_set<std::uint64_t> ignoredColliderPairs_;
    std::unordered_set<std::uint64_t> ignoredObjectPairs_;  // keyed by the two objects' addresses, mixed

    // Pair tracking: keys are (smaller collider id << 32 | larger id), sorted.
    struct ContactRecord {
        std::uint64_t key;
        const btPersistentManifold* manifold;
        int pointIndex;
        bool firstIsBody0;  // the smaller-id collider is the manifold's body 0
    };
    std::vector<std::uint64_t> triggerPairs_;
    std::vector<std::uint64_t> previousTriggerPairs_;
    std::vector<std::uint64_t> contactPairs_;
    std::vector<std::uint64_t> previousContactPairs_;
    std::vector<ContactRecord> newContacts_;
    std::vector<PendingEvent> events_;
    std::vector<PendingEvent> deliveryScratch_;
    float lastDt_ = 0.02f;
    bool touchingPairsWarned_ = false;
    bool hashEveryStep_ = false;
    std::uint64_t stepChainHash_ = 0;
    std::uint64_t hashedSteps_ = 0;
};

}  // namespace engine

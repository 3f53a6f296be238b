// Character mover: collide-and-slide by capsule sweeps, stepping up ledges below the step offset, refusing
// slopes steeper than the slope limit, and landing on walkable ground.
#include "platform/physics/CharacterController.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/internal/BulletMath.h"
#include "platform/physics/internal/RayRefinement.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Moves an upright capsule through the physics world by sweeping it and sliding along what it
// hits. Move runs one attempt on the level and, when walking, a second one lifted by the step
// offset, then keeps the better end. Attempts work on local capsule centres through Sweep, Slide
// and the ray in GroundBelow; the object and its Bullet pose change only in PlaceAt, once the end
// is chosen. BuildShape has to run before any of this, since it stores the sweep capsule and the
// sizes the queries read.
ENGINE_REGISTER_AS(CharacterController, "CharacterController")

CharacterController::~CharacterController() = default;
CharacterController::CharacterController() = default;

namespace {

constexpr int kSlideIterations = 4;
// Metres. Shorter motion counts as none, which also keeps Slide from dividing by a length near
// zero.
constexpr float kMinMove = 1e-5f;
// Cosine of the angle between a surface and the motion below which the motion grazes it (about 1°).
constexpr float kGrazing = 0.02f;

// Keeps the closest hit that really blocks the mover. A rejected hit returns the closest fraction
// unchanged, so the sweep still finds surfaces behind it.
struct MoverSweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
    MoverSweepCallback(const PhysicsWorld& physics, const CharacterController& owner, const btCollisionObject* own,
                       const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), world(physics), mover(owner), self(own), motion(to - from) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == self) return false;
        return !(object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        btVector3 normal = normalInWorldSpace
                               ? result.m_hitNormalLocal
                               : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        // Surfaces we are moving away from or along do not stop us: touching is not blocking. The margin keeps
        // the sweep's noise on a surface we slide along (a wall while falling) from reading as a hit.
        if (normal.dot(motion) >= -kGrazing * motion.length() * normal.length()) return m_closestHitFraction;
        // For a compound, Bullet passes the child's index in m_triangleIndex; the world needs it
        // to tell which collider of the body was hit.
        const btCollisionObject* object = result.m_hitCollisionObject;
        int child = -1;
        if (object->getCollisionShape()->isCompound() && result.m_localShapeInfo) {
            child = result.m_localShapeInfo->m_triangleIndex;
        }
        // An object that maps to no collider skips these exemptions and still blocks. The mask
        // keeps layer numbers within 0 to 31.
        if (Collider* found = world.ColliderOf(object, child)) {
            if (found->isTrigger || world.GetIgnoreCollision(mover, *found) ||
                world.GetIgnoreLayerCollision(mover.gameObject().layer() & 31, found->gameObject().layer() & 31)) {
                return m_closestHitFraction;
            }
        }
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    const PhysicsWorld& world;
    const CharacterController& mover;
    const btCollisionObject* self;
    btVector3 motion;
};

}  // namespace

// fraction is the part of the path covered before contact, 1 when the way is clear. normal is unit
// length after a hit and zero otherwise, so test hit before using it.
struct CharacterController::SweepResult {
    bool hit = false;
    float fraction = 1.0f;
    Vector3 normal{0.0f};
};

void CharacterController::Reflect(TypeBuilder<CharacterController>& type) {
    type.Field("height", &CharacterController::height)
        .Field("radius", &CharacterController::radius)
        .Field("center", &CharacterController::center)
        .Field("stepOffset", &CharacterController::stepOffset)
        .Field("slopeLimit", &CharacterController::slopeLimit)
        .Field("skinWidth", &CharacterController::skinWidth);
}

// Makes two capsules of the same size: the returned one stands for the mover in the physics world,
// and sweepShape_ is kept for the mover's own sweeps. Both must come from the same r and h, or the
// mover would collide differently from how others meet it.
std::unique_ptr<btCollisionShape> CharacterController::BuildShape(const Vector3& scale, Vector3& offset) {
    offset = center * scale;
    const float across = std::max(scale.x, scale.z);
    const float r = std::max(radius * across, kMinimumExtent);
    // A height below the diameter is raised to it: height 0.5 with radius 0.5 becomes 1, a sphere.
    const float h = std::max(height * scale.y, 2.0f * r);
    sweepRadius_ = r;
    sweepHeight_ = h;
    sweepShape_ = std::make_unique<btCapsuleShape>(r, std::max(h - 2.0f * r, 0.0f));
    return CapsuleCollider::MakeCapsule(1, r, h);
}

// World position of the capsule's centre. The object's rotation swings the centre offset around,
// although the capsule itself does not tilt.
Vector3 CharacterController::CapsuleCenter() const {
    return transform().position() + transform().rotation() * (center * transform().lossyScale());
}

// A path shorter than kMinMove, or a mover without a built shape, reports no hit. Both end poses
// use the identity rotation, which keeps the capsule upright.
CharacterController::SweepResult CharacterController::Sweep(const Vector3& from, const Vector3& to) const {
    SweepResult result;
    if (glm::distance(from, to) < kMinMove || !sweepShape_) return result;
    const btVector3 a = ToBullet(from);
    const btVector3 b = ToBullet(to);
    MoverSweepCallback callback(*world(), *this, object_.get(), a, b);
    world()->world_->convexSweepTest(sweepShape_.get(), btTransform(btQuaternion::getIdentity(), a),
                                     btTransform(btQuaternion::getIdentity(), b), callback, 0.0f);
    if (!callback.hasHit()) return result;
    result.hit = true;
    result.fraction = callback.m_closestHitFraction;
    result.normal = glm::normalize(ToEngine(callback.m_hitNormalWorld));
    return result;
}

// Each pass travels to the first hit, removes the part of the leftover motion that runs into the
// surface and sweeps again with the rest. Motion still left after kSlideIterations passes is
// dropped, so a tight corner cannot loop forever.
Vector3 CharacterController::Slide(Vector3 position, Vector3 motion, bool horizontalOnly, std::uint32_t& flags) const {
    // normal.y of a unit normal is the cosine of the slope. The default limit of 45 degrees gives
    // about 0.707, so a 30 degree slope (0.866) is walkable and a 60 degree one (0.5) is not.
    const float walkable = std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 90.0f)));
    for (int i = 0; i < kSlideIterations; ++i) {
        const float length = glm::length(motion);
        if (length < kMinMove) break;
        const SweepResult hit = Sweep(position, position + motion);
        if (!hit.hit) {
            position += motion;
            break;
        }
        const Vector3 direction = motion / length;
        // Stops half a skin width short of contact: length 1, fraction 0.5 and skin 0.08 give
        // 0.46. The clamp keeps a very near hit from moving the capsule backwards.
        const float travel = std::max(hit.fraction * length - skinWidth * 0.5f, 0.0f);
        position += direction * travel;
        Vector3 normal = hit.normal;

        // The flags use a fixed split near 45 degrees, independent of slopeLimit, so a surface can
        // be reported as below and still be too steep to walk.
        if (normal.y > 0.7f) {
            flags |= kCollidedBelow;
        } else if (normal.y < -0.7f) {
            flags |= kCollidedAbove;
        } else {
            flags |= kCollidedSides;
        }
        if (horizontalOnly || normal.y < walkable) {
            // A wall or a slope too steep to walk: it blocks sideways only, so it cannot lift the mover.
            normal.y = 0.0f;
            // A flat floor or ceiling has no sideways part left to slide along, and normalising it
            // would divide by zero.
            if (glm::dot(normal, normal) < 1e-8f) break;
            normal = glm::normalize(normal);
        }
        // A leftover of (1, 0, 1) against a wall with normal (-1, 0, 0) becomes (0, 0, 1). On a
        // walkable slope the full normal is used, so level motion turns uphill.
        const Vector3 remaining = motion * (1.0f - travel / length);
        motion = remaining - normal * glm::dot(remaining, normal);
        if (horizontalOnly) motion.y = 0.0f;
    }
    return position;
}

// A thin ray reads the slope of the surface itself, where the capsule's round bottom on an edge
// would give a slanted normal. The outputs are written only on a hit.
bool CharacterController::GroundBelow(const Vector3& from, float reach, float& groundHeight, Vector3& normal) const {
    const btVector3 a = ToBullet(from);
    const btVector3 b = ToBullet(from + kVector3Down * reach);
    struct Ray final : btCollisionWorld::ClosestRayResultCallback {
        Ray(const btCollisionObject* own, const btVector3& a, const btVector3& b)
            : ClosestRayResultCallback(a, b), self(own) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return object != self && !(object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
            const btCollisionObject* object = result.m_collisionObject;
            int child = -1;
            if (object->getCollisionShape()->isCompound() && result.m_localShapeInfo) {
                child = result.m_localShapeInfo->m_triangleIndex;
            }
            btVector3 n = normalInWorldSpace ? result.m_hitNormalLocal
                                             : object->getWorldTransform().getBasis() * result.m_hitNormalLocal;
            btScalar fraction = result.m_hitFraction;
            // A refined fraction can lie farther away than the one Bullet reported, so it is
            // compared with the closest hit again. The refined normal is passed on as world space,
            // which stops the base class from rotating it.
            if (RefineRayHit(*object, child, m_rayFromWorld, m_rayToWorld, fraction, n)) {
                if (fraction >= m_closestHitFraction) return m_closestHitFraction;
                result.m_hitFraction = fraction;
                result.m_hitNormalLocal = n;
                normalInWorldSpace = true;
            }
            return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
        }
        const btCollisionObject* self;
    } ray(object_.get(), a, b);
    world()->world_->rayTest(a, b, ray);
    if (!ray.hasHit()) return false;
    groundHeight = ray.m_hitPointWorld.y();
    normal = glm::normalize(ToEngine(ray.m_hitNormalWorld));
    return true;
}

// Second check for a landing whose sweep normal was too steep: a capsule resting on a ledge's edge
// touches it at a slant even when the ground under its centre is level.
bool CharacterController::WalkableBelow(const Vector3& position) const {
    const float walkable = std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 90.0f)));
    float groundHeight = 0.0f;
    Vector3 normal{0.0f};
    // Measured from the capsule's centre: with the default settings at scale 1 this is 1 + 0.3 +
    // 0.08 = 1.38 m.
    const float reach = sweepHeight_ * 0.5f + std::max(stepOffset, 0.0f) + skinWidth;
    if (!GroundBelow(position, reach, groundHeight, normal)) return true;  // over a drop: the ledge carries us
    return normal.y >= walkable;
}

// The early returns leave the grounded state, flags and velocity as the previous call set them,
// even though they return kCollidedNone.
std::uint32_t CharacterController::Move(const Vector3& displacement) {
    if (!IsLive() || !world()) {
        log::Warning("CharacterController.Move called on the inactive controller of '{0}'", gameObject().Path());
        return kCollidedNone;
    }
    world()->Flush();
    if (!object_ || !sweepShape_) return kCollidedNone;
    if (!std::isfinite(displacement.x) || !std::isfinite(displacement.y) || !std::isfinite(displacement.z)) {
        log::Error("CharacterController.Move on '{0}': the displacement is not a finite vector", gameObject().Path());
        return kCollidedNone;
    }
    const float walkable = std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 90.0f)));
    const Vector3 start = CapsuleCenter();
    const float vertical = displacement.y;
    const Vector3 horizontal{displacement.x, 0.0f, displacement.z};
    const bool walking = glm::dot(horizontal, horizontal) > kMinMove * kMinMove;

    // Runs one attempt: optional step up, the horizontal slide, then the vertical part (down includes the step).
    auto attempt = [&](float stepUp, std::uint32_t& flags, bool& grounded, bool& steepLanding) {
        Vector3 position = start;
        float raised = 0.0f;
        if (stepUp > 0.0f) {
            const SweepResult up = Sweep(position, position + kVector3Up * stepUp);
            // A low ceiling shortens the lift; raised keeps the height really gained, so that the
            // drop can give it back.
            raised = up.hit ? std::max(up.fraction * stepUp - skinWidth * 0.5f, 0.0f) : stepUp;
            position.y += raised;
        }
        position = Slide(position, horizontal, false, flags);
        grounded = false;
        steepLanding = false;
        if (vertical > 0.0f) {
            position = Slide(position, kVector3Up * vertical, false, flags);
        }
        // A lift of 0.3 with a vertical of -0.1 makes a drop of 0.4. With neither lift nor fall no
        // ground is sought, and the attempt ends ungrounded.
        float drop = raised + std::max(-vertical, 0.0f);
        for (int i = 0; i < kSlideIterations && drop > kMinMove; ++i) {
            const SweepResult down = Sweep(position, position + kVector3Down * drop);
            if (!down.hit) {
                position.y -= drop;
                break;
            }
            const float travel = std::max(down.fraction * drop - skinWidth * 0.5f, 0.0f);
            position.y -= travel;
            flags |= kCollidedBelow;
            if (down.normal.y >= walkable || WalkableBelow(position)) {
                grounded = true;
                break;
            }
            // Too steep to stand on: slide down along it with what is left of the fall.
            steepLanding = true;
            // With 1 m left on a 60 degree slope of normal (0.866, 0.5, 0), along is (0.433,
            // -0.75, 0): the mover slides 0.433 m sideways and the next pass drops 0.75 m.
            const Vector3 rest = kVector3Down * (drop - travel);
            const Vector3 along = rest - down.normal * glm::dot(rest, down.normal);
            position = Slide(position, Vector3{along.x, 0.0f, along.z}, true, flags);
            drop = std::max(-along.y, 0.0f);
        }
        return position;
    };

    std::uint32_t flags = kCollidedNone;
    bool grounded = false;
    bool steep = false;
    Vector3 end = attempt(0.0f, flags, grounded, steep);
    if (walking && stepOffset > 0.0f) {
        // Stepping up is kept only when it carries the mover further than walking on the level would, and
        // onto ground it can stand on: a ledge taller than the offset or a steep slope gains nothing by it.
        std::uint32_t stepFlags = kCollidedNone;
        bool stepGrounded = false;
        bool stepSteep = false;
        // Starts again from the same point with its own flags, so a rejected step leaves no trace
        // in the result.
        const Vector3 stepped = attempt(stepOffset, stepFlags, stepGrounded, stepSteep);
        auto progress = [&](const Vector3& p) { return glm::length(Vector2(p.x - start.x, p.z - start.z)); };
        // The ledge met: the surface just ahead of the capsule, which must be no taller than the offset (a
        // capsule's round bottom would otherwise roll up any edge once lifted onto it).
        const Vector3 ahead =
            stepped + glm::normalize(horizontal) * (sweepRadius_ + skinWidth) + kVector3Up * (sweepHeight_ * 0.5f);
        const float feet = start.y - sweepHeight_ * 0.5f;
        float ledge = feet;
        Vector3 ledgeNormal{0.0f, 1.0f, 0.0f};
        // The ray starts level with the top of the stepped capsule and ends one step offset below
        // its feet.
        const bool found = GroundBelow(ahead, sweepHeight_ + stepOffset, ledge, ledgeNormal);
        // With the feet at height 0 and default settings, a ledge up to 0.38 m passes. Finding no
        // surface does not rule the step out.
        const bool ledgeClimbable = !found || ledge <= feet + stepOffset + skinWidth;
        // The margin of 1 mm keeps rounding noise from favouring the step.
        if (progress(stepped) > progress(end) + 1e-3f && !stepSteep && stepGrounded && ledgeClimbable) {
            end = stepped;
            flags = stepFlags;
            grounded = stepGrounded;
        }
    }
    PlaceAt(end);
    isGrounded_ = grounded;
    flags_ = flags;
    const float dt = engine().time().deltaTime;
    // Uses the distance really covered, so a blocked mover reads as slow whatever was asked for; a
    // zero frame time gives zero velocity.
    velocity_ = dt > 0 ? (end - start) / dt : Vector3{0.0f};
    return flags;
}

// The vertical part of speed is dropped. If Move returns early, the result is the grounded state
// from before.
bool CharacterController::SimpleMove(const Vector3& speed) {
    const float dt = engine().time().deltaTime;
    Move(Vector3{speed.x, 0.0f, speed.z} * dt);
    return isGrounded_;
}

// Shifts the object by the change in capsule centre, so the centre offset and rotation need not be
// undone.
void CharacterController::PlaceAt(const Vector3& capsuleCenter) {
    const Vector3 offset = capsuleCenter - CapsuleCenter();
    transform().SetPosition(transform().position() + offset);
    btTransform pose = object_->getWorldTransform();
    pose.setOrigin(ToBullet(capsuleCenter));
    object_->setWorldTransform(pose);
    // Records this pose as the one Bullet already has, in step with the origin set above.
    lastWorld_ = transform().localToWorldMatrix();
}

}  // namespace engine

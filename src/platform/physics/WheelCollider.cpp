// The wheel model: suspension ray and spring-damper with a sprung-mass preload, tyre forces from the friction
// curves solved against the velocity they cause within the step, spin integration with brakes that never
// reverse it, and static holding near rest.
#include "platform/physics/WheelCollider.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/math/Rotations.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/BulletMath.h"
#include "platform/physics/internal/RayRefinement.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_REGISTER_AS(WheelCollider, "WheelCollider")

namespace {

// Below this rolling speed slips are measured against it instead (m/s): keeps slip finite at standstill.
constexpr float kSlipSpeedFloor = 0.5f;
// Below this speed without drive torque the tyre holds by static friction instead of by the slip curve (m/s).
constexpr float kStaticSpeed = 0.5f;
constexpr float kTwoPi = 6.28318530718f;
// A face turned further than this from the suspension axis is no ground for the tyre (cosine of 60°): the side
// of a kerb, a ramp's lip or a wall, met edge-on by the ray. Taken as ground, its steep plane made the ray's hit
// distance shrink many times faster than the body moved, and the damper threw the body off it.
constexpr float kGroundFacing = 0.5f;

// The suspension ray. Boxes and spheres (most of what wheels stand on besides terrain) are tested exactly here,
// in the broadphase callback, so Bullet's slower and less precise convex cast never runs for them; other shapes go
// through Bullet and have their hit refined where possible.
struct WheelRayCallback final : btCollisionWorld::ClosestRayResultCallback {
    WheelRayCallback(const PhysicsWorld& inWorld, const WheelCollider& inWheel, const btCollisionObject* inOwn,
                     const btVector3& from, const btVector3& to)
        : ClosestRayResultCallback(from, to), world(inWorld), wheel(inWheel), own(inOwn) {}

    // The face the ray meets is one the tyre can stand on.
    bool Faces(const btVector3& normal) const {
        const btVector3 axis = (m_rayFromWorld - m_rayToWorld).normalized();
        return std::fabs(normal.dot(axis)) >= kGroundFacing * normal.length();
    }

    // The tyre stands on what its collider could touch: the layer matrix, either side's excluded layers (a tow
    // bar lying on the ground is one the tyres roll through) and pairs told to ignore each other.
    bool Accepts(const Collider* found) const {
        if (!found) return true;
        const int a = wheel.gameObject().layer() & 31;
        const int b = found->gameObject().layer() & 31;
        if (((wheel.excludeLayers >> b) & 1u) || ((found->excludeLayers >> a) & 1u)) return false;
        return !world.GetIgnoreLayerCollision(a, b) && !world.GetIgnoreCollision(wheel, *found);
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == own) return false;
        if (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
        btScalar fraction = 1;
        btVector3 normal;
        int child = -1;
        const ExactRay result = ExactRayTest(
            *object, m_rayFromWorld, m_rayToWorld, [&](int index) { return Accepts(world.ColliderOf(object, index)); },
            fraction, normal, child);
        if (result == ExactRay::NotHandled) return true;
        if (result == ExactRay::Hit && fraction < exactFraction && Faces(normal)) {
            exactFraction = fraction;
            exactNormal = normal;
            exactObject = object;
            exactCollider = world.ColliderOf(object, child);
        }
        return false;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        Collider* found = world.ColliderOf(result.m_collisionObject, RayResultChild(result));
        if (!Accepts(found)) return m_closestHitFraction;
        if (!PrepareRayResult(result, normalInWorldSpace, m_rayFromWorld, m_rayToWorld, m_closestHitFraction)) {
            return m_closestHitFraction;
        }
        const btVector3 normal =
            normalInWorldSpace ? result.m_hitNormalLocal
                               : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        if (!Faces(normal)) return m_closestHitFraction;
        collider = found;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    // Merges the exact hits into Bullet's answer; true when there is a hit.
    bool Resolve() {
        if (exactObject && (!hasHit() || exactFraction < m_closestHitFraction)) {
            m_closestHitFraction = exactFraction;
            m_collisionObject = exactObject;
            m_hitNormalWorld = exactNormal;
            m_hitPointWorld.setInterpolate3(m_rayFromWorld, m_rayToWorld, exactFraction);
            collider = exactCollider;
        }
        return hasHit();
    }

    const PhysicsWorld& world;
    const WheelCollider& wheel;
    const btCollisionObject* own;
    Collider* collider = nullptr;
    // Filled from the const broadphase callback, hence mutable.
    mutable btScalar exactFraction = 1;
    mutable btVector3 exactNormal{0, 1, 0};
    mutable const btCollisionObject* exactObject = nullptr;
    mutable Collider* exactCollider = nullptr;
};

float Sign(float x) { return x > 0 ? 1.0f : (x < 0 ? -1.0f : 0.0f); }

// The force F on [0, limit] (limit may be negative) where F equals the curve's grip at the slip F leaves:
// F = load · curve(slip0 − beta·F). Bisection: the curve term falls as F rises, so there is one crossing.
float SolveTyreForce(const WheelFrictionCurve& curve, float load, float slip0, float beta, float limit) {
    float low = 0.0f;
    float high = limit;
    auto residual = [&](float force) { return force - load * curve.Evaluate(slip0 - beta * force); };
    const float sign = Sign(limit);
    if (sign == 0.0f) return 0.0f;
    for (int i = 0; i < 12; ++i) {
        const float mid = 0.5f * (low + high);
        if (residual(mid) * sign < 0) {
            low = mid;
        } else {
            high = mid;
        }
    }
    return 0.5f * (low + high);
}

}  // namespace

void WheelCollider::Reflect(TypeBuilder<WheelCollider>& type) {
    type.Field("center", &WheelCollider::center)
        .Field("mass", &WheelCollider::mass)
        .Field("radius", &WheelCollider::radius)
        .Field("suspensionDistance", &WheelCollider::suspensionDistance)
        .Field("suspensionSpring", &WheelCollider::suspensionSpring)
        .Field("forceAppPointDistance", &WheelCollider::forceAppPointDistance)
        .Field("wheelDampingRate", &WheelCollider::wheelDampingRate)
        .Field("rollingResistance", &WheelCollider::rollingResistance)
        .Field("forwardFriction", &WheelCollider::forwardFriction)
        .Field("sidewaysFriction", &WheelCollider::sidewaysFriction)
        .Field("motorTorque", &WheelCollider::motorTorque)
        .Field("brakeTorque", &WheelCollider::brakeTorque)
        .Field("steerAngle", &WheelCollider::steerAngle);
}

std::unique_ptr<btCollisionShape> WheelCollider::BuildShape(const Vector3&, Vector3& offset) {
    offset = Vector3{0.0f};
    return nullptr;
}

void WheelCollider::OnEnable() {
    Collider::OnEnable();
    if (world()) world()->AddWheel(*this);
}

void WheelCollider::OnDisable() {
    if (world()) world()->RemoveWheel(*this);
    isGrounded_ = false;
    Collider::OnDisable();
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!isGrounded_) return false;
    hit = hit_;
    // The ground collider may have been destroyed since the step.
    if (hit.collider && (!world() || !world()->colliderById_.count(hitColliderId_))) hit.collider = nullptr;
    return true;
}

float WheelCollider::rpm() const { return angularVelocity_ * 60.0f / kTwoPi; }

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    const Transform& t = transform();
    const Vector3 mount = t.TransformPoint(center);
    const Vector3 down = -t.up();
    position = mount + down * (suspensionDistance - compression_);
    rotation = t.rotation() * math::AngleAxis(steerAngle, kVector3Up) *
               math::AngleAxis(spinAngle_ * 360.0f / kTwoPi, kVector3Right);
}

// Shares of the body's mass carried by each wheel at rest: the shares closest to equal whose total is the mass
// and whose weighted centre lies under the centre of mass (so a level body rests level).
void WheelCollider::ComputeSprungMasses(Rigidbody& body) {
    const auto& wheels = body.wheels_;
    const std::size_t n = wheels.size();
    const float total = body.isKinematic ? 0.0f : body.UsableMass();
    std::vector<float> x(n), z(n), m(n, total / static_cast<float>(n));
    const btTransform objectPose = body.ObjectTransform();
    const Vector3 com = body.comInBody_;
    for (std::size_t i = 0; i < n; ++i) {
        const Vector3 world = wheels[i]->transform().TransformPoint(wheels[i]->center);
        const Vector3 local = ToEngine(objectPose.inverse() * ToBullet(world)) - com;
        x[i] = local.x;
        z[i] = local.z;
    }
    // Minimum-norm correction m = m0 + Aᵀλ with A = [1; x; z], solving (A·Aᵀ)λ = b − A·m0.
    double a[3][3] = {};
    double r[3] = {0, 0, 0};
    for (std::size_t i = 0; i < n; ++i) {
        const double row[3] = {1.0, x[i], z[i]};
        for (int p = 0; p < 3; ++p) {
            for (int q = 0; q < 3; ++q) a[p][q] += row[p] * row[q];
        }
        r[1] -= row[1] * m[i];
        r[2] -= row[2] * m[i];
    }
    auto solve = [&](int size, double* lambda) {
        // Gaussian elimination on the leading size×size block; false when singular.
        double mat[3][4] = {};
        for (int p = 0; p < size; ++p) {
            for (int q = 0; q < size; ++q) mat[p][q] = a[p][q];
            mat[p][3] = r[p];
        }
        for (int c = 0; c < size; ++c) {
            int pivot = c;
            for (int p = c + 1; p < size; ++p) {
                if (std::fabs(mat[p][c]) > std::fabs(mat[pivot][c])) pivot = p;
            }
            if (std::fabs(mat[pivot][c]) < 1e-9) return false;
            for (int q = 0; q < 4; ++q) std::swap(mat[c][q], mat[pivot][q]);
            for (int p = 0; p < size; ++p) {
                if (p == c) continue;
                const double f = mat[p][c] / mat[c][c];
                for (int q = c; q < 4; ++q) mat[p][q] -= f * mat[c][q];
            }
        }
        for (int p = 0; p < size; ++p) lambda[p] = mat[p][3] / mat[p][p];
        return true;
    };
    double lambda[3] = {0, 0, 0};
    if (n >= 3 && solve(3, lambda)) {
        for (std::size_t i = 0; i < n; ++i) m[i] += static_cast<float>(lambda[0] + lambda[1] * x[i] + lambda[2] * z[i]);
    } else if (n >= 2) {
        // Wheels in a line: balance along the line's longer spread only.
        double sx = 0, sz = 0;
        for (std::size_t i = 0; i < n; ++i) {
            sx += x[i] * x[i];
            sz += z[i] * z[i];
        }
        const int axis = sz >= sx ? 2 : 1;
        a[1][0] = a[axis][0];
        a[0][1] = a[0][axis];
        a[1][1] = a[axis][axis];
        r[1] = r[axis];
        if (solve(2, lambda)) {
            for (std::size_t i = 0; i < n; ++i) {
                m[i] += static_cast<float>(lambda[0] + lambda[1] * (axis == 2 ? z[i] : x[i]));
            }
        }
    }
    float sum = 0;
    for (float& share : m) sum += (share = std::max(share, 0.0f));
    for (std::size_t i = 0; i < n; ++i) {
        wheels[i]->sprungMass_ = sum > 0 ? m[i] * total / sum : 0.0f;
        wheels[i]->sprungVersion_ = body.massVersion_;
    }
}

bool WheelCollider::Suspension(const btTransform& bodyObject) {
    Rigidbody& body = *wheelBody_;
    btRigidBody* rigid = body.body_.get();
    if (transform().version() != mountVersion_) {
        // The mount's place on the body, taken from the transforms (which move together with the body).
        mountVersion_ = transform().version();
        const btTransform bodyShown = ToBullet(body.transform().position(), body.transform().rotation());
        mountInBody_ =
            ToPose(bodyShown.inverse() * ToBullet(transform().TransformPoint(center), transform().rotation()));
    }
    const btTransform mount = bodyObject * ToBullet(mountInBody_);
    mountWorld_ = ToEngine(mount.getOrigin());
    const Quaternion mountRotation = ToEngine(mount.getRotation());
    down_ = mountRotation * kVector3Down;
    wheelRotation_ = mountRotation * math::AngleAxis(steerAngle, kVector3Up);

    const float travel = std::max(suspensionDistance, 0.0f);
    const float r = std::max(CheckedExtent(radius, "radius"), 0.01f);
    const float length = travel + r;
    const btVector3 from = ToBullet(mountWorld_);
    const btVector3 to = ToBullet(mountWorld_ + down_ * length);
    WheelRayCallback ray(*world(), *this, rigid, from, to);
    world()->world_->rayTest(from, to, ray);
    if (!ray.Resolve()) {
        isGrounded_ = false;
        compression_ = 0.0f;
        load_ = 0.0f;
        hit_ = WheelHit{};
        hitColliderId_ = 0;
        return false;
    }
    const float distance = ray.m_closestHitFraction * length;
    compression_ = std::clamp(travel - (distance - r), 0.0f, travel);
    const Vector3 point = ToEngine(ray.m_hitPointWorld);
    Vector3 normal = glm::normalize(ToEngine(ray.m_hitNormalWorld));
    groundBody_ = ray.collider ? ray.collider->attachedRigidbody() : nullptr;
    if (groundBody_ && (groundBody_ == &body || !groundBody_->IsDynamic())) groundBody_ = nullptr;

    Vector3 relative = body.GetPointVelocity(point);
    if (groundBody_) relative -= groundBody_->GetPointVelocity(point);
    // The rate at which the ray's hit distance shrinks: the approach toward the ground's plane, seen along the
    // suspension axis. Motion along the ground leaves it unchanged even when the body is pitched.
    const float alongNormal = glm::dot(down_, normal);
    const float compressionSpeed =
        glm::dot(relative, normal) / (alongNormal < 0.0f ? std::min(alongNormal, -0.1f) : std::max(alongNormal, 0.1f));
    const float g = body.useGravity ? glm::length(world()->gravity()) : 0.0f;
    // The sprung mass's weight is carried at the target position; the spring acts about that point.
    const float restCompression = std::clamp(suspensionSpring.targetPosition, 0.0f, 1.0f) * travel;
    float force = sprungMass_ * g + suspensionSpring.spring * (compression_ - restCompression) +
                  suspensionSpring.damper * compressionSpeed;
    force = std::max(force, 0.0f);
    load_ = force;
    applyPoint_ = mountWorld_ + down_ * (travel - restCompression + r - forceAppPointDistance);
    const Vector3 up = -down_;
    rigid->applyForce(ToBullet(up * force), ToBullet(applyPoint_) - rigid->getCenterOfMassPosition());
    if (groundBody_) groundBody_->AddForceAtPosition(-up * force, point);

    Vector3 forward = wheelRotation_ * kVector3Forward;
    forward -= normal * glm::dot(forward, normal);
    if (glm::dot(forward, forward) < 1e-8f) forward = glm::cross(wheelRotation_ * kVector3Right, normal);
    forward = glm::normalize(forward);
    isGrounded_ = true;
    hit_.collider = ray.collider;
    hitColliderId_ = ray.collider ? ray.collider->id_ : 0;
    hit_.point = point;
    hit_.normal = normal;
    hit_.forwardDir = forward;
    hit_.sidewaysDir = glm::cross(normal, forward);
    hit_.force = force;
    return true;
}

float WheelCollider::EffectiveMass(const Vector3& point, const Vector3& direction) const {
    const btRigidBody* rigid = wheelBody_->body_.get();
    const btVector3 arm = ToBullet(point) - rigid->getCenterOfMassPosition();
    const btVector3 dir = ToBullet(direction);
    const btVector3 angular = rigid->getInvInertiaTensorWorld() * arm.cross(dir);
    const float k = rigid->getInvMass() + dir.dot(angular.cross(arm));
    return k > 1e-9f ? 1.0f / k : 0.0f;
}

void WheelCollider::Tyre(float dt, int groundedWheels, const Vector3& externalAcceleration) {
    Rigidbody& body = *wheelBody_;
    btRigidBody* rigid = body.body_.get();
    const float r = std::max(CheckedExtent(radius, "radius"), 0.01f);
    const float inertia = std::max(0.5f * mass * r * r, 1e-4f);
    const float load = load_;
    const Vector3 forward = hit_.forwardDir;
    const Vector3 side = hit_.sidewaysDir;
    const float shares = static_cast<float>(std::max(groundedWheels, 1));

    Vector3 velocity = body.GetPointVelocity(hit_.point);
    if (groundBody_) velocity -= groundBody_->GetPointVelocity(hit_.point);
    const float vxNow = glm::dot(velocity, forward);
    const float vyNow = glm::dot(velocity, side);
    // The tyre works against the velocity the step will bring, gravity and applied forces included.
    const Vector3 predicted = velocity + externalAcceleration * dt;
    const float vx = glm::dot(predicted, forward);
    const float vy = glm::dot(predicted, side);
    const float massX = EffectiveMass(applyPoint_, forward) / shares;
    const float massY = EffectiveMass(applyPoint_, side) / shares;
    const float slipSpeed = std::max(std::fabs(vxNow), kSlipSpeedFloor);

    // Spin damping, applied implicitly so it can only slow the wheel.
    angularVelocity_ /= 1.0f + std::max(wheelDampingRate, 0.0f) * dt / inertia;

    // Near standstill with no drive the tyre holds by static friction: a velocity constraint bounded by
    // friction × load, blended out as the speed rises.
    const bool driven = std::fabs(motorTorque) > 1e-3f;
    const float restBlend = driven ? 0.0f : std::clamp(1.0f - std::fabs(vxNow) / kStaticSpeed, 0.0f, 1.0f);
    const float restBlendSide =
        driven ? 0.0f : std::clamp(1.0f - glm::length(Vector2(vxNow, vyNow)) / kStaticSpeed, 0.0f, 1.0f);

    // Rolling resistance acts as a brake that grows with the load: it slows the spin, never reverses it, and
    // at a crawl it holds the wheel, so a vehicle left rolling on flat ground comes to rest.
    const float rolling = std::max(rollingResistance, 0.0f) * load * r;
    const float brake = std::max(brakeTorque, 0.0f) + rolling;
    float fx = 0.0f;
    bool locked = false;
    if (brake > 0.0f) {
        // Would the brake hold the wheel still this step? Then the wheel is locked and slides (or sticks).
        const float raw = -vx * massX / dt;
        const float slidingGrip = forwardFriction.Evaluate(std::fabs(vxNow) / slipSpeed) * load;
        const float bound = std::max(slidingGrip, restBlend * forwardFriction.Peak() * load);
        const float lockForce = std::clamp(raw, -bound, bound);
        const float needed = inertia * angularVelocity_ / dt + motorTorque - lockForce * r;
        if (std::fabs(needed) <= brake) {
            locked = true;
            fx = lockForce;
            angularVelocity_ = 0.0f;
        }
    }
    const float spinBefore = angularVelocity_;
    float netTorque = motorTorque;
    if (!locked) {
        if (brake > 0.0f) {
            const float direction = std::fabs(angularVelocity_) > 1e-4f ? Sign(angularVelocity_) : Sign(motorTorque);
            netTorque -= direction * brake;
        }
        // Slip after the step as a function of the tyre force F: slip0 − beta·F.
        const float slip0 = (angularVelocity_ * r + netTorque * r * dt / inertia - vx) / slipSpeed;
        const float beta = dt * (r * r / inertia + 1.0f / std::max(massX, 1e-6f)) / slipSpeed;
        const float zeroSlipForce = slip0 / beta;
        fx = SolveTyreForce(forwardFriction, load, slip0, beta, zeroSlipForce);
        if (restBlend > 0.0f) {
            const float hold = std::clamp(zeroSlipForce, -forwardFriction.Peak() * load, forwardFriction.Peak() * load);
            fx = fx + (hold - fx) * restBlend;
        }
    }
    // Sideways: the force that cancels the lateral velocity, no more, and no more than the curve gives.
    const float slipY0 = vy / slipSpeed;
    const float betaY = dt / (std::max(massY, 1e-6f) * slipSpeed);
    const float cancel = -vy * massY / dt;
    float fy = -SolveTyreForce(sidewaysFriction, load, slipY0, betaY, -cancel);
    if (restBlendSide > 0.0f) {
        const float peak = sidewaysFriction.Peak() * load;
        fy = fy + (std::clamp(cancel, -peak, peak) - fy) * restBlendSide;
    }
    // Combined grip: the two forces share one friction ellipse.
    const float peakX = std::max(forwardFriction.Peak() * load, 1e-6f);
    const float peakY = std::max(sidewaysFriction.Peak() * load, 1e-6f);
    const float usage = (fx / peakX) * (fx / peakX) + (fy / peakY) * (fy / peakY);
    if (usage > 1.0f) {
        const float scale = 1.0f / std::sqrt(usage);
        fx *= scale;
        fy *= scale;
    }
    if (!locked) {
        angularVelocity_ += (netTorque - fx * r) * dt / inertia;
        // A brake slows the spin to a stop, never through it.
        if (brake > 0.0f && spinBefore != 0.0f && Sign(angularVelocity_) != Sign(spinBefore) &&
            Sign(motorTorque) != Sign(angularVelocity_)) {
            angularVelocity_ = 0.0f;
        }
    }
    spinAngle_ = std::fmod(spinAngle_ + angularVelocity_ * dt, kTwoPi);

    const Vector3 force = forward * fx + side * fy;
    rigid->applyForce(ToBullet(force), ToBullet(applyPoint_) - rigid->getCenterOfMassPosition());
    if (groundBody_) groundBody_->AddForceAtPosition(-force, hit_.point);
    hit_.forwardSlip = (angularVelocity_ * r - vxNow) / slipSpeed;
    hit_.sidewaysSlip = vyNow / slipSpeed;
}

void WheelCollider::SpinInAir(float dt) {
    const float r = std::max(CheckedExtent(radius, "radius"), 0.01f);
    const float inertia = std::max(0.5f * mass * r * r, 1e-4f);
    angularVelocity_ /= 1.0f + std::max(wheelDampingRate, 0.0f) * dt / inertia;
    angularVelocity_ += motorTorque * dt / inertia;
    const float brakeStep = std::max(brakeTorque, 0.0f) * dt / inertia;
    angularVelocity_ =
        std::fabs(angularVelocity_) <= brakeStep ? 0.0f : angularVelocity_ - Sign(angularVelocity_) * brakeStep;
    spinAngle_ = std::fmod(spinAngle_ + angularVelocity_ * dt, kTwoPi);
}

}  // namespace engine

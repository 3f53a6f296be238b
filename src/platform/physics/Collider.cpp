// Collider base: registration with the physics world and the queries every collider answers.
#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/BulletMath.h"

#include <algorithm>

namespace engine {

// Ties a collider to the physics world: enabling finds the world and registers with it, disabling
// or destroying removes it again. Without a world the collider only logs a warning. The queries
// read what the world has built, either a standalone object or a child of a body's compound, and
// have fallbacks for before that.
Collider::Collider() = default;

ENGINE_REGISTER_AS(Collider, "Collider")

bool Bounds::Contains(const Vector3& point) const {
    const Vector3 d = glm::abs(point - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

// Boxes overlap when their centres are no farther apart on each axis than the summed half sizes,
// so touching counts.
bool Bounds::Intersects(const Bounds& other) const {
    const Vector3 d = glm::abs(other.center - center);
    const Vector3 e = extents + other.extents;
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
}

// Covers destruction while still registered; OnDisable clears world_, so removal is not repeated.
Collider::~Collider() {
    if (world_) world_->RemoveCollider(*this);
}

void Collider::Reflect(TypeBuilder<Collider>& type) {
    type.Field("isTrigger", &Collider::isTrigger).Field("excludeLayers", &Collider::excludeLayers);
}

void Collider::OnEnable() {
    world_ = Facility<PhysicsWorld>();
    if (!world_) {
        log::Warning("Collider on '{0}' has no physics world in this engine; it does not collide", gameObject().Path());
        return;
    }
    world_->AddCollider(*this);
}

void Collider::OnDisable() {
    if (world_) world_->RemoveCollider(*this);
    world_ = nullptr;
}

float Collider::CheckedExtent(float value, const char* what) const {
    // NaN fails both comparisons and ends up as kMinimumExtent, like 0. A tiny positive value is
    // raised without a warning.
    if (value > 0.0f && value <= kMaximumExtent) return std::max(value, kMinimumExtent);
    const float used = value > kMaximumExtent ? kMaximumExtent : kMinimumExtent;
    // One flag serves every setting, so a second bad value is corrected silently.
    if (!extentWarned_) {
        extentWarned_ = true;
        log::Warning("{0} on '{1}': {2} {3} m is {4}; using {5} m", GetType().name, gameObject().Path(), what, value,
                     value > kMaximumExtent ? "above the largest the physics handles" : "not above 0", used);
    }
    return used;
}

Rigidbody* Collider::attachedRigidbody() const {
    if (body_) return body_;
    if (!world_ || StandsAlone()) return nullptr;
    // Wheels belong to the body they push; other colliders not yet built answer as the world will build them.
    if (!HasShape() || dirty_) return world_->FindOwningBody(*this);
    return nullptr;
}

void Collider::RefreshShape() {
    if (world_) world_->MarkColliderDirty(*this);
}

Bounds Collider::bounds() const {
    btVector3 low(0, 0, 0);
    btVector3 high(0, 0, 0);
    if (object_ && shape_) {
        shape_->getAabb(object_->getWorldTransform(), low, high);
    } else if (body_ && shape_ && body_->body_.get()) {
        const btTransform child =
            body_->body_.get()->getWorldTransform() * body_->compound_->getChildTransform(std::max(childIndex_, 0));
        shape_->getAabb(child, low, high);
    } else {
        // Not in the world yet: a box around the object's position.
        const Vector3 p = transform().position();
        return Bounds{p, Vector3{0.0f}};
    }
    const Vector3 lo = ToEngine(low);
    const Vector3 hi = ToEngine(high);
    return Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

}  // namespace engine

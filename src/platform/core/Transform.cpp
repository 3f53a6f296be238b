// Transform poses and hierarchy. World matrices are cached and recomputed when an ancestor changes.
#include "platform/core/Transform.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/math/Matrices.h"
#include "platform/math/Rotations.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {

// Keeps each part's pose relative to its parent and derives world values from it on demand. Pose
// setters, world-space ones included, end in a write of local fields followed by Changed, which
// only marks this transform; children find out when their matrix is next read, by comparing stamps
// up the parent chain. Points and vectors go through the cached matrix, while rotations and scales
// are composed from the local values of the ancestors. Reparenting edits the parent link and the
// child lists, then rewrites the local pose if the world pose is to be kept.
ENGINE_REGISTER_AS(Transform, "Transform")

void Transform::Changed() {
    ++version_;
    localChanged_ = true;
    // Lets a watcher compare one engine-wide counter instead of the version of each transform it
    // follows.
    if (watched_) ++gameObject().engine().watchedChanges_;
}

// Setters compare before they write: parts set every frame to the pose they already have (a lift at rest, a
// needle at zero) leave their children's world matrices as they are.
void Transform::SetLocalPosition(const Vector3& position) {
    if (position == localPosition_) return;
    localPosition_ = position;
    Changed();
}

void Transform::SetLocalRotation(const Quaternion& rotation) {
    // Normalising comes before the comparison, because the stored value is a unit quaternion: (2,
    // 0, 0, 0) given over a stored (1, 0, 0, 0) counts as no change.
    const Quaternion normalized = glm::normalize(rotation);
    if (normalized == localRotation_) return;
    localRotation_ = normalized;
    Changed();
}

void Transform::SetLocalScale(const Vector3& scale) {
    if (scale == localScale_) return;
    localScale_ = scale;
    Changed();
}

void Transform::SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    const Quaternion normalized = glm::normalize(rotation);
    if (position == localPosition_ && normalized == localRotation_) return;
    localPosition_ = position;
    localRotation_ = normalized;
    Changed();
}

Vector3 Transform::localEulerAngles() const { return math::EulerAngles(localRotation_); }
void Transform::SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(math::Euler(degrees)); }

const Matrix4& Transform::localToWorldMatrix() const {
    if (!parent_) {
        if (localChanged_) {
            world_ = math::TRS(localPosition_, localRotation_, localScale_);
            localChanged_ = false;
            ++worldStamp_;
        }
        return world_;
    }
    // The parent is brought up to date first, recursively to the root; its stamp is only
    // meaningful after that, since a moved grandparent bumps it during this very call.
    const Matrix4& parentWorld = parent_->localToWorldMatrix();
    if (localChanged_ || parentStampSeen_ != parent_->worldStamp_) {
        world_ = parentWorld * math::TRS(localPosition_, localRotation_, localScale_);
        // The stamp is only comparable for the same parent. After a reparenting, the new parent
        // may happen to have the same stamp as the old one, so SetParent relies on Changed to
        // force the recomputation.
        parentStampSeen_ = parent_->worldStamp_;
        localChanged_ = false;
        ++worldStamp_;
    }
    return world_;
}

Matrix4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::position() const { return Vector3(localToWorldMatrix()[3]); }

Quaternion Transform::rotation() const {
    // Multiplies local rotations from the inside out, parent on the left, rather than extracting
    // them from the matrix, where scale would be mixed in.
    Quaternion rotation = localRotation_;
    for (const Transform* t = parent_; t; t = t->parent_) rotation = t->localRotation_ * rotation;
    return rotation;
}

Vector3 Transform::eulerAngles() const { return math::EulerAngles(rotation()); }

// Multiplies scales per axis and ignores rotations between levels, so it is exact only while the
// axes line up. Under a parent scaled (2, 1, 1), a child turned 90 degrees about y still reports 2
// on x, though its own z axis is the one stretched.
Vector3 Transform::lossyScale() const {
    Vector3 scale = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) scale *= t->localScale_;
    return scale;
}

void Transform::SetPosition(const Vector3& position) {
    // The parent's inverse includes its scale: under an unrotated parent at x = 10 with scale 2,
    // world x = 14 becomes local x = 2.
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(const Quaternion& rotation) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * rotation : rotation);
}

void Transform::SetEulerAngles(const Vector3& degrees) { SetRotation(math::Euler(degrees)); }

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    if (parent_) {
        SetLocalPositionAndRotation(parent_->InverseTransformPoint(position),
                                    glm::inverse(parent_->rotation()) * rotation);
    } else {
        SetLocalPositionAndRotation(position, rotation);
    }
}

Vector3 Transform::forward() const { return rotation() * Vector3(0, 0, 1); }
Vector3 Transform::right() const { return rotation() * Vector3(1, 0, 0); }
Vector3 Transform::up() const { return rotation() * Vector3(0, 1, 0); }

Vector3 Transform::TransformPoint(const Vector3& localPoint) const {
    return Vector3(localToWorldMatrix() * Vector4(localPoint, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& worldPoint) const {
    return Vector3(worldToLocalMatrix() * Vector4(worldPoint, 1.0f));
}

Vector3 Transform::TransformDirection(const Vector3& localDirection) const { return rotation() * localDirection; }

Vector3 Transform::InverseTransformDirection(const Vector3& worldDirection) const {
    return glm::inverse(rotation()) * worldDirection;
}

Vector3 Transform::TransformVector(const Vector3& localVector) const {
    // With w = 0 the matrix's translation column drops out; points use w = 1 to keep it.
    return Vector3(localToWorldMatrix() * Vector4(localVector, 0.0f));
}

Vector3 Transform::InverseTransformVector(const Vector3& worldVector) const {
    return Vector3(worldToLocalMatrix() * Vector4(worldVector, 0.0f));
}

void Transform::Rotate(const Vector3& degrees, bool inWorld) {
    const Quaternion turn = math::Euler(degrees);
    if (inWorld) {
        // A turn on the left acts about world axes, one on the right about the part's own axes;
        // the latter needs no parent rotation.
        SetRotation(turn * rotation());
    } else {
        SetLocalRotation(localRotation_ * turn);
    }
}

void Transform::Translate(const Vector3& offset, bool inWorld) {
    // A local offset is rotated but not scaled, so its length is in world units whatever the scale
    // of the part.
    SetPosition(position() + (inWorld ? offset : TransformDirection(offset)));
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    const Vector3 direction = target - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (glm::dot(direction, direction) < 1e-12f) return;
    SetRotation(math::LookRotation(direction, worldUp));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // Starts at this transform itself, so a transform counts as its own child; SetParent uses that
    // to refuse parenting to itself as well as to a descendant.
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

// Unlinks both sides but does not call Changed; SetParent does that once the new link and pose are
// in place.
void Transform::DetachFromParent() {
    if (!parent_) return;
    std::erase(parent_->children_, this);
    parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool keepWorldPose) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(*this)) {
        log::Error("Cannot make '{0}' a child of its own descendant '{1}'", name(), newParent->name());
        return;
    }
    // The world pose must be read before the link is cut, as it depends on the old ancestors.
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    const Vector3 worldScale = lossyScale();

    DetachFromParent();
    parent_ = newParent;
    ++gameObject().engine().reparentings_;
    if (newParent) {
        newParent->children_.push_back(this);
        gameObject().engine().AdoptIntoScene(gameObject(), newParent->gameObject().scene());
    }
    gameObject().RefreshHierarchyActive();
    if (keepWorldPose) {
        if (newParent) {
            localPosition_ = newParent->InverseTransformPoint(worldPosition);
            localRotation_ = glm::normalize(glm::inverse(newParent->rotation()) * worldRotation);
            const Vector3 parentScale = newParent->lossyScale();
            // Divides out the new parent's scale per axis: world 6 under parent 2 gives local 3.
            // On an axis where the parent's scale is 0, the world scale is taken as the local one
            // to avoid dividing by zero.
            localScale_ = Vector3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                                  parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                                  parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z);
        } else {
            localPosition_ = worldPosition;
            localRotation_ = worldRotation;
            localScale_ = worldScale;
        }
    }
    // Needed even when the local pose is untouched, because the cached matrix still belongs to the
    // old parent.
    Changed();
    GameObject& object = gameObject();
    if (!object.engine().IsBuilding() && !object.IsTemplate()) object.RefreshLiveState();
}

size_t Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<size_t>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(size_t index) {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    std::erase(siblings, this);
    // The index counts positions after this child was taken out, and is clamped to the end: in A,
    // B, C, moving A to 1 gives B, A, C, and moving it to 9 gives B, C, A.
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(std::min(index, siblings.size())), this);
}

// Walks one name per level and returns this transform for an empty path. It takes the first live
// match and never backtracks: with two children named Cab, only the first is searched for the rest
// of the path.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->children_) {
            if (child->gameObject().IsAlive() && child->name() == segment) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        // The last segment has to empty the path explicitly, since npos + 1 wraps to 0 and would
        // yield the same path again.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

Transform* Transform::FindDeep(std::string_view name) const {
    for (Transform* child : children_) {
        // A child that is not alive hides its whole subtree from the search.
        if (!child->gameObject().IsAlive()) continue;
        if (child->name() == name) return child;
        // An earlier child's descendants are searched before later siblings, so a deep match can
        // win over a direct child further along the list.
        if (Transform* found = child->FindDeep(name)) return found;
    }
    return nullptr;
}

}  // namespace engine

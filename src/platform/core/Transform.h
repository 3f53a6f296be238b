// The pose of a scene object and its place in the hierarchy: parent, ordered children, local and world pose.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Types.h"

#include <string_view>
#include <vector>

namespace engine {

class Transform final : public Component {
public:
    ENGINE_COMPONENT(Transform, Component)

    // ---- local pose (relative to the parent; metres, unit quaternion, scale factors) ----
    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& position);
    void SetLocalRotation(const Quaternion& rotation);
    void SetLocalScale(const Vector3& scale);
    // Euler degrees, composed z, then x, then y; read back in [0, 360).
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& degrees);
    void SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    // ---- world pose ----
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const;
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& position);
    void SetRotation(const Quaternion& rotation);
    void SetEulerAngles(const Vector3& degrees);
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    // World directions of the local axes (unit vectors).
    Vector3 forward() const;
    Vector3 right() const;
    Vector3 up() const;

    // Local-to-world and back for points (with scale) and directions (rotation only).
    Vector3 TransformPoint(const Vector3& localPoint) const;
    Vector3 InverseTransformPoint(const Vector3& worldPoint) const;
    Vector3 TransformDirection(const Vector3& localDirection) const;
    Vector3 InverseTransformDirection(const Vector3& worldDirection) const;
    // Vectors keep scale but not translation.
    Vector3 TransformVector(const Vector3& localVector) const;
    Vector3 InverseTransformVector(const Vector3& worldVector) const;
    const Matrix4& localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const;

    // Turns by Euler degrees about the local axes (or the world axes when `inWorld`).
    void Rotate(const Vector3& degrees, bool inWorld = false);
    void Translate(const Vector3& offset, bool inWorld = false);
    // Points the forward axis at `target`, keeping the up axis near `worldUp`.
    void LookAt(const Vector3& target, const Vector3& worldUp = Vector3(0, 1, 0));

    // ---- hierarchy ----
    Transform* parent() const { return parent_; }
    Transform& root();
    // Moves this object under `parent` (nullptr: to the root of its scene). With `keepWorldPose` the world
    // pose stays as it was; otherwise the local pose stays and the world pose follows the new parent.
    void SetParent(Transform* parent, bool keepWorldPose = true);
    size_t childCount() const { return children_.size(); }
    Transform* GetChild(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    const std::vector<Transform*>& children() const { return children_; }
    size_t GetSiblingIndex() const;
    void SetSiblingIndex(size_t index);
    // A direct child by name, or a path of names below this object ("Cab/SteeringWheel").
    Transform* Find(std::string_view path) const;
    // Depth-first search of all descendants (not this object) for the first one named `name`.
    Transform* FindDeep(std::string_view name) const;
    bool IsChildOf(const Transform& ancestor) const;

    // Counts every change of this transform's own local pose (or parent); a write of the pose it already has
    // changes nothing and is not counted. Physics uses it to notice moved wheel mounts and trigger parts.
    uint64_t version() const { return version_; }
    // Internal: from now on every change of this transform is also counted by Engine::watchedChanges(), so that
    // whoever watches a set of transforms (physics: the parts between a trigger and its body) can tell that none
    // of them changed without reading any.
    void Watch() { watched_ = true; }

private:
    friend class GameObject;
    friend class Engine;
    void Changed();
    void DetachFromParent();

    // What a step reads of every part (poses, parent, versions) lies together, ahead of the children and the
    // cached matrix.
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    uint64_t version_ = 0;
    // The world matrix is worked out when read, not pushed down the hierarchy when a pose is written: a body's
    // new pose costs one write, not a walk of every part of its vehicle, most of which nothing reads in that
    // step. A read checks its parents' matrices first (each a few compares when nothing moved).
    mutable uint64_t worldStamp_ = 0;       // bumped each time world_ is worked out anew
    mutable uint64_t parentStampSeen_ = 0;  // the parent's worldStamp_ that world_ was worked out from
    mutable bool localChanged_ = true;      // local pose or parent changed since world_ was worked out
    bool watched_ = false;                  // its changes are counted by the engine (Watch)
    std::vector<Transform*> children_;
    mutable Matrix4 world_{1.0f};
};

}  // namespace engine

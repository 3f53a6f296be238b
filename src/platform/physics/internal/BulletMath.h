// Inside the physics layer only: conversions between the engine's GLM value types and Bullet's single-precision
// types. Both use the same axes and the same handedness of rotation, so the conversions copy components only.
#pragma once

#include "platform/math/Types.h"
#include "platform/physics/PhysicsTypes.h"

#include <btBulletDynamicsCommon.h>

namespace engine {

inline btVector3 ToBullet(const Vector3& v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBullet(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline btTransform ToBullet(const Vector3& position, const Quaternion& rotation) {
    return btTransform(ToBullet(rotation), ToBullet(position));
}
inline btTransform ToBullet(const RigidPose& pose) { return ToBullet(pose.position, pose.rotation); }
inline Vector3 ToEngine(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quaternion ToEngine(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

inline RigidPose ToPose(const btTransform& t) { return {ToEngine(t.getOrigin()), ToEngine(t.getRotation())}; }

}  // namespace engine

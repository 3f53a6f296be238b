// Exact ray hits on boxes and spheres. Bullet casts rays against convex shapes with an iterative convex cast
// whose answer wanders by up to a centimetre on large boxes: enough to make a suspension resting on a box shiver.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace engine {

// Recomputes the hit of the segment from→to on the object's shape (the compound child `childIndex` when the
// shape is a compound) when that shape is a box or a sphere. Returns false, leaving the values alone, for
// other shapes or when the exact test finds no hit.
bool RefineRayHit(const btCollisionObject& object, int childIndex, const btVector3& from, const btVector3& to,
                  btScalar& fraction, btVector3& normal);

// The compound child a ray result hit, or -1 for a plain shape.
int RayResultChild(const btCollisionWorld::LocalRayResult& result);

// Bullet's per-object ray result, prepared the one way every ray callback needs it: the hit normal in world
// space and, on boxes and spheres, the exact hit. False when the exact hit is not nearer than `closest`; the
// callback then keeps the answer it has.
bool PrepareRayResult(btCollisionWorld::LocalRayResult& result, bool& normalInWorldSpace, const btVector3& from,
                      const btVector3& to, btScalar closest);

enum class ExactRay { NotHandled, Miss, Hit };

// The whole ray test on an object made only of boxes and spheres (alone or as compound children), done exactly
// and without Bullet's narrow phase: the nearest hit whose child index `accept(child)` allows (-1 for a plain
// shape). NotHandled for any other shape, which is left to Bullet.
template <typename Accept>
ExactRay ExactRayTest(const btCollisionObject& object, const btVector3& from, const btVector3& to, Accept&& accept,
                      btScalar& fraction, btVector3& normal, int& child);

// One box or sphere in the given pose; false for other shapes or no hit.
bool ExactRayOnShape(const btCollisionShape& shape, const btTransform& pose, const btVector3& from, const btVector3& to,
                     btScalar& fraction, btVector3& normal);
bool IsExactRayShape(const btCollisionShape& shape);

template <typename Accept>
ExactRay ExactRayTest(const btCollisionObject& object, const btVector3& from, const btVector3& to, Accept&& accept,
                      btScalar& fraction, btVector3& normal, int& child) {
    const btCollisionShape* shape = object.getCollisionShape();
    const btTransform& pose = object.getWorldTransform();
    if (!shape->isCompound()) {
        if (!IsExactRayShape(*shape)) return ExactRay::NotHandled;
        child = -1;
        if (!accept(-1) || !ExactRayOnShape(*shape, pose, from, to, fraction, normal)) return ExactRay::Miss;
        return ExactRay::Hit;
    }
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    const int count = compound->getNumChildShapes();
    for (int i = 0; i < count; ++i) {
        if (!IsExactRayShape(*compound->getChildShape(i))) return ExactRay::NotHandled;
    }
    bool found = false;
    for (int i = 0; i < count; ++i) {
        btScalar t = 0;
        btVector3 n;
        if (!accept(i)) continue;
        if (!ExactRayOnShape(*compound->getChildShape(i), pose * compound->getChildTransform(i), from, to, t, n)) {
            continue;
        }
        if (!found || t < fraction) {
            found = true;
            fraction = t;
            normal = n;
            child = i;
        }
    }
    return found ? ExactRay::Hit : ExactRay::Miss;
}

}  // namespace engine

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

}  // namespace engine

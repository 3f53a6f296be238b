// Analytic ray tests on boxes (slabs) and spheres (quadratic).
#include "platform/physics/internal/RayRefinement.h"

#include <cmath>

namespace engine {

// Replaces the fraction and normal that Bullet reports for hits on boxes and spheres with ones
// solved in closed form. PrepareRayResult passes a hit to RefineRayHit, which picks the compound
// child and its pose; ExactRayOnShape moves the segment into that shape's space, runs the box or
// sphere test and turns the normal back to world space. Fractions run from 0 at `from` to 1 at
// `to` and need no conversion between the spaces, because a pose is rigid.
int RayResultChild(const btCollisionWorld::LocalRayResult& result) {
    const btCollisionObject* object = result.m_collisionObject;
    const bool compound = object->getCollisionShape()->isCompound() && result.m_localShapeInfo;
    return compound ? result.m_localShapeInfo->m_triangleIndex : -1;
}

// When no exact hit is found, the result and the flag stay as Bullet gave them, so the caller must
// still read the flag to know which space the normal is in. With `closest` at 0.400, a Bullet
// fraction of 0.398 whose exact value is 0.401 is turned down before anything is written.
bool PrepareRayResult(btCollisionWorld::LocalRayResult& result, bool& normalInWorldSpace, const btVector3& from,
                      const btVector3& to, btScalar closest) {
    const btCollisionObject& object = *result.m_collisionObject;
    btVector3 normal =
        normalInWorldSpace ? result.m_hitNormalLocal : object.getWorldTransform().getBasis() * result.m_hitNormalLocal;
    btScalar fraction = result.m_hitFraction;
    if (RefineRayHit(object, RayResultChild(result), from, to, fraction, normal)) {
        if (fraction >= closest) return false;
        result.m_hitFraction = fraction;
        result.m_hitNormalLocal = normal;
        normalInWorldSpace = true;
    }
    return true;
}

namespace {

bool RayBox(const btVector3& half, const btVector3& from, const btVector3& to, btScalar& fraction, btVector3& normal) {
    const btVector3 d = to - from;
    btScalar enter = 0.0f;
    btScalar leave = 1.0f;
    int enterAxis = -1;
    btScalar enterSign = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        // Parallel to these faces, the division below would be by almost zero; the start alone
        // decides whether the segment lies between them.
        if (std::fabs(d[axis]) < 1e-12f) {
            if (from[axis] < -half[axis] || from[axis] > half[axis]) return false;
            continue;
        }
        btScalar t0 = (-half[axis] - from[axis]) / d[axis];
        btScalar t1 = (half[axis] - from[axis]) / d[axis];
        btScalar sign = -1.0f;
        // Travelling toward the negative side, the segment meets the positive face first, so the
        // normal's sign flips too.
        if (t0 > t1) {
            std::swap(t0, t1);
            sign = 1.0f;
        }
        if (t0 > enter) {
            enter = t0;
            enterAxis = axis;
            enterSign = sign;
        }
        if (t1 < leave) leave = t1;
        if (enter > leave) return false;
    }
    if (enterAxis < 0) return false;  // starts inside: keep Bullet's answer
    fraction = enter;
    normal.setValue(0, 0, 0);
    normal[enterAxis] = enterSign;
    return true;
}

// Solves |from + t d| = radius and takes the smaller root, the entry point. Radius 1 with x from
// -3 to 1 gives a = 16, b = -24, c = 8, disc = 64 and t = 0.5.
bool RaySphere(btScalar radius, const btVector3& from, const btVector3& to, btScalar& fraction, btVector3& normal) {
    const btVector3 d = to - from;
    const btScalar a = d.dot(d);
    const btScalar b = 2.0f * from.dot(d);
    const btScalar c = from.dot(from) - radius * radius;
    const btScalar disc = b * b - 4.0f * a * c;
    // In turn: a segment of no length (which would divide by zero), a line that passes by, and a
    // start inside the sphere.
    if (a <= 0 || disc < 0 || c < 0) return false;
    const btScalar t = (-b - std::sqrt(disc)) / (2.0f * a);
    if (t < 0 || t > 1) return false;
    fraction = t;
    normal = (from + d * t).normalized();
    return true;
}

}  // namespace

bool IsExactRayShape(const btCollisionShape& shape) {
    return shape.getShapeType() == BOX_SHAPE_PROXYTYPE || shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE;
}

bool ExactRayOnShape(const btCollisionShape& shape, const btTransform& pose, const btVector3& from, const btVector3& to,
                     btScalar& fraction, btVector3& normal) {
    const btTransform inverse = pose.inverse();
    const btVector3 localFrom = inverse * from;
    const btVector3 localTo = inverse * to;
    btScalar t = 0;
    btVector3 n;
    bool hit = false;
    if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
        hit = RayBox(static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin(), localFrom, localTo, t, n);
    } else if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        hit = RaySphere(static_cast<const btSphereShape&>(shape).getRadius(), localFrom, localTo, t, n);
    }
    if (!hit) return false;
    fraction = t;
    // A direction takes the rotation only, never the pose's translation.
    normal = pose.getBasis() * n;
    return true;
}

bool RefineRayHit(const btCollisionObject& object, int childIndex, const btVector3& from, const btVector3& to,
                  btScalar& fraction, btVector3& normal) {
    const btCollisionShape* shape = object.getCollisionShape();
    btTransform pose = object.getWorldTransform();
    if (shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        // Also catches the -1 that RayResultChild gives when Bullet names no child.
        if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return false;
        pose = pose * compound->getChildTransform(childIndex);
        shape = compound->getChildShape(childIndex);
    }
    return ExactRayOnShape(*shape, pose, from, to, fraction, normal);
}

}  // namespace engine

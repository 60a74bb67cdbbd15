/*
 * Tests a ray against a box in the box's own space by clipping it to three pairs of faces. A shape
 * of another type returns with `tested` false, so the caller needs another test for it.
 */
#include "engine/physics/ExactRay.h"

#include "engine/physics/detail/Bullet.h"

namespace bt
{
ExactRayHit exactBoxRay(const btCollisionObject& obj, const btVector3& from, const btVector3& to)
{
    ExactRayHit out;
    const btCollisionShape* shape = obj.getCollisionShape();
    if (!shape || shape->getShapeType() != BOX_SHAPE_PROXYTYPE)
    {
        return out;
    }
    out.tested = true;
    const btTransform& pose = obj.getWorldTransform();
    const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
    // A rigid transform keeps proportions along the ray, so fractions found here hold in world
    // space.
    const btVector3 a = pose.invXform(from);
    const btVector3 d = pose.invXform(to) - a;
    // Slabs: the ray is inside the box between its latest entry and its earliest exit.
    btScalar enter = 0;
    btScalar leave = 1;
    int face = -1;
    btScalar faceSign = 0;
    for (int i = 0; i < 3; ++i)
    {
        // The ray runs parallel to these faces: dividing would blow up, and it misses unless it
        // starts between them.
        if (btFabs(d[i]) < btScalar(1e-12))
        {
            if (btFabs(a[i]) > half[i])
            {
                return out;
            }
            continue;
        }
        btScalar t0 = (-half[i] - a[i]) / d[i];
        btScalar t1 = (half[i] - a[i]) / d[i];
        if (t0 > t1)
        {
            std::swap(t0, t1);
        }
        // With half extent 1, a ray from y = 3 to y = -1 gives 1 and 0.5, swapped to enter at 0.5
        // through the +Y face.
        if (t0 > enter)
        {
            enter = t0;
            face = i;
            faceSign = d[i] > 0 ? -1 : 1;
        }
        leave = std::min(leave, t1);
        if (enter > leave)
        {
            return out;
        }
    }
    if (face < 0)
    {
        return out; // starts inside
    }
    btVector3 n(0, 0, 0);
    n[face] = faceSign;
    n = pose.getBasis() * n;
    out.hit = true;
    out.fraction = static_cast<float>(enter);
    out.normal[0] = static_cast<float>(n.x());
    out.normal[1] = static_cast<float>(n.y());
    out.normal[2] = static_cast<float>(n.z());
    return out;
}
} // namespace bt

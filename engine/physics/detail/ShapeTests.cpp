/*
 * Answers two exact questions about a Bullet shape: does it contain a point, and does it touch a
 * sphere. Both entry points switch on the shape type. Boxes, spheres and capsules are solved by
 * closest-point arithmetic in the shape's own frame, convex hulls go through Bullet's GJK, and
 * triangle meshes are checked triangle by triangle, for spheres only. Touching counts as a hit,
 * and a type without a case gives false.
 */
#include "engine/physics/detail/ShapeTests.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>

namespace bt::detail
{
namespace
{
// The clamp keeps the answer on the segment: from (0,0,0) to (10,0,0), the point (12,3,0) gives t
// = 1.2, cut to 1, so the end b. A segment of zero length returns a instead of dividing by zero.
btVector3 closestOnSegment(const btVector3& p, const btVector3& a, const btVector3& b)
{
    const btVector3 ab = b - a;
    const btScalar len2 = ab.length2();
    const btScalar t = len2 > 0 ? std::clamp((p - a).dot(ab) / len2, btScalar(0), btScalar(1)) : btScalar(0);
    return a + ab * t;
}

btVector3 closestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c)
{
    // Ericson, Real-Time Collision Detection 5.1.5.
    const btVector3 ab = b - a, ac = c - a, ap = p - a;
    const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
    // Corner regions are ruled out along with the edges, and only then is the inside of the face
    // used.
    if (d1 <= 0 && d2 <= 0) return a;
    const btVector3 bp = p - b;
    const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const btScalar vc = d1 * d4 - d3 * d2;
    // Edge ab: for a = (0,0,0), b = (4,0,0), c = (0,4,0) and p = (2,-3,0), d1 = 8, d3 = -8 and vc
    // = -192, so the result lies at 8/16 of ab, which is (2,0,0).
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const btVector3 cp = p - c;
    const btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const btScalar va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // Inside the face: with the same triangle and p = (1,1,5), va = 128 and vb = vc = 64, so both
    // weights are 0.25 and the result is (1,1,0).
    const btScalar denom = 1 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// The segment joins the centres of the two round ends; callers add the capsule's radius
// themselves.
void capsuleSegment(const btCapsuleShape& cap, btVector3& a, btVector3& b)
{
    btVector3 axis(0, 0, 0);
    axis[cap.getUpAxis()] = cap.getHalfHeight();
    a = -axis;
    b = axis;
}

// Distance test of a convex shape against a sphere, by GJK (convex hulls on moving bodies).
bool convexWithinSphere(const btConvexShape& shape, const btTransform& shapeWorld, const btVector3& centre,
                        btScalar radius)
{
    // shapeContainsPoint passes a radius of 0, which is raised to this small minimum to give GJK a
    // real sphere.
    btSphereShape sphere(std::max(radius, btScalar(1e-4)));
    btVoronoiSimplexSolver simplex;
    // Used when the shapes overlap, where GJK alone gives no depth; the distance then comes out
    // negative.
    btGjkEpaPenetrationDepthSolver epa;
    btGjkPairDetector gjk(&sphere, &shape, &simplex, &epa);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA.setIdentity();
    input.m_transformA.setOrigin(centre);
    input.m_transformB = shapeWorld;
    btPointCollector out;
    gjk.getClosestPoints(input, out, nullptr);
    return out.m_hasResult && out.m_distance <= 0;
}

// The centre must be in the mesh's frame. Bullet offers no early exit here, so hit makes the
// remaining triangles cheap to pass over.
struct TriangleSphereTest : btTriangleCallback
{
    btVector3 centre;
    btScalar radius2 = 0;
    bool hit = false;
    void processTriangle(btVector3* tri, int, int) override
    {
        if (!hit && (closestOnTriangle(centre, tri[0], tri[1], tri[2]) - centre).length2() <= radius2)
        {
            hit = true;
        }
    }
};
} // namespace

bool shapeContainsPoint(const btCollisionShape& shape, const btVector3& local)
{
    switch (shape.getShapeType())
    {
    case BOX_SHAPE_PROXYTYPE:
    {
        // The margin is included so that the test covers the box's full size.
        const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        return btFabs(local.x()) <= h.x() && btFabs(local.y()) <= h.y() && btFabs(local.z()) <= h.z();
    }
    case SPHERE_SHAPE_PROXYTYPE:
        return local.length() <= static_cast<const btSphereShape&>(shape).getRadius();
    case CAPSULE_SHAPE_PROXYTYPE:
    {
        const auto& cap = static_cast<const btCapsuleShape&>(shape);
        btVector3 a;
        btVector3 b;
        capsuleSegment(cap, a, b);
        return (closestOnSegment(local, a, b) - local).length() <= cap.getRadius();
    }
    case CONVEX_HULL_SHAPE_PROXYTYPE:
        // The point is already in the shape's frame, hence the identity transform.
        return convexWithinSphere(static_cast<const btConvexShape&>(shape), btTransform::getIdentity(), local, 0);
    default:
        return false;
    }
}

bool shapeOverlapsSphere(const btCollisionShape& shape, const btTransform& shapeWorld, const btVector3& centre,
                         btScalar radius)
{
    const btVector3 local = shapeWorld.invXform(centre);
    switch (shape.getShapeType())
    {
    case BOX_SHAPE_PROXYTYPE:
    {
        const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        // Clamping gives the nearest point of the box: for half extents of 1 and a centre at
        // (3,0,0) it is (1,0,0), so a radius of 2 just touches. A centre inside clamps to itself,
        // at distance 0.
        const btVector3 closest(std::clamp(local.x(), -h.x(), h.x()), std::clamp(local.y(), -h.y(), h.y()),
                                std::clamp(local.z(), -h.z(), h.z()));
        return (closest - local).length2() <= radius * radius;
    }
    case SPHERE_SHAPE_PROXYTYPE:
    {
        const btScalar r = static_cast<const btSphereShape&>(shape).getRadius() + radius;
        return local.length2() <= r * r;
    }
    case CAPSULE_SHAPE_PROXYTYPE:
    {
        const auto& cap = static_cast<const btCapsuleShape&>(shape);
        btVector3 a;
        btVector3 b;
        capsuleSegment(cap, a, b);
        const btScalar r = cap.getRadius() + radius;
        return (closestOnSegment(local, a, b) - local).length2() <= r * r;
    }
    case TRIANGLE_MESH_SHAPE_PROXYTYPE:
    {
        TriangleSphereTest test;
        test.centre = local;
        test.radius2 = radius * radius;
        const btVector3 ext(radius, radius, radius);
        // The box only narrows down the triangles; the callback does the exact distance test.
        static_cast<const btConcaveShape&>(shape).processAllTriangles(&test, local - ext, local + ext);
        return test.hit;
    }
    case CONVEX_HULL_SHAPE_PROXYTYPE:
        // Takes the world-space centre with shapeWorld, not local, because GJK applies the
        // transform itself.
        return convexWithinSphere(static_cast<const btConvexShape&>(shape), shapeWorld, centre, radius);
    default:
        return false;
    }
}
} // namespace bt::detail

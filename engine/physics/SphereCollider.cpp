/*
 * Builds Bullet's sphere and a triangle version of it in world space, both from the absolute
 * radius times the largest absolute scale axis, so uneven scale still gives a round shape.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/physics/detail/Bullet.h"
#include "engine/physics/detail/Hash.h"
#include "engine/physics/detail/ShapeTriangles.h"

#include <algorithm>

namespace bt
{
BT_REGISTER_COMPONENT(SphereCollider)

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) { t.field("radius", &SphereCollider::radius); }

namespace
{
float maxAxis(const Vec3& s) { return std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)}); }
} // namespace

std::unique_ptr<btCollisionShape> SphereCollider::buildShape(const Vec3& scale, bool) const
{
    // The floor keeps a zero radius or scale from giving a sphere of no size. Radius -0.5 at scale
    // (1, -3, 2) gives 1.5.
    return std::make_unique<btSphereShape>(std::max(std::abs(radius) * maxAxis(scale), 1e-3f));
}

uint64_t SphereCollider::shapeKey() const { return detail::hashFloats({radius}); }

void SphereCollider::appendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const
{
    Vec3 p;
    Quat q;
    Vec3 s;
    shapePose(p, q, s);
    const float r = std::abs(radius) * maxAxis(s);
    detail::appendCapsule(r, 0.0f, 1, [&](const Vec3& local) { return p + q * local; }, vertices, indices);
}
} // namespace bt

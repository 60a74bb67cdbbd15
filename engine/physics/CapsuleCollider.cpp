/*
 * Turns radius, height and direction into a Bullet capsule or into world triangles. Both go
 * through scaledMeasures, so the physics shape and the triangles agree on size.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/physics/detail/Bullet.h"
#include "engine/physics/detail/Hash.h"
#include "engine/physics/detail/ShapeTriangles.h"

#include <algorithm>

namespace bt
{
BT_REGISTER_COMPONENT(CapsuleCollider)

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t)
{
    t.field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}

// Caps grow with the larger scale across the axis, height with the scale along it. Radius 0.5,
// height 2, direction 1 and scale (1,3,2) give r = 1 and halfSegment = 3 - 1 = 2. A height below
// twice the radius leaves a sphere.
void CapsuleCollider::scaledMeasures(const Vec3& scale, float& r, float& halfSegment) const
{
    const int axis = std::clamp(direction, 0, 2);
    const Vec3 s = glm::abs(scale);
    const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    r = std::max(std::abs(radius) * across, 1e-3f);
    halfSegment = std::max(std::abs(height) * s[axis] * 0.5f - r, 0.0f);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::buildShape(const Vec3& scale, bool) const
{
    float r = 0.0f;
    float half = 0.0f;
    scaledMeasures(scale, r, half);
    switch (std::clamp(direction, 0, 2))
    {
    case 0:
        // Bullet measures capsule height between the cap centres, not end to end.
        return std::make_unique<btCapsuleShapeX>(r, 2.0f * half);
    case 2:
        return std::make_unique<btCapsuleShapeZ>(r, 2.0f * half);
    default:
        return std::make_unique<btCapsuleShape>(r, 2.0f * half);
    }
}

uint64_t CapsuleCollider::shapeKey() const
{
    return detail::hashFloats({radius, height, static_cast<float>(direction)});
}

void CapsuleCollider::appendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const
{
    Vec3 p;
    Quat q;
    Vec3 s;
    shapePose(p, q, s);
    float r = 0.0f;
    float half = 0.0f;
    scaledMeasures(s, r, half);
    // Only rotation and position are applied, as r and half already include the scale.
    detail::appendCapsule(r, half, std::clamp(direction, 0, 2), [&](const Vec3& local) { return p + q * local; },
                          vertices, indices);
}
} // namespace bt

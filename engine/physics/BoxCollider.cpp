#include "engine/physics/BoxCollider.h"

#include "engine/physics/detail/Bullet.h"
#include "engine/physics/detail/Hash.h"
#include "engine/physics/detail/ShapeTriangles.h"

#include <algorithm>

namespace bt
{
BT_REGISTER_COMPONENT(BoxCollider)

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) { t.field("size", &BoxCollider::size); }

std::unique_ptr<btCollisionShape> BoxCollider::buildShape(const Vec3& scale, bool) const
{
    // Flat boxes (a floor of size y = 0) keep a sliver of thickness so Bullet stays stable.
    const Vec3 half = glm::max(glm::abs(size * scale) * 0.5f, Vec3(1e-3f));
    auto box = std::make_unique<btBoxShape>(detail::toBt(half));
    // Bullet keeps the margin inside the box; small boxes need a smaller one.
    box->setMargin(std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z})));
    return box;
}

uint64_t BoxCollider::shapeKey() const { return detail::hashFloats({size.x, size.y, size.z}); }

void BoxCollider::appendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const
{
    const Transform& t = transform();
    detail::appendBox(center, size * 0.5f, [&t](const Vec3& p) { return t.transformPoint(p); }, vertices, indices);
}
} // namespace bt

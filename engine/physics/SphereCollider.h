// A sphere collider; the largest scale axis scales its radius.
#pragma once

#include "engine/physics/Collider.h"

namespace bt
{
class SphereCollider : public Collider
{
    BT_COMPONENT(SphereCollider, Collider)
public:
    static void describe(TypeBuilder<SphereCollider>& t);

    float radius = 0.5f;

    void appendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

protected:
    std::unique_ptr<btCollisionShape> buildShape(const Vec3& scale, bool forBody) const override;
    uint64_t shapeKey() const override;
};
} // namespace bt

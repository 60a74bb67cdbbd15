// A box collider: `size` edge lengths in the object's local space, around `center`.
#pragma once

#include "engine/physics/Collider.h"

namespace bt
{
class BoxCollider : public Collider
{
    BT_COMPONENT(BoxCollider, Collider)
public:
    static void describe(TypeBuilder<BoxCollider>& t);

    Vec3 size{1.0f};

    void appendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

protected:
    std::unique_ptr<btCollisionShape> buildShape(const Vec3& scale, bool forBody) const override;
    uint64_t shapeKey() const override;
};
} // namespace bt

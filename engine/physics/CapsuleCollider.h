// A capsule collider: `height` end to end (at least twice the radius) along `direction`
// (0 = X, 1 = Y, 2 = Z) of the object's local space.
#pragma once

#include "engine/physics/Collider.h"

namespace bt
{
class CapsuleCollider : public Collider
{
    BT_COMPONENT(CapsuleCollider, Collider)
public:
    static void describe(TypeBuilder<CapsuleCollider>& t);

    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    void appendWorldTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;

protected:
    std::unique_ptr<btCollisionShape> buildShape(const Vec3& scale, bool forBody) const override;
    uint64_t shapeKey() const override;
    // Radius and half the distance between the cap centres, scale applied.
    void scaledMeasures(const Vec3& scale, float& r, float& halfSegment) const;
};
} // namespace bt

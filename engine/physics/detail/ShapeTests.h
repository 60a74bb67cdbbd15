// Exact point and sphere tests against Bullet shapes, for queries.
#pragma once

#include "engine/physics/detail/Bullet.h"

namespace bt::detail
{
// True when the point (in the shape's frame) is inside a solid shape; triangle meshes are hollow.
bool shapeContainsPoint(const btCollisionShape& shape, const btVector3& local);
// True when a sphere (world centre and radius) touches the shape placed at `shapeWorld`; a
// surface exactly at the radius counts.
bool shapeOverlapsSphere(const btCollisionShape& shape, const btTransform& shapeWorld, const btVector3& centre,
                         btScalar radius);
} // namespace bt::detail

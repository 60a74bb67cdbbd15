// Triangle soups of simple shapes, for navigation input and mesh colliders. Every triangle winds
// so that cross(v1 - v0, v2 - v0) points out of the shape.
#pragma once

#include "engine/core/Math.h"

#include <functional>
#include <vector>

namespace bt::detail
{
// A box around `centre` with half extents `half`, each corner passed through `toOut`.
void appendBox(const Vec3& centre, const Vec3& half, const std::function<Vec3(const Vec3&)>& toOut,
               std::vector<Vec3>& vertices, std::vector<int>& indices);
// A capsule (a sphere when halfSegment is 0) along local axis `axis`, through `toOut`.
void appendCapsule(float radius, float halfSegment, int axis, const std::function<Vec3(const Vec3&)>& toOut,
                   std::vector<Vec3>& vertices, std::vector<int>& indices);
// Fixes the winding of triangles [first, end) so that each faces away from `inside`.
void windOutward(const Vec3& inside, const std::vector<Vec3>& vertices, std::vector<int>& indices, size_t first);
} // namespace bt::detail

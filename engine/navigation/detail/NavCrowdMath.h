// Small conversions shared by the crowd's files.
#pragma once

#include "engine/core/Math.h"

#include <cmath>
#include <limits>

namespace bt::detail
{
constexpr float INF = std::numeric_limits<float>::infinity();

// Reads three floats, so p must point at a full x, y, z triple.
inline Vec3 toVec(const float* p) { return {p[0], p[1], p[2]}; }
inline bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// Distance on the XZ plane, height ignored: (0,5,0) and (3,9,4) are 5 apart.
inline float horizontal(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }
} // namespace bt::detail

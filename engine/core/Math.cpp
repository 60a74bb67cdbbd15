/*
 * Implements the rotation, angle, interpolation and bounds helpers on top of glm. Public angles
 * are in degrees and are converted to radians just around the trigonometric calls. Many functions
 * handle degenerate input such as zero vectors or parallel axes explicitly, and clamp cosines
 * before acos, because rounding slightly past 1 would give NaN. The functions keep no state.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace bt::math
{
namespace
{
// Brings an angle into [0, 360). fmod keeps the sign of its input, so -450 becomes -90 and then
// 270.
float wrap360(float degrees)
{
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f)
    {
        d += 360.0f;
    }
    // fmod can hand back 360 for tiny negatives after the addition.
    return d >= 360.0f ? 0.0f : d;
}
} // namespace

Quat angleAxis(float degrees, const Vec3& axis)
{
    // The axis may have any length except zero, which has no direction to normalize.
    return glm::angleAxis(degrees * DEG2RAD, glm::normalize(axis));
}

Quat fromEuler(const Vec3& e)
{
    const Quat yaw = glm::angleAxis(e.y * DEG2RAD, Vec3(0, 1, 0));
    const Quat pitch = glm::angleAxis(e.x * DEG2RAD, Vec3(1, 0, 0));
    const Quat roll = glm::angleAxis(e.z * DEG2RAD, Vec3(0, 0, 1));
    // The rightmost factor acts on a vector first, so this order gives roll, then pitch, then yaw.
    // toEuler() relies on the same order.
    return yaw * pitch * roll;
}

Vec3 toEuler(const Quat& q)
{
    // M = Ry * Rx * Rz. Column 2 is the forward axis: (sin y cos p, -sin p, cos y cos p).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float sinPitch = std::clamp(-m[2][1], -1.0f, 1.0f);
    const float pitch = std::asin(sinPitch);
    float yaw = 0.0f;
    float roll = 0.0f;
    // Away from the poles both atan2 arguments share the factor cos(pitch), which cancels. Near
    // them it approaches zero and yaw and roll can't be separated: the other branch yields yaw -
    // roll at pitch 90 and yaw + roll at pitch -90, leaving roll 0.
    if (std::abs(sinPitch) < 0.99999f)
    {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    }
    else
    {
        // Looking straight up or down: roll folds into yaw; report it as yaw.
        yaw = std::atan2(-m[0][2], m[0][0]);
    }
    return {wrap360(pitch * RAD2DEG), wrap360(yaw * RAD2DEG), wrap360(roll * RAD2DEG)};
}

Quat lookRotation(const Vec3& forwardDir, const Vec3& upDir)
{
    if (sqrLength(forwardDir) < 1e-12f)
    {
        return Quat(1, 0, 0, 0);
    }
    const Vec3 f = glm::normalize(forwardDir);
    // Up cross forward gives right here: +Y cross +Z is +X. Swapping the operands would mirror the
    // basis.
    Vec3 r = glm::cross(upDir, f);
    if (sqrLength(r) < 1e-12f)
    {
        // Forward parallel to up: pick any right axis perpendicular to forward.
        r = glm::cross(std::abs(f.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 0, 1), f);
        // Leaves the part of the helper axis that is perpendicular to f. For f = +Y the helper is
        // +X and right comes out as +X.
        r = glm::cross(f, r);
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

float angleBetween(const Quat& a, const Quat& b)
{
    // q and -q are the same rotation, so the sign of the dot product is dropped. The result is the
    // cosine of half the angle, hence the doubling below.
    const float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return 2.0f * std::acos(d) * RAD2DEG;
}

float angle(const Vec3& a, const Vec3& b)
{
    const float denom = std::sqrt(sqrLength(a) * sqrLength(b));
    if (denom < 1e-15f)
    {
        return 0.0f;
    }
    return std::acos(std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f)) * RAD2DEG;
}

float signedAngle(const Vec3& from, const Vec3& to, const Vec3& axis)
{
    const float unsignedAngle = angle(from, to);
    // Parallel and opposite vectors have a zero cross product and take the positive sign, so
    // opposite directions give +180.
    const float sign = glm::dot(axis, glm::cross(from, to)) < 0.0f ? -1.0f : 1.0f;
    return unsignedAngle * sign;
}

float deltaAngle(float current, float target)
{
    // From 350 to 10 the difference is -340, which becomes +20. Exactly -180 is reported as +180.
    float d = std::fmod(target - current, 360.0f);
    if (d > 180.0f)
    {
        d -= 360.0f;
    }
    else if (d <= -180.0f)
    {
        d += 360.0f;
    }
    return d;
}

Quat slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, clamp01(t)); }
Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * clamp01(t); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
Color lerp(const Color& a, const Color& b, float t)
{
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

void transformBounds(const Mat4& m, const Vec3& mn, const Vec3& mx, Vec3& outMin, Vec3& outMax)
{
    const Vec3 centre = (mn + mx) * 0.5f;
    const Vec3 extent = (mx - mn) * 0.5f;
    const Vec3 c = Vec3(m * Vec4(centre, 1.0f));
    Vec3 e;
    for (int i = 0; i < 3; ++i)
    {
        // Absolute matrix entries add up the furthest reach of the box along each world axis, so
        // only the centre is transformed instead of eight corners. A unit cube turned 45 degrees
        // about Y gets an x half-extent of about 0.707. This assumes an affine matrix and mn <=
        // mx.
        e[i] = std::fabs(m[0][i]) * extent.x + std::fabs(m[1][i]) * extent.y + std::fabs(m[2][i]) * extent.z;
    }
    outMin = c - e;
    outMax = c + e;
}

Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta)
{
    const Vec3 d = target - current;
    const float len = length(d);
    // Returning the target itself makes repeated steps end exactly on it; the second test avoids
    // dividing by a near-zero length.
    if (len <= maxDelta || len < 1e-9f)
    {
        return target;
    }
    return current + d / len * maxDelta;
}

Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees)
{
    const float total = angleBetween(from, to);
    if (total < 1e-6f)
    {
        return to;
    }
    // The step is a fraction of the whole angle: 30 degrees allowed out of 90 gives 1/3. The cap
    // at 1 prevents overshooting.
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / total));
}

float length(const Vec3& v) { return std::sqrt(sqrLength(v)); }
float sqrLength(const Vec3& v) { return glm::dot(v, v); }

Vec3 normalized(const Vec3& v)
{
    const float len = length(v);
    return len > 1e-9f ? v / len : Vec3(0.0f);
}

Vec3 projectOnPlane(const Vec3& v, const Vec3& n)
{
    const float nn = sqrLength(n);
    if (nn < 1e-15f)
    {
        return v;
    }
    // Dividing by the squared length means n need not be a unit vector.
    return v - n * (glm::dot(v, n) / nn);
}

bool isFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
} // namespace bt::math

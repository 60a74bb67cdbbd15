// Vector and rotation types of the engine, with its axis and angle conventions.
// The world is left-handed (+X right, +Y up, +Z forward); Euler angles are degrees applied
// roll (Z), then pitch (X), then yaw (Y). Positive yaw turns +Z toward +X, positive pitch looks down.
#pragma once

#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

namespace bt
{
using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// RGBA colour with components in 0..1.
struct Color
{
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    bool operator==(const Color&) const = default;
    static Color white() { return {1, 1, 1, 1}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color clear() { return {0, 0, 0, 0}; }
};

namespace math
{
constexpr float PI = 3.14159265358979323846f;
constexpr float DEG2RAD = PI / 180.0f;
constexpr float RAD2DEG = 180.0f / PI;

inline Vec3 forward() { return {0, 0, 1}; }
inline Vec3 up() { return {0, 1, 0}; }
inline Vec3 right() { return {1, 0, 0}; }

// Rotation from Euler degrees (pitch about X, yaw about Y, roll about Z), applied Z, X, Y.
Quat fromEuler(const Vec3& eulerDegrees);
inline Quat fromEuler(float pitch, float yaw, float roll) { return fromEuler(Vec3(pitch, yaw, roll)); }
// Euler degrees of a rotation, each in [0, 360).
Vec3 toEuler(const Quat& q);
// Rotation about an axis by degrees.
Quat angleAxis(float degrees, const Vec3& axis);
// Rotation whose +Z is `forward` and whose +Y leans toward `up`. A zero forward gives identity.
Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
// Smallest angle between two rotations in degrees.
float angleBetween(const Quat& a, const Quat& b);
// Unsigned angle between two directions in degrees (0 when either is zero).
float angle(const Vec3& a, const Vec3& b);
// Angle from `from` to `to` about `axis`, in degrees, positive clockwise seen from the axis tip's
// opposite side (so a positive yaw about +Y is positive).
float signedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
// Shortest difference between two angles in degrees, in (-180, 180].
float deltaAngle(float current, float target);
Quat slerp(const Quat& a, const Quat& b, float t);
Vec3 lerp(const Vec3& a, const Vec3& b, float t);
float lerp(float a, float b, float t);
Color lerp(const Color& a, const Color& b, float t);
float clamp01(float v);
Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta);
// The axis-aligned bounds of the box (mn, mx) once `m` has moved it (turned, scaled, placed).
void transformBounds(const Mat4& m, const Vec3& mn, const Vec3& mx, Vec3& outMin, Vec3& outMax);
Quat rotateTowards(const Quat& from, const Quat& to, float maxDegrees);
// Length of a vector, and the vector scaled to length 1 (zero stays zero).
float length(const Vec3& v);
float sqrLength(const Vec3& v);
Vec3 normalized(const Vec3& v);
Vec3 projectOnPlane(const Vec3& v, const Vec3& planeNormal);
bool isFinite(const Vec3& v);
} // namespace math
} // namespace bt

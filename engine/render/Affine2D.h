// A 2D affine map (rotation, scale, translation): x' = a x + c y + tx, y' = b x + d y + ty.
// The UI uses it to place rotated widgets; Draw2D applies the current one to what it draws.
#pragma once

#include "engine/core/Math.h"

namespace bt
{
struct Affine2D
{
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // This map after `inner`: (this * inner)(p) = this(inner(p)).
    Affine2D operator*(const Affine2D& inner) const;
    // The inverse map; identity when this one collapses the plane (zero size).
    Affine2D inverse() const;
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }

    static Affine2D translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2D scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    // Rotation by degrees, counter-clockwise in a y-up space, about a pivot.
    static Affine2D rotation(float degrees, Vec2 pivot = {0, 0});
};
} // namespace bt

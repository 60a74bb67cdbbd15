/*
 * Composes, inverts and builds 2D affine maps whose linear part is stored by columns, (a, b) then
 * (c, d).
 */
#include "engine/render/Affine2D.h"

#include <cmath>

namespace bt
{
Affine2D Affine2D::operator*(const Affine2D& o) const
{
    return {a * o.a + c * o.b,        b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d,        a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Affine2D Affine2D::inverse() const
{
    const float det = a * d - b * c;
    // The determinant is an area factor, so a uniform scale under about 1e-6 already counts as
    // collapsed.
    if (std::fabs(det) < 1e-12f)
    {
        return {};
    }
    const float inv = 1.0f / det;
    Affine2D r{d * inv, -b * inv, -c * inv, a * inv, 0, 0};
    // Chosen so that the inverse takes (tx, ty) back to the origin.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

Affine2D Affine2D::rotation(float degrees, Vec2 pivot)
{
    const float rad = degrees * math::DEG2RAD;
    const float cs = std::cos(rad);
    const float sn = std::sin(rad);
    Affine2D r{cs, sn, -sn, cs, 0, 0};
    // Keeps the pivot fixed: 90 degrees about (1, 0) gives an offset of (1, -1).
    r.tx = pivot.x - (cs * pivot.x - sn * pivot.y);
    r.ty = pivot.y - (sn * pivot.x + cs * pivot.y);
    return r;
}
} // namespace bt

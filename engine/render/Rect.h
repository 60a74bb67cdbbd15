// A rectangle in pixels (or any 2D units): origin corner plus size. Which corner is the origin
// depends on the space: UI rectangles start at the bottom left (y up), overlay rectangles at the
// top left (y down).
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Reflect.h"

namespace bt
{
struct Rect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    bool operator==(const Rect&) const = default;
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges count as inside.
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

// Content writes rectangles as [x, y, width, height].
template <>
struct FieldCodec<Rect>
{
    static bool read(Rect& out, const Value& v, LoadContext& ctx) { return detail::readFloats(&out.x, 4, v, ctx); }
    static Value write(const Rect& r) { return detail::writeFloats(&r.x, 4); }
};
} // namespace bt

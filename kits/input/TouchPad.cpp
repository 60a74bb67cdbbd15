/*
 * Feeds the finger's movement in the current frame, scaled by sensitivity, into two axes, so a
 * finger held still adds nothing.
 */
#include "kits/input/TouchPad.h"

#include "engine/render/Draw2D.h"
#include "kits/input/InputKitSystem.h"

namespace bt
{
BT_REGISTER_COMPONENT(TouchPad)

void TouchPad::describe(TypeBuilder<TouchPad>& t)
{
    t.field("horizontalAxis", &TouchPad::horizontalAxis)
        .field("verticalAxis", &TouchPad::verticalAxis)
        .field("sensitivity", &TouchPad::sensitivity)
        .field("color", &TouchPad::color);
}

void TouchPad::feed(InputKitFeed& out) const
{
    // Tests the movement and not claimed(), so the last movement of a finger lifted this frame
    // still counts.
    if (_delta != Vec2(0.0f))
    {
        out.addAxis(horizontalAxis, value().x);
        out.addAxis(verticalAxis, value().y);
    }
}

void TouchPad::draw(Vec2 size)
{
    if (color.a > 0.0f)
    {
        Draw2D::rect({0, 0, size.x, size.y}, color);
    }
}
} // namespace bt

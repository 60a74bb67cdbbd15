// Base of everything a widget draws (images, panels, text, the input kit's sticks). The UI pass
// calls draw() with Draw2D's transform set so that (0, 0)..(w, h) is the widget's rectangle,
// top left first, y down. Graphics with raycastTarget catch touches and clicks.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Rect.h"

namespace bt
{
class Graphic : public Component
{
    BT_COMPONENT(Graphic, Component)
public:
    static void describe(TypeBuilder<Graphic>& t);

    bool raycastTarget = true;

    // Draws into the rectangle (0, 0, size.x, size.y), top-left origin, y down.
    virtual void draw(Vec2 size) { (void)size; }
    // Graphics on one object draw in increasing order (text over an image whatever the order).
    virtual int drawOrder() const { return 0; }

    // A filled rectangle with corners rounded to `radius` pixels (held to half the shorter side),
    // in Draw2D's current space. Corners are soft-edged: a drawn disc, not a polygon.
    static void roundedRect(const Rect& r, Color c, float radius);
};
} // namespace bt

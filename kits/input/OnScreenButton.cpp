#include "kits/input/OnScreenButton.h"

#include "engine/render/Draw2D.h"
#include "kits/input/InputKitSystem.h"

namespace bt
{
BT_REGISTER_COMPONENT(OnScreenButton)

void OnScreenButton::describe(TypeBuilder<OnScreenButton>& t)
{
    t.field("buttonName", &OnScreenButton::buttonName)
        .field("texture", &OnScreenButton::texture)
        .field("color", &OnScreenButton::color)
        .field("pressedColor", &OnScreenButton::pressedColor);
}

void OnScreenButton::feed(InputKitFeed& out) const
{
    if (claimed())
    {
        out.holdButton(buttonName);
    }
}

void OnScreenButton::draw(Vec2 size)
{
    const Color c = pressed() ? pressedColor : color;
    const Rect whole{0, 0, size.x, size.y};
    if (texture)
    {
        Draw2D::texturedRect(whole, *texture.data, c);
    }
    else if (c.a > 0.0f)
    {
        Draw2D::rect(whole, c);
    }
}
} // namespace bt

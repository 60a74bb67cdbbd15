/*
 * Reports one named button as held for as long as a finger owns the control, and draws its face
 * with an optional icon on top.
 */
#include "kits/input/OnScreenButton.h"

#include "engine/render/Draw2D.h"
#include "kits/input/InputKit.h"
#include "kits/input/InputKitSystem.h"

#include <algorithm>

namespace bt
{
BT_REGISTER_COMPONENT(OnScreenButton)

void OnScreenButton::describe(TypeBuilder<OnScreenButton>& t)
{
    t.field("buttonName", &OnScreenButton::buttonName)
        .field("texture", &OnScreenButton::texture)
        .field("color", &OnScreenButton::color)
        .field("pressedColor", &OnScreenButton::pressedColor)
        .field("icon", &OnScreenButton::icon)
        .field("iconColor", &OnScreenButton::iconColor)
        .field("iconSize", &OnScreenButton::iconSize);
}

void OnScreenButton::feed(InputKitFeed& out) const
{
    // The claim kept by the base class is the press itself, so there is no second state to keep in
    // step.
    if (claimed())
    {
        out.holdButton(buttonName);
    }
}

void OnScreenButton::draw(Vec2 size)
{
    // Hiding the controls affects drawing only; feed() does not ask.
    if (!InputKit::controlsShown())
    {
        return;
    }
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
    if (icon)
    {
        // On a 200 by 100 button an iconSize of 0.55 gives a 55 square at (72.5, 22.5).
        const float k = std::clamp(iconSize, 0.0f, 1.0f) * std::min(size.x, size.y);
        Draw2D::texturedRect({(size.x - k) * 0.5f, (size.y - k) * 0.5f, k, k}, *icon.data, iconColor);
    }
}
} // namespace bt

/*
 * Draws a widget's picture in layers: the textured or plain face first, then the icon. draw looks
 * up a Button on the same object at each call and adjusts the colours to its state, so the button
 * needs no link back to the picture. Sizes are worked out from the rectangle passed in, and
 * nothing is kept between draws.
 */
#include "engine/ui/Image.h"

#include "engine/render/Draw2D.h"
#include "engine/ui/Button.h"

#include <algorithm>

namespace bt
{
BT_REGISTER_COMPONENT(Image)

namespace
{
// How a button that cannot be pressed shows its picture.
constexpr Color DISABLED_TINT{0.78f, 0.78f, 0.78f, 0.5f};

// Alpha is multiplied too, so DISABLED_TINT also halves the opacity.
Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
} // namespace

void Image::describe(TypeBuilder<Image>& t)
{
    t.field("texture", &Image::texture);
    t.field("color", &Image::color);
    t.field("fillAmount", &Image::fillAmount);
    t.field("cornerRadius", &Image::cornerRadius);
    t.field("outlineColor", &Image::outlineColor);
    t.field("outlineWidth", &Image::outlineWidth);
    t.field("icon", &Image::icon);
    t.field("iconColor", &Image::iconColor);
    t.field("iconSize", &Image::iconSize);
    t.field("iconCentred", &Image::iconCentred);
    t.field("pressedTint", &Image::pressedTint);
}

void Image::draw(Vec2 size)
{
    Color c = color;
    Color iconTint = iconColor;
    bool pressed = false;
    if (const Button* b = getComponent<Button>())
    {
        if (!b->interactable)
        {
            c = times(c, DISABLED_TINT);
            iconTint = times(iconTint, DISABLED_TINT);
        }
        else if (b->showsPressed())
        {
            c = times(c, pressedTint);
            pressed = true;
        }
    }
    const float fill = std::clamp(fillAmount, 0.0f, 1.0f);
    // Rectangle and texture width shrink by the same share, which crops the picture instead of
    // squeezing it: 200 pixels at 0.25 draw 50 pixels of its left quarter.
    const Rect r{0, 0, size.x * fill, size.y};
    if (texture.data)
    {
        Draw2D::texturedRect(r, *texture.data, c, {0, 0, fill, 1});
    }
    else
    {
        drawFace(r.size(), c, pressed);
    }
    // Takes the full size, so the icon stays in place while the fill changes.
    drawIcon(size, iconTint);
}

void Image::drawFace(Vec2 size, Color face, bool pressed) const
{
    const float shorter = std::min(size.x, size.y);
    const float radius = std::clamp(cornerRadius, 0.0f, 0.5f) * shorter;
    Color outline = outlineColor;
    if (pressed && outline.a > 0.0f)
    {
        outline.a = 1.0f; // the rim lights up, as the HUD's buttons do under a finger
    }
    const float width = outline.a > 0.0f ? std::clamp(outlineWidth, 0.0f, 0.5f) * shorter : 0.0f;
    if (width <= 0.0f)
    {
        roundedRect({0, 0, size.x, size.y}, face, radius);
        return;
    }
    roundedRect({0, 0, size.x, size.y}, outline, radius);
    // The face covers all but a rim of the outline shape. Its radius shrinks by the rim's width to
    // keep the corners concentric: at 200 x 40, cornerRadius 0.5 and outlineWidth 0.04 give radius
    // 20, rim 1.6 and inner radius 18.4.
    roundedRect({width, width, size.x - 2.0f * width, size.y - 2.0f * width}, face, std::max(radius - width, 0.0f));
}

void Image::drawIcon(Vec2 size, Color tint) const
{
    if (!icon.data)
    {
        return;
    }
    const float k = std::clamp(iconSize, 0.0f, 1.0f) * std::min(size.x, size.y);
    const float y = (size.y - k) * 0.5f;
    // Off centre, the left margin equals the top one: at 200 x 40 and iconSize 0.55 the icon is 22
    // pixels with x = y = 9; centred, x is 89.
    const float x = iconCentred ? (size.x - k) * 0.5f : y;
    Draw2D::texturedRect({x, y, k, k}, *icon.data, tint);
}
} // namespace bt

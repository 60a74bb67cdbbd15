/*
 * Draws a widget's picture as a tinted texture or a plain rectangle, cut to the filled share.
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
} // namespace

void Image::describe(TypeBuilder<Image>& t)
{
    t.field("texture", &Image::texture);
    t.field("color", &Image::color);
    t.field("fillAmount", &Image::fillAmount);
}

void Image::draw(Vec2 size)
{
    Color c = color;
    // Looks at interactable alone, so a button that is merely disabled does not dim its picture.
    if (const Button* b = getComponent<Button>(); b && !b->interactable)
    {
        c = {c.r * DISABLED_TINT.r, c.g * DISABLED_TINT.g, c.b * DISABLED_TINT.b, c.a * DISABLED_TINT.a};
    }
    const float fill = std::clamp(fillAmount, 0.0f, 1.0f);
    const Rect r{0, 0, size.x * fill, size.y};
    if (texture.data)
    {
        // The texture is cropped by the same share, not squeezed: 0.25 of a 200 pixel widget draws
        // its left quarter 50 pixels wide.
        Draw2D::texturedRect(r, *texture.data, c, {0, 0, fill, 1});
    }
    else
    {
        Draw2D::rect(r, c);
    }
}
} // namespace bt

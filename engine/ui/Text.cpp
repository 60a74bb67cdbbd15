/*
 * Draws a string inside the widget's rectangle, at a font size that ScreenScale::fontOf first
 * converts to screen pixels when the object is under a ScreenScaler.
 */
#include "engine/ui/Text.h"

#include "engine/ui/ScreenScale.h"

namespace bt
{
BT_REGISTER_COMPONENT(Text)

void Text::describe(TypeBuilder<Text>& t)
{
    t.field("text", &Text::text);
    t.field("fontSize", &Text::fontSize);
    t.field("color", &Text::color);
    t.field("alignment", &Text::alignment);
    t.field("wrap", &Text::wrap);
}

void Text::draw(Vec2 size)
{
    const float px = ScreenScale::fontOf(object(), fontSize);
    Draw2D::text({0, 0, size.x, size.y}, text, TextStyle{px, color, alignment, wrap});
}
} // namespace bt

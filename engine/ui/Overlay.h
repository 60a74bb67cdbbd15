// The overlay pass: components draw labels and textures on top of everything in their onOverlay
// hook. Rectangles are pixels from the top left of the screen, y down. The tint multiplies what is
// drawn and starts each pass white. Without a display nothing is drawn, but every call is safe.
#pragma once

#include "engine/render/Draw2D.h"
#include "engine/render/Rect.h"

#include <string_view>

namespace bt
{
class Texture;

struct LabelStyle
{
    float fontSize = 14.0f;
    Color color = Color::white();
    TextAlign alignment = TextAlign::UpperLeft;
    bool wrap = true;
};

namespace Overlay
{
void label(const Rect& topLeftPixels, std::string_view text, const LabelStyle& style = {});
void texture(const Rect& topLeftPixels, const Texture& texture);
void rect(const Rect& topLeftPixels, Color c);
Color tint();
void setTint(Color c);
// Resets the tint; the UI system calls it before each pass.
void beginPass();
} // namespace Overlay
} // namespace bt

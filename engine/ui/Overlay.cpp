/*
 * Passes overlay drawing on to Draw2D, multiplied by one tint that all callers share.
 */
#include "engine/ui/Overlay.h"

#include "engine/render/Texture.h"

namespace bt::Overlay
{
namespace
{
// Outlives the component that set it: later hooks in the pass draw with it too, until beginPass.
Color g_tint = Color::white();

Color tinted(Color c) { return {c.r * g_tint.r, c.g * g_tint.g, c.b * g_tint.b, c.a * g_tint.a}; }
} // namespace

void label(const Rect& r, std::string_view text, const LabelStyle& style)
{
    Draw2D::text(r, text, TextStyle{style.fontSize, tinted(style.color), style.alignment, style.wrap});
}

void texture(const Rect& r, const Texture& t) { Draw2D::texturedRect(r, t, g_tint); }

void rect(const Rect& r, Color c) { Draw2D::rect(r, tinted(c)); }

Color tint() { return g_tint; }

void setTint(Color c) { g_tint = c; }

void beginPass()
{
    g_tint = Color::white();
    Draw2D::resetTransform();
}
} // namespace bt::Overlay

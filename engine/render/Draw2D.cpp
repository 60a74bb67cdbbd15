/*
 * Turns rectangles and text into textured quads for the active Batch2D. Every quad passes through
 * emit(), which applies the current transform, so rotation works alike for fills, images and
 * glyphs. Text drawing and measuring share the same atlas, scaling and line layout, so measured
 * sizes match what is drawn; measuring needs no batch.
 */
#include "engine/render/Draw2D.h"

#include "engine/render/Texture.h"
#include "engine/render/detail/Batch2D.h"
#include "engine/render/detail/Font.h"

#include <algorithm>

namespace bt::Draw2D
{
namespace
{
Affine2D g_transform;

// Corners and texture coordinates both run top left, top right, bottom right, bottom left and must
// stay in step. The batch is not checked here, so callers test active() first.
void emit(const Rect& r, const Rect& uv, Color c, unsigned texture)
{
    detail::Batch2D* batch = detail::Batch2D::active();
    const Vec2 corners[4] = {g_transform.apply({r.x, r.y}), g_transform.apply({r.xMax(), r.y}),
                             g_transform.apply({r.xMax(), r.yMax()}), g_transform.apply({r.x, r.yMax()})};
    const Vec2 uvs[4] = {{uv.x, uv.y}, {uv.xMax(), uv.y}, {uv.xMax(), uv.yMax()}, {uv.x, uv.yMax()}};
    batch->quad(corners, uvs, c, texture);
}

// Gives the share of the free space that goes before the text, relying on the enum's row-by-row
// order. LowerCenter is 7: 7 % 3 = 1 gives 0.5 across, and 7 / 3 = 2 gives 1.0 down.
float alignFactor(TextAlign a, bool horizontal)
{
    const int i = static_cast<int>(a);
    const int step = horizontal ? i % 3 : i / 3; // 0 start, 1 centre, 2 end
    return static_cast<float>(step) * 0.5f;
}
} // namespace

bool active()
{
    const detail::Batch2D* batch = detail::Batch2D::active();
    return batch && batch->open();
}

void rect(const Rect& r, Color c)
{
    if (active())
    {
        emit(r, {0, 0, 1, 1}, c, detail::Batch2D::active()->whiteTexture());
    }
}

void texturedRect(const Rect& r, const Texture& texture, Color tint, const Rect& uv)
{
    if (active())
    {
        emit(r, uv, tint, texture.glTexture());
    }
}

void text(const Rect& r, std::string_view utf8, const TextStyle& style)
{
    // Written as a negated comparison so that a NaN size is rejected too.
    if (!active() || utf8.empty() || !(style.fontSize > 0.0f))
    {
        return;
    }
    detail::Font& font = detail::Font::get();
    const detail::FontAtlas* atlas = font.atlas(style.fontSize);
    if (!atlas)
    {
        return;
    }
    // The atlas has whole-pixel sizes; scale its glyphs to the size asked for.
    const float scale = style.fontSize / static_cast<float>(atlas->pixelSize);
    // Layout works in atlas pixels, so the width is divided by the scale. With an atlas of 20 and
    // a font size of 19 the scale is 0.95, and a 190 pixel rectangle wraps at 200.
    const std::vector<detail::TextLine> lines = font.layout(utf8, *atlas, style.wrap ? r.width / scale : 0.0f);
    const float lineHeight = atlas->lineHeight * scale;
    const float total = lineHeight * static_cast<float>(lines.size());
    // Text taller than the rectangle makes the free space negative: centred text then spills
    // equally above and below, lower-aligned text only above.
    float top = r.y + (r.height - total) * alignFactor(style.alignment, false);
    const unsigned texture = atlas->glTexture();
    for (const detail::TextLine& line : lines)
    {
        float pen = r.x + (r.width - line.width * scale) * alignFactor(style.alignment, true);
        const float baseline = top + atlas->ascent * scale;
        for (uint32_t cp : line.codePoints)
        {
            const detail::GlyphQuad& g = atlas->glyph(cp);
            // Glyphs without a picture, such as a space, emit nothing but still move the pen.
            if (g.x1 > g.x0)
            {
                const Rect quad{pen + g.x0 * scale, baseline + g.y0 * scale, (g.x1 - g.x0) * scale,
                                (g.y1 - g.y0) * scale};
                emit(quad, {g.s0, g.t0, g.s1 - g.s0, g.t1 - g.t0}, style.color, texture);
            }
            pen += g.advance * scale;
        }
        top += lineHeight;
    }
}

Vec2 measureText(std::string_view utf8, float fontSize, float wrapWidth)
{
    detail::Font& font = detail::Font::get();
    const detail::FontAtlas* atlas = font.atlas(fontSize);
    if (!atlas || utf8.empty() || !(fontSize > 0.0f))
    {
        return {0.0f, 0.0f};
    }
    const float scale = fontSize / static_cast<float>(atlas->pixelSize);
    const std::vector<detail::TextLine> lines = font.layout(utf8, *atlas, wrapWidth > 0 ? wrapWidth / scale : 0.0f);
    float width = 0.0f;
    for (const detail::TextLine& line : lines)
    {
        width = std::max(width, line.width * scale);
    }
    return {width, atlas->lineHeight * scale * static_cast<float>(lines.size())};
}

float lineHeight(float fontSize)
{
    const detail::FontAtlas* atlas = detail::Font::get().atlas(fontSize);
    // The same height per line as in measureText(); 0 without an atlas or a positive size.
    return atlas && fontSize > 0.0f ? atlas->lineHeight * fontSize / static_cast<float>(atlas->pixelSize) : 0.0f;
}

// Stays in force for later draws until replaced or reset; Display resets it when it finishes the
// 2D pass.
void setTransform(const Affine2D& t) { g_transform = t; }
const Affine2D& transform() { return g_transform; }
void resetTransform() { g_transform = {}; }
} // namespace bt::Draw2D

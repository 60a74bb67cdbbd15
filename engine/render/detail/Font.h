// DejaVu Sans through stb_truetype: glyph atlases baked per pixel size on first use (Latin-1),
// and the line layout shared by drawing and measuring.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bt::detail
{
struct GlyphQuad
{
    float x0, y0, x1, y1; // pixels, relative to the pen (y down)
    float s0, t0, s1, t1; // atlas coordinates
    float advance;
};

struct FontAtlas
{
    int pixelSize = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage; // width * height, one byte per texel
    float ascent = 0.0f;           // pixels above the baseline
    float lineHeight = 0.0f;
    std::vector<GlyphQuad> glyphs; // by code point - FIRST_CODE_POINT
    mutable unsigned glName = 0;
    mutable uint64_t glContext = 0;
    ~FontAtlas();

    static constexpr uint32_t FIRST_CODE_POINT = 32;
    static constexpr uint32_t LAST_CODE_POINT = 255;
    const GlyphQuad& glyph(uint32_t codePoint) const;
    // The GL texture (single channel shown as white with coverage alpha); 0 without a context.
    unsigned glTexture() const;
};

struct TextLine
{
    std::vector<uint32_t> codePoints;
    float width = 0.0f;
};

class Font
{
public:
    static Font& get();
    bool loaded() const { return !_data.empty(); }
    // The atlas for a size (rounded to whole pixels, 1..256); null when the font file is missing.
    const FontAtlas* atlas(float pixelSize);
    // Breaks text into lines at "\n" and, with wrapWidth > 0, at spaces to fit.
    std::vector<TextLine> layout(std::string_view utf8, const FontAtlas& atlas, float wrapWidth) const;

private:
    Font();
    std::unique_ptr<FontAtlas> bake(int pixelSize) const;

    std::vector<unsigned char> _data;
    std::vector<std::unique_ptr<FontAtlas>> _atlases;
};

std::vector<uint32_t> decodeUtf8(std::string_view text);
} // namespace bt::detail

/*
 * Loads one font file, bakes a glyph atlas for each pixel size asked for, and breaks UTF-8 text
 * into measured lines. Font::get builds the shared font on its first call; atlas then returns a
 * size already baked or has bake pack a new one. layout decodes the text and sums the advances in
 * that atlas's glyph table, so it must be given the atlas the text is drawn with for its widths to
 * fit. Broken bytes become a question mark in decoding, and code points outside the table become
 * one in lookup.
 */
#include "engine/render/detail/Font.h"

#include "engine/core/Log.h"
#include "engine/render/detail/GlContext.h"
#include "engine/render/detail/GpuRelease.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stb_rect_pack.h>
#include <stb_truetype.h>

namespace bt::detail
{
namespace
{
const char* FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr uint32_t GLYPH_COUNT = FontAtlas::LAST_CODE_POINT - FontAtlas::FIRST_CODE_POINT + 1;
constexpr uint32_t REPLACEMENT = '?';
} // namespace

FontAtlas::~FontAtlas() { releaseTexture(glName, glContext); }

const GlyphQuad& FontAtlas::glyph(uint32_t cp) const
{
    // Codes 127 to 159 are control characters inside the table's range, so they are replaced too;
    // the index below then stays within 0 to 223.
    if (cp < FIRST_CODE_POINT || cp > LAST_CODE_POINT || (cp >= 127 && cp < 160))
    {
        cp = REPLACEMENT;
    }
    return glyphs[cp - FIRST_CODE_POINT];
}

Font& Font::get()
{
    // Built once, so a failed load is logged once and not tried again.
    static Font font;
    return font;
}

Font::Font()
{
    std::ifstream in(FONT_PATH, std::ios::binary);
    if (!in)
    {
        Log::error(std::string("font not found: ") + FONT_PATH + " (install fonts-dejavu-core); text is not drawn");
        return;
    }
    _data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, _data.data(), stbtt_GetFontOffsetForIndex(_data.data(), 0)))
    {
        Log::error(std::string("font cannot be read: ") + FONT_PATH);
        // loaded() only checks for bytes, so emptying them makes an unreadable font count as a
        // missing one.
        _data.clear();
    }
}

const FontAtlas* Font::atlas(float pixelSize)
{
    if (!loaded())
    {
        return nullptr;
    }
    // Sizes share an atlas after rounding: 12.6 and 13.4 both use 13. The clamp also keeps zero
    // and negative sizes at 1.
    const int size = std::clamp(static_cast<int>(std::lround(pixelSize)), 1, 256);
    for (const auto& a : _atlases)
    {
        if (a->pixelSize == size)
        {
            return a.get();
        }
    }
    std::unique_ptr<FontAtlas> baked = bake(size);
    if (!baked)
    {
        return nullptr;
    }
    // The list holds pointers to the atlases, so those handed out earlier stay valid when it
    // grows.
    _atlases.push_back(std::move(baked));
    return _atlases.back().get();
}

std::unique_ptr<FontAtlas> Font::bake(int pixelSize) const
{
    stbtt_fontinfo info;
    stbtt_InitFont(&info, _data.data(), stbtt_GetFontOffsetForIndex(_data.data(), 0));
    std::vector<stbtt_packedchar> packed(GLYPH_COUNT);
    // Tries pages of 256, 512, 1024, 2048 and 4096 texels a side and keeps the first that holds
    // all the glyphs. Each try starts with a new, zeroed page.
    for (int side = 256; side <= 4096; side *= 2)
    {
        auto atlas = std::make_unique<FontAtlas>();
        atlas->pixelSize = pixelSize;
        atlas->width = atlas->height = side;
        atlas->coverage.assign(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
        stbtt_pack_context pc;
        if (!stbtt_PackBegin(&pc, atlas->coverage.data(), side, side, 0, 1, nullptr))
        {
            return nullptr;
        }
        const int ok = stbtt_PackFontRange(&pc, _data.data(), 0, static_cast<float>(pixelSize),
                                           static_cast<int>(FontAtlas::FIRST_CODE_POINT),
                                           static_cast<int>(GLYPH_COUNT), packed.data());
        stbtt_PackEnd(&pc);
        if (!ok)
        {
            continue; // too small for this size: try a larger page
        }
        const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelSize));
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
        atlas->ascent = static_cast<float>(ascent) * scale;
        // The descent is negative below the baseline, so subtracting it adds height: 900, -200 and
        // a gap of 0 make 1100 font units before scaling.
        atlas->lineHeight = static_cast<float>(ascent - descent + gap) * scale;
        atlas->glyphs.resize(GLYPH_COUNT);
        for (uint32_t i = 0; i < GLYPH_COUNT; ++i)
        {
            // The pen restarts at zero for each glyph, because the call moves it on and the stored
            // corners must be relative to the pen.
            float x = 0, y = 0;
            stbtt_aligned_quad q;
            stbtt_GetPackedQuad(packed.data(), side, side, static_cast<int>(i), &x, &y, &q, 0);
            atlas->glyphs[i] = {q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1, packed[i].xadvance};
        }
        return atlas;
    }
    Log::error("font size " + std::to_string(pixelSize) + " does not fit an atlas");
    return nullptr;
}

std::vector<uint32_t> decodeUtf8(std::string_view text)
{
    std::vector<uint32_t> out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
    {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits tell how many bytes follow; -1 marks a byte that cannot start
        // a sequence.
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= text.size())
        {
            out.push_back(REPLACEMENT); // a broken or cut-off sequence
            ++i;
            continue;
        }
        // Keeps the lead byte's payload bits: for C3 A9 the mask is 1F, leaving 3, and the loop
        // makes (3 << 6) | 29 hex = E9 hex, which is é.
        uint32_t cp = extra == 0 ? b : (b & (0x3Fu >> extra));
        bool valid = true;
        for (int k = 1; k <= extra; ++k)
        {
            const auto c = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            valid = valid && (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3Fu);
        }
        out.push_back(valid ? cp : REPLACEMENT);
        // After a bad sequence only the lead byte is skipped, so a valid character right behind it
        // is still read.
        i += valid ? static_cast<size_t>(extra) + 1 : 1;
    }
    return out;
}

std::vector<TextLine> Font::layout(std::string_view utf8, const FontAtlas& atlas, float wrapWidth) const
{
    // Starts with one line, so empty text gives one empty line, and a final newline adds an empty
    // one.
    std::vector<TextLine> lines(1);
    size_t lastSpace = std::string::npos; // index in the current line's code points
    for (uint32_t cp : decodeUtf8(utf8))
    {
        TextLine* line = &lines.back();
        if (cp == '\n')
        {
            lines.emplace_back();
            lastSpace = std::string::npos;
            continue;
        }
        if (cp == '\r')
        {
            continue;
        }
        const float advance = atlas.glyph(cp).advance;
        // Spaces may hang over the edge and never cause a break. A glyph wider than the limit
        // still goes on an empty line, which avoids breaking before it again and again. With
        // glyphs 10 wide and a limit of 45, "ab cd" breaks at the d: the c moves down, giving "ab"
        // and "cd".
        if (wrapWidth > 0.0f && cp != ' ' && line->width + advance > wrapWidth && !line->codePoints.empty())
        {
            TextLine next;
            // With no space on the line, the break falls inside the word and the next line starts
            // empty.
            if (lastSpace != std::string::npos)
            {
                // Move the word after the last space to a new line; the space goes.
                next.codePoints.assign(line->codePoints.begin() + static_cast<long>(lastSpace) + 1,
                                       line->codePoints.end());
                line->codePoints.resize(lastSpace);
            }
            line->width = 0.0f;
            for (uint32_t c : line->codePoints)
            {
                line->width += atlas.glyph(c).advance;
            }
            for (uint32_t c : next.codePoints)
            {
                next.width += atlas.glyph(c).advance;
            }
            lines.push_back(std::move(next));
            // Adding a line can move the vector's storage, so the pointer is taken again.
            line = &lines.back();
            lastSpace = std::string::npos;
        }
        if (cp == ' ')
        {
            lastSpace = line->codePoints.size();
        }
        line->codePoints.push_back(cp);
        line->width += advance;
    }
    return lines;
}
} // namespace bt::detail

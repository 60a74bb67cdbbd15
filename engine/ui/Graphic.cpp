/*
 * Builds rounded rectangles from a single white disc texture and plain rectangles. The disc is
 * computed in memory on first use and then shared by all calls; roundedRect stretches its quarters
 * to the corner size and tints them, so no radius needs a texture of its own.
 */
#include "engine/ui/Graphic.h"

#include "engine/render/Draw2D.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace bt
{
BT_REGISTER_COMPONENT(Graphic)

void Graphic::describe(TypeBuilder<Graphic>& t) { t.field("raycastTarget", &Graphic::raycastTarget); }

namespace
{
// Coverage of a white disc filling a square of SIZE texels at texel (x, y), from 4 x 4 samples.
uint8_t discCoverage(int x, int y, int size)
{
    constexpr int SAMPLES = 4;
    int inside = 0;
    for (int s = 0; s < SAMPLES * SAMPLES; ++s)
    {
        const float u = (static_cast<float>(x) + (static_cast<float>(s % SAMPLES) + 0.5f) / SAMPLES) / size;
        const float v = (static_cast<float>(y) + (static_cast<float>(s / SAMPLES) + 0.5f) / SAMPLES) / size;
        inside += std::hypot(u - 0.5f, v - 0.5f) <= 0.5f ? 1 : 0;
    }
    // All 16 samples inside give 255, 8 of them give 127 and none gives 0.
    return static_cast<uint8_t>(inside * 255 / (SAMPLES * SAMPLES));
}

// A white disc with a soft edge: its quarters are the corners of every rounded rectangle.
std::shared_ptr<Texture> makeDisc()
{
    constexpr int SIZE = 64;
    // Colour stays white in every texel and only alpha is written, so filtering across the edge
    // blends in no dark fringe.
    std::vector<uint8_t> rgba(SIZE * SIZE * 4, 255);
    for (int y = 0; y < SIZE; ++y)
    {
        for (int x = 0; x < SIZE; ++x)
        {
            rgba[static_cast<size_t>((y * SIZE + x) * 4 + 3)] = discCoverage(x, y, SIZE);
        }
    }
    return std::make_shared<Texture>(SIZE, SIZE, std::move(rgba));
}

const Texture& disc()
{
    static const std::shared_ptr<Texture> texture = makeDisc();
    return *texture;
}
} // namespace

// Width and height must not be negative, as std::clamp needs an upper bound of at least 0. A 100 x
// 40 rectangle with radius 30 gets k = 20: the corners meet at both ends and the side strips have
// no height.
void Graphic::roundedRect(const Rect& r, Color c, float radius)
{
    const float k = std::clamp(radius, 0.0f, std::min(r.width, r.height) * 0.5f);
    if (k < 0.5f)
    {
        Draw2D::rect(r, c);
        return;
    }
    const Texture& t = disc();
    const float right = r.x + r.width - k, bottom = r.y + r.height - k;
    Draw2D::texturedRect({r.x, r.y, k, k}, t, c, {0.0f, 0.0f, 0.5f, 0.5f});
    Draw2D::texturedRect({right, r.y, k, k}, t, c, {0.5f, 0.0f, 0.5f, 0.5f});
    Draw2D::texturedRect({r.x, bottom, k, k}, t, c, {0.0f, 0.5f, 0.5f, 0.5f});
    Draw2D::texturedRect({right, bottom, k, k}, t, c, {0.5f, 0.5f, 0.5f, 0.5f});
    // One full-height middle column and two side strips fill the rest without overlapping, so a
    // translucent colour isn't blended twice.
    Draw2D::rect({r.x + k, r.y, r.width - 2.0f * k, r.height}, c);
    Draw2D::rect({r.x, r.y + k, k, r.height - 2.0f * k}, c);
    Draw2D::rect({right, r.y + k, k, r.height - 2.0f * k}, c);
}
} // namespace bt

/*
 * Holds the surface size and the covered edges as process-wide state, and derives from them the
 * rectangle that stays clear.
 */
#include "engine/render/Screen.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace bt::Screen
{
namespace
{
int g_width = 1280;
int g_height = 720;
ScreenInsets g_insets;

bool acceptable(float inset) { return std::isfinite(inset) && inset >= 0.0f; }
} // namespace

int width() { return g_width; }
int height() { return g_height; }

void setSize(int w, int h)
{
    // At least one pixel each way, so zero or negative sizes are never stored.
    g_width = std::max(1, w);
    g_height = std::max(1, h);
}

void setSafeInsets(ScreenInsets insets)
{
    // Points into the by-value copy, so bad edges are corrected there before the whole set is
    // stored.
    float* edges[] = {&insets.left, &insets.top, &insets.right, &insets.bottom};
    for (float* e : edges)
    {
        if (!acceptable(*e))
        {
            Log::error("safe area inset " + std::to_string(*e) + " is not a pixel count; 0 is used");
            *e = 0.0f;
        }
    }
    g_insets = insets;
}

ScreenInsets safeInsets() { return g_insets; }

Rect safeArea(float w, float h)
{
    // Insets that meet or cross leave nothing: the area shrinks to a point between them.
    const float x0 = std::min(g_insets.left, w), x1 = std::max(w - g_insets.right, 0.0f);
    const float y0 = std::min(g_insets.top, h), y1 = std::max(h - g_insets.bottom, 0.0f);
    // On a width of 100 with left 80 and right 60, x0 is 80 and x1 is 40, so x is 60 and the width
    // 0.
    const float x = x0 <= x1 ? x0 : (x0 + x1) * 0.5f;
    const float y = y0 <= y1 ? y0 : (y0 + y1) * 0.5f;
    return {x, y, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
}

Rect safeArea() { return safeArea(static_cast<float>(g_width), static_cast<float>(g_height)); }
} // namespace bt::Screen

/*
 * Holds the surface size in two globals; setSize raises values below 1, so neither is zero.
 */
#include "engine/render/Screen.h"

#include <algorithm>

namespace bt::Screen
{
namespace
{
int g_width = 1280;
int g_height = 720;
} // namespace

int width() { return g_width; }
int height() { return g_height; }

void setSize(int w, int h)
{
    g_width = std::max(1, w);
    g_height = std::max(1, h);
}
} // namespace bt::Screen

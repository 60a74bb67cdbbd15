// A small hidden display for tests that look at pixels. Header-only so that only the test
// binaries that link the renderer use it.
#pragma once

#include "engine/core/World.h"
#include "engine/render/Display.h"

#include <string>

namespace bt::test
{
// Opens a hidden display of the given size in `world`, or says why it cannot (the caller skips).
inline Display* openTestDisplay(World& world, int width, int height, std::string& whyNot)
{
    if (!displayAvailable())
    {
        whyNot = "no OpenGL 3.3 context can be made here";
        return nullptr;
    }
    Display& display = world.system<Display>();
    DisplayOptions o;
    o.width = width;
    o.height = height;
    o.hidden = true;
    o.vsync = false;
    if (!display.open(o))
    {
        whyNot = "the display does not open here";
        return nullptr;
    }
    return &display;
}
} // namespace bt::test

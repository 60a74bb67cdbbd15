// The size of the game's drawing surface in pixels. An open display sets it (and keeps it in step
// with resizes); without one it reads 1280x720 unless a headless run or a test sets another size.
//
// The safe area: a phone's notch, rounded corners and home bar cover the screen's edges. The
// platform (the web page, from CSS env(safe-area-inset-*)) says how many pixels of each edge are
// covered; HUDs and touch controls keep inside what is left. All zero until told.
#pragma once

#include "engine/render/Rect.h"

namespace bt
{
struct ScreenInsets
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    bool operator==(const ScreenInsets&) const = default;
};
} // namespace bt

namespace bt::Screen
{
int width();
int height();
void setSize(int width, int height);

// Pixels of each edge the device covers. A negative or non-finite inset is refused (logged) and
// read as zero.
void setSafeInsets(ScreenInsets insets);
ScreenInsets safeInsets();
// What the insets leave of a screen of this size (or the current one): overlay pixels, top left,
// y down. Insets wider than the screen leave an empty rectangle at its middle.
Rect safeArea(float width, float height);
Rect safeArea();
} // namespace bt::Screen

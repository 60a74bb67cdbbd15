// The size of the game's drawing surface in pixels. An open display sets it (and keeps it in step
// with resizes); without one it reads 1280x720 unless a headless run or a test sets another size.
#pragma once

namespace bt::Screen
{
int width();
int height();
void setSize(int width, int height);
} // namespace bt::Screen

// Debug drawing in world space: lines, spheres and labels that code draws each frame to show what
// it is thinking (a soldier's destination, its sight rays). They are drawn over the scene after
// the widgets, projected through the main camera, and forgotten at the end of the frame. Always
// compiled in; while switched off every call returns at once and costs nothing.
#pragma once

#include "engine/core/Math.h"

#include <string_view>

namespace bt::DebugDraw
{
bool enabled();
void setEnabled(bool on);

void line(const Vec3& from, const Vec3& to, Color color);
// A wire sphere: three circles, about the world axes.
void sphere(const Vec3& centre, float radius, Color color);
// Text centred above a world point.
void label(const Vec3& at, std::string_view text, Color color = Color::white());

// What is waiting to be drawn this frame (for tests).
int pendingLines();
int pendingLabels();
} // namespace bt::DebugDraw

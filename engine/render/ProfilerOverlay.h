// The profiler on screen, over everything else: the frame-time graph of the last few seconds
// against the frame budget, and a bar per scope (its mean over the last second, as a share of the
// frame) under the scope it runs in. Showing it switches measuring on; hiding it switches it off.
#pragma once

namespace bt
{
class World;

namespace ProfilerOverlay
{
// The frame budget the graph marks: 60 frames a second.
constexpr float BUDGET_MS = 1000.0f / 60.0f;
// Frames the bars average over.
constexpr int MEAN_FRAMES = 60;

bool shown();
void setShown(bool on);
// Adds the drawing pass to a world (the app does in each of its worlds).
void install(World& world);

// The mean of a scope's time over the last MEAN_FRAMES frames (fewer at the start), in ms; the
// frame's own with id -1.
float meanMs(int scopeId);
} // namespace ProfilerOverlay
} // namespace bt

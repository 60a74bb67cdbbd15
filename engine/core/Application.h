// The running program as game code sees it: a quit that the frame loops honour in every kind of
// run (windowed, screenshot, headless), after the frame that asked for it has finished.
#pragma once

namespace bt
{
namespace Application
{
// Ends the program after the current frame; the run's report and clean-up still happen.
void quit();
bool quitRequested();
// The loops call this when a run starts, so a quit asked for in one run (a test) ends no other.
void clearQuit();
} // namespace Application
} // namespace bt

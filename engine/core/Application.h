// The running program as game code sees it: a quit that the frame loops honour in every kind of
// run (windowed, screenshot, headless), after the frame that asked for it has finished.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace bt
{
namespace Application
{
// Ends the program after the current frame; the run's report and clean-up still happen.
void quit();
bool quitRequested();
// The loops call this when a run starts, so a quit asked for in one run (a test) ends no other.
void clearQuit();

// Run settings for kits from the command line (--set NAME=VALUE); nullopt when not given.
void setOption(const std::string& name, const std::string& value);
std::optional<std::string> option(const std::string& name);
void clearOptions();

// Read-outs of the running game for tools that watch it from outside (the browser page's status):
// a name and a JSON value, e.g. setReadout("driving", "true"). Last write wins. Nothing is kept
// unless the platform watches; code that formats a value every frame asks readoutsWanted() first.
void setReadout(const std::string& name, const std::string& json);
void setReadoutsWanted(bool wanted);
bool readoutsWanted();
const std::map<std::string, std::string>& readouts();
} // namespace Application
} // namespace bt

// The program's entry: command line, headless and windowed runs, tools subcommands.
#pragma once

#include "engine/content/ContentCheck.h"

#include <vector>

namespace bt
{
class World;

// The window a run is about to open. Start hooks may change what the command line left open
// (the player's saved window size, say); a run that draws no window of its own choosing
// (headless, screenshots: repeatable pictures) marks both as given.
struct WindowRequest
{
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool sizeGiven = false;       // width and height are fixed for this run
    bool fullscreenGiven = false; // fullscreen is fixed for this run
};

// A game that has a say in how the program starts passes hooks to runApp: every run calls them once,
// after the saved settings are reachable and before the window opens and the first scene loads.
using StartHook = void (*)(WindowRequest& window);
// Sets up each world the run creates before anything runs in it (a kit's system that must see
// every frame from the first, say).
using WorldSetup = void (*)(World& world);

// What the game hands the engine's program, in its own entry point: nothing is registered from
// static initialisers, so what runs at start is all written in one place.
struct AppSetup
{
    std::vector<StartHook> startHooks;
    std::vector<WorldSetup> worldSetups;
    // The game's own parts of --check-content (files the engine does not read, like a car list).
    std::vector<ContentCheck> contentChecks;
};

int runApp(int argc, char** argv, const AppSetup& setup = {});
} // namespace bt

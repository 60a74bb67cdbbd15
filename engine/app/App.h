// The program's entry: command line, headless and windowed runs, tools subcommands.
#pragma once

namespace bt
{
int runApp(int argc, char** argv);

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

// Game code that has a say in how the program starts registers a hook from a static
// initialiser. Every run calls the hooks once, after the saved settings are reachable and
// before the window opens and the first scene loads.
using StartHook = void (*)(WindowRequest& window);
void addStartHook(StartHook hook);
} // namespace bt

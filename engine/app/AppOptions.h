// The command line of the blocktown program.
#pragma once

#include "engine/render/Screen.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bt
{
struct AppOptions
{
    bool headless = false;
    bool checkContent = false;
    bool listComponents = false;
    bool stateHash = false;
    bool fullscreen = false;
    bool showHelp = false;
    bool debugDraw = false;         // start with the debug drawing on (F3 toggles it)
    bool gles = false;              // draw through OpenGL ES 3.0, as the browser and phones do
    bool profileOverlay = false;    // start with the profiler's overlay shown (F4 toggles it)
    std::string profile;            // where the run's profile report goes (JSON), if anywhere
    std::string scene;              // empty: the project's start scene
    int frames = 0;                 // 0: run until quit (a headless run needs a count)
    std::optional<float> fixedDt;   // frame time in seconds instead of the clock
    std::optional<uint32_t> seed;
    std::vector<std::string> watch; // object paths or names
    std::vector<std::string> dump;
    std::string screenshot;         // PNG written after the last frame
    std::string inputScript;
    std::string dataDir;
    std::string contentDir;
    std::vector<std::pair<std::string, std::string>> kitOptions; // --set NAME=VALUE
    int width = 1280;
    int height = 720;
    // Pixels of each edge a phone's notch, corners and home bar would cover (--safe-area L,T,R,B):
    // what a device reports, given by hand for a picture or a test on the desktop.
    std::optional<ScreenInsets> safeArea;
    // Whether the command line said so (it then wins over the player's saved window choice).
    bool sizeGiven = false;
    bool fullscreenGiven = false;
    std::vector<std::string> settingsArgs; // "settings ..." subcommand
    bool settingsCommand = false;
};

// False with a message for an unknown or malformed option.
bool parseOptions(const std::vector<std::string>& args, AppOptions& out, std::string& error);
const char* usageText();
} // namespace bt

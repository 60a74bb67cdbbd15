#include "engine/app/App.h"

#include "engine/app/AppOptions.h"
#include "engine/app/RunReport.h"
#include "engine/app/SettingsCommand.h"
#include "engine/content/Assets.h"
#include "engine/content/ContentCheck.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Core.h"
#include "engine/core/SavedSettings.h"

#include <chrono>
#include <cstdlib>
#include <iostream>

namespace bt
{
namespace
{
// Frames of a headless run last this long unless --fixed-dt says otherwise: headless runs are
// for tests and must repeat, so they never read the clock.
constexpr float HEADLESS_FRAME = 1.0f / 60.0f;

int checkContent()
{
    const std::vector<std::string> errors = checkAllContent();
    for (const std::string& e : errors)
    {
        std::cerr << e << "\n";
    }
    if (!errors.empty())
    {
        std::cerr << errors.size() << " content problem(s) found\n";
        return 1;
    }
    std::cout << "content ok\n";
    return 0;
}

bool startScene(World& world, const AppOptions& o)
{
    std::vector<std::string> errors;
    if (!SceneManager::loadProject(errors))
    {
        for (const std::string& e : errors)
        {
            std::cerr << e << "\n";
        }
        return false;
    }
    std::string scene = o.scene.empty() ? SceneManager::startSceneName() : o.scene;
    if (SceneManager::sceneIndex(scene) < 0)
    {
        std::cerr << "unknown scene \"" << scene << "\"; the scenes are:";
        for (const std::string& s : SceneManager::sceneNames())
        {
            std::cerr << " " << s;
        }
        std::cerr << "\n";
        return false;
    }
    (void)world;
    return SceneManager::loadSceneNow(world, scene);
}

int runHeadless(const AppOptions& o)
{
    if (o.frames <= 0)
    {
        std::cerr << "a headless run needs --frames N\n";
        return 2;
    }
    World world;
    if (!startScene(world, o))
    {
        return 1;
    }
    const float dt = o.fixedDt.value_or(HEADLESS_FRAME);
    for (int i = 0; i < o.frames; ++i)
    {
        world.frame(dt);
    }
    std::cout << "frames=" << o.frames << " objects=" << world.objectCount() << "\n";
    printRunReport(world, o.watch, o.dump, o.stateHash, std::cout);
    return 0;
}

bool displayReachable()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && std::string(driver) == "offscreen")
    {
        return true;
    }
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

int runWindowed(const AppOptions& o)
{
    if (!displayReachable() && o.screenshot.empty())
    {
        std::cerr << "blocktown: no display found (DISPLAY and WAYLAND_DISPLAY are not set).\n"
                     "  Run without a window:     blocktown --headless --frames 600 [--scene NAME]\n"
                     "  Or under a virtual display: xvfb-run -a blocktown\n"
                     "  Or render a picture:      blocktown --screenshot shot.png --frames 30\n";
        return 2;
    }
    std::cerr << "blocktown: the windowed build is not available in this version; use --headless\n";
    return 2;
}
} // namespace

int runApp(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    AppOptions o;
    std::string error;
    if (!parseOptions(args, o, error))
    {
        std::cerr << "blocktown: " << error << "\n" << usageText();
        return 2;
    }
    if (o.showHelp)
    {
        std::cout << usageText();
        return 0;
    }
    if (!o.contentDir.empty())
    {
        Content::setDirectory(o.contentDir);
    }
    if (!o.dataDir.empty())
    {
        SavedSettings::setDataDir(o.dataDir);
    }
    if (o.settingsCommand)
    {
        const int code = runSettingsCommand(o.settingsArgs, std::cout, std::cerr);
        SavedSettings::close();
        return code;
    }
    if (o.seed)
    {
        Random::seed(*o.seed);
    }
    if (o.checkContent)
    {
        return checkContent();
    }
    return o.headless ? runHeadless(o) : runWindowed(o);
}
} // namespace bt

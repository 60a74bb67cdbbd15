#include "engine/app/App.h"

#include "engine/app/AppOptions.h"
#include "engine/app/Platform.h"
#include "engine/app/detail/PageLife.h"
#include "engine/app/detail/QuitSignals.h"
#include "engine/app/PointerPresses.h"
#include "engine/app/ProfileRun.h"
#include "engine/app/RunReport.h"
#include "engine/app/SettingsCommand.h"
#include "engine/audio/Audio.h"
#include "engine/content/Assets.h"
#include "engine/content/ContentCheck.h"
#include "engine/content/Json.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Application.h"
#include "engine/core/Core.h"
#include "engine/core/SavedSettings.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Display.h"
#include "engine/render/ProfilerOverlay.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <SDL.h>

#include <algorithm>
#include <csignal>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <vector>

namespace bt
{
namespace
{
// Frames of a headless run last this long unless --fixed-dt says otherwise: headless runs are
// for tests and must repeat, so they never read the clock.
constexpr float HEADLESS_FRAME = 1.0f / 60.0f;
constexpr Key DEBUG_DRAW_KEY = Key::F3;

// Switches the debug drawing on and off with its key.
class DebugDrawKey : public System
{
public:
    explicit DebugDrawKey(World&) {}
    void afterUpdate(World&) override
    {
        if (Input::getKeyDown(DEBUG_DRAW_KEY))
        {
            DebugDraw::setEnabled(!DebugDraw::enabled());
        }
    }
};

int checkContent(const AppSetup& setup)
{
    const std::vector<std::string> errors = checkAllContent(setup.contentChecks);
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

// For level designers: every kind content can name, with the fields it takes and their defaults.
void setUp(World& world, const AppSetup& setup)
{
    for (WorldSetup worldSetup : setup.worldSetups)
    {
        worldSetup(world);
    }
}

// What each field with a rule may hold, by field name (a record's fields as "Field.Inner"):
// {"min": a, "max": b} for a range (of a number, or of a list's items or a text's characters),
// "scene" for a text that names a scene.
void addRules(Value& rules, const std::vector<const FieldInfo*>& fields, const std::string& prefix, int depth)
{
    for (const FieldInfo* f : fields)
    {
        const std::string name = prefix + f->name;
        if (f->rules.range)
        {
            rules.set(name, Value::object({{"min", f->rules.range->min}, {"max", f->rules.range->max}}));
        }
        if (f->rules.namesScene)
        {
            rules.set(name, Value("scene"));
        }
        if (f->rules.recordFields && depth < 4)
        {
            std::vector<const FieldInfo*> inner;
            for (const FieldInfo& i : *f->rules.recordFields())
            {
                inner.push_back(&i);
            }
            addRules(rules, inner, name + ".", depth + 1);
        }
    }
}

int listComponents(const AppSetup& setup)
{
    World world;
    setUp(world, setup);
    std::vector<const TypeInfo*> types = TypeRegistry::all();
    std::sort(types.begin(), types.end(), [](const TypeInfo* a, const TypeInfo* b) { return a->name() < b->name(); });
    for (const TypeInfo* type : types)
    {
        if (!type->canCreate())
        {
            continue;
        }
        // A dormant object runs no hooks, so nothing a component does at creation happens here.
        SceneObject& holder = world.createDormantObject("Defaults");
        holder.addComponent(*type);
        const Value dump = dumpObject(holder);
        const Value* components = dump.find("components");
        const bool any = components && components->isArray() && !components->asArray().empty();
        Value line = any ? components->asArray()[0] : Value::object();
        Value rules = Value::object();
        addRules(rules, type->allFields(), "", 0);
        if (!rules.members().empty())
        {
            line.set("rules", std::move(rules));
        }
        std::cout << toJson(line) << "\n";
        world.destroyNow(holder);
    }
    return 0;
}

// The command line's window, changed by the start hooks where it left the choice open.
WindowRequest runStartHooks(const AppSetup& setup, const AppOptions& o, bool windowOfItsOwn)
{
    WindowRequest w{o.width, o.height, o.fullscreen, o.sizeGiven || !windowOfItsOwn,
                    o.fullscreenGiven || !windowOfItsOwn};
    for (StartHook hook : setup.startHooks)
    {
        WindowRequest asked = w;
        hook(asked);
        // A hook cannot override what the command line fixed, nor ask for a window of no size.
        if (!w.sizeGiven && asked.width > 0 && asked.height > 0)
        {
            w.width = std::min(asked.width, 16384);
            w.height = std::min(asked.height, 16384);
        }
        if (!w.fullscreenGiven)
        {
            w.fullscreen = asked.fullscreen;
        }
    }
    return w;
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

// What every run sets up before the first scene: input (with the script, if any) and presses of
// on-screen buttons.
bool prepareWorld(World& world, const AppOptions& o)
{
    // Sounds fade with the distance from whatever camera is showing the scene.
    Audio::setListenerProvider([](Vec3& p) {
        const Ref<Camera> c = Camera::main();
        if (!c)
        {
            return false;
        }
        p = c->transform().position();
        return true;
    });
    if (o.safeArea)
    {
        Screen::setSafeInsets(*o.safeArea);
    }
    Input& input = world.system<Input>();
    world.system<PointerPresses>();
    // Widgets and the overlay pass run in every world, headless ones included.
    world.system<UiSystem>();
    world.system<DebugDrawKey>();
    world.system<ProfilerKey>();
    ProfilerOverlay::install(world);
    if (o.debugDraw)
    {
        DebugDraw::setEnabled(true);
    }
    if (!o.inputScript.empty())
    {
        std::string error;
        std::optional<InputScript> script = InputScript::load(o.inputScript, error);
        if (!script)
        {
            std::cerr << "blocktown: " << error << "\n";
            return false;
        }
        input.play(std::move(*script));
    }
    return true;
}

void reportSignal()
{
    if (const int signal = detail::QuitSignals::received())
    {
        std::cerr << "blocktown: " << (signal == SIGTERM ? "SIGTERM" : "SIGINT") << " received: ending the run\n";
    }
}

int runHeadless(const AppSetup& setup, const AppOptions& o)
{
    if (o.frames <= 0)
    {
        std::cerr << "a headless run needs --frames N\n";
        return 2;
    }
    Audio::setSilent(true);
    runStartHooks(setup, o, false);
    // Projections and widget layout use the screen a windowed run would have.
    Screen::setSize(o.width, o.height);
    World world;
    setUp(world, setup);
    world.system<Input>().setScreenSize(o.width, o.height);
    if (!prepareWorld(world, o) || !startProfiling(o, std::cerr) || !startScene(world, o))
    {
        return 1;
    }
    const float dt = o.fixedDt.value_or(HEADLESS_FRAME);
    int ran = 0;
    while (ran < o.frames && !Application::quitRequested() && !detail::QuitSignals::received())
    {
        world.frame(dt);
        ++ran;
    }
    reportSignal();
    std::cout << "frames=" << ran << " objects=" << world.objectCount() << "\n";
    printRunReport(world, o.watch, o.dump, o.stateHash, std::cout);
    const bool profiled = finishProfiling(o, std::cout, std::cerr);
    // Taking the scene down is what writes what waits to be saved (a wallet's count, for one).
    world.clearScene();
    return profiled ? 0 : 1;
}

bool displayReachable()
{
    if (platform::inBrowserPage())
    {
        return true;
    }
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && std::string(driver) == "offscreen")
    {
        return true;
    }
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

// Pumps the platform's events to the window and to input. Returns false once the player quits.
bool pumpEvents(Display& display, Input& input, detail::Visibility& visibility, bool waitIfUnfocused)
{
    SDL_Event e;
    bool waited = false;
    while (SDL_PollEvent(&e) || (waitIfUnfocused && !waited && !display.hasFocus() && SDL_WaitEvent(&e)))
    {
        waited = true;
        display.handleEvent(e);
        input.handleEvent(e);
        visibility.handle(e);
    }
    return !display.quitRequested();
}

int runWindowed(const AppSetup& setup, const AppOptions& o)
{
    const bool screenshot = !o.screenshot.empty();
    if (!screenshot && !displayReachable())
    {
        std::cerr << "blocktown: no display found (DISPLAY and WAYLAND_DISPLAY are not set).\n"
                     "  Run without a window:       blocktown --headless --frames 600 [--scene NAME]\n"
                     "  Or under a virtual display: xvfb-run -a blocktown\n"
                     "  Or render a picture:        blocktown --screenshot shot.png --frames 30\n";
        return 2;
    }
    if (screenshot)
    {
        Audio::setSilent(true);
    }
    const WindowRequest window = runStartHooks(setup, o, !screenshot);
    World world;
    setUp(world, setup);
    Display& display = world.system<Display>();
    DisplayOptions d;
    d.width = window.width;
    d.height = window.height;
    d.fullscreen = window.fullscreen && !screenshot;
    d.hidden = screenshot;
    // Screenshot runs render with no window system at all when there is no display.
    d.offscreen = screenshot && !displayReachable();
    d.vsync = !screenshot;
    d.gles = o.gles;
    if (!display.open(d))
    {
        std::cerr << "blocktown: cannot open a window with " << (d.gles ? "OpenGL ES 3.0" : "OpenGL 3.3")
                  << " here; try --headless\n";
        return 1;
    }
    Input& input = world.system<Input>();
    input.setScreenSize(display.width(), display.height());
    // The loading screen draws on this run's display: it must not outlive the run.
    struct LoadingScreen
    {
        ~LoadingScreen() { SceneManager::setProgressCallback({}); }
    } loadingScreen;
    if (!screenshot)
    {
        Input::initDevices();
        SceneManager::setProgressCallback([&display, shown = Uint32(0)](float f) mutable {
            display.showLoading(f, "Loading " + SceneManager::currentSceneName() + "...");
            SDL_PumpEvents(); // keeps the window responsive while a big scene builds
            // A few times a second the page gets to show it (each costs up to a display frame).
            if (SDL_GetTicks() - shown >= 100 || f >= 1.0f)
            {
                platform::showFrameNow();
                shown = SDL_GetTicks();
            }
        });
    }
    if (!prepareWorld(world, o) || !startProfiling(o, std::cerr) || !startScene(world, o))
    {
        return 1;
    }
    // A screenshot is a repeatable picture: fixed frame time, a set number of frames.
    const int frames = screenshot ? (o.frames > 0 ? o.frames : 30) : o.frames;
    const float fixedDt = o.fixedDt.value_or(HEADLESS_FRAME);
    world.system<detail::SaveNotice>();
    detail::Visibility visibility;
    detail::BackGesture back;
    uint64_t last = SDL_GetPerformanceCounter();
    for (int i = 0; frames == 0 || i < frames; ++i)
    {
        back.beforeFrame();
        if (!pumpEvents(display, input, visibility, !screenshot) || Application::quitRequested() ||
            detail::QuitSignals::received())
        {
            break;
        }
        if (visibility.hidden && !screenshot)
        {
            // Hidden: the game stands still; on showing again it goes on from where it was.
            detail::publishStatus(display, visibility);
            platform::idle();
            last = SDL_GetPerformanceCounter();
            --i;
            continue;
        }
        const uint64_t now = SDL_GetPerformanceCounter();
        const float elapsed = static_cast<float>(now - last) / static_cast<float>(SDL_GetPerformanceFrequency());
        last = now;
        // The world caps a stalled frame's duration itself (Time maximumDeltaTime).
        world.frame(screenshot || o.fixedDt ? fixedDt : elapsed);
        if (!screenshot)
        {
            display.present();
            detail::publishStatus(display, visibility);
            platform::waitForNextFrame();
        }
    }
    reportSignal();
    int code = 0;
    if (screenshot)
    {
        if (display.saveScreenshot(o.screenshot))
        {
            std::cout << "screenshot " << o.screenshot << " " << display.width() << "x" << display.height() << "\n";
        }
        else
        {
            std::cerr << "blocktown: could not write " << o.screenshot << "\n";
            code = 1;
        }
    }
    printRunReport(world, o.watch, o.dump, o.stateHash, std::cout);
    if (!finishProfiling(o, std::cout, std::cerr))
    {
        code = 1;
    }
    world.clearScene();
    Audio::shutdown();
    return code;
}
} // namespace

int runApp(int argc, char** argv, const AppSetup& setup)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    Application::clearQuit();
    AppOptions o;
    std::string error;
    if (!parseOptions(args, o, error))
    {
        std::cerr << "blocktown: " << error << "\n" << usageText();
        return 2;
    }
    Application::clearOptions();
    // The browser page reads the game's read-outs; elsewhere they are not kept at all.
    Application::setReadoutsWanted(platform::inBrowserPage());
    for (const auto& [name, value] : o.kitOptions)
    {
        Application::setOption(name, value);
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
        return checkContent(setup);
    }
    if (o.listComponents)
    {
        return listComponents(setup);
    }
    const detail::QuitSignals signals;
    return o.headless ? runHeadless(setup, o) : runWindowed(setup, o);
}
} // namespace bt

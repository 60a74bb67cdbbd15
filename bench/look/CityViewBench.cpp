// The game's city (or the test town while the city is missing) drawn offscreen at 1280x720 from
// three fixed viewpoints: on the street, driving along a road, and high over several blocks. Each
// prints its frame time with draw calls and triangles per frame as counters; the look of the game
// must stay within a few hundred draw calls and 200k triangles per view.
#include "engine/content/SceneManager.h"
#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/ui/UiSystem.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>
#include <vector>

namespace bt
{
namespace
{
struct Viewpoint
{
    Vec3 position;
    Vec3 euler; // pitch, yaw, roll in degrees
};

struct SceneViews
{
    const char* scene;
    Viewpoint street, driving, high;
};

// Fixed places per scene, so figures compare across changes to the look.
const SceneViews VIEWS[] = {
    {"freeRide2", {{0, 1.7f, 0}, {5, 30, 0}}, {{0, 2.6f, -20}, {8, 0, 0}}, {{0, 80, -120}, {35, 20, 0}}},
    {"town", {{0, 1.7f, -30}, {5, 15, 0}}, {{-40, 2.6f, -46}, {8, 80, 0}}, {{0, 60, -115}, {35, 10, 0}}},
};

const SceneViews* chooseScene()
{
    std::vector<std::string> errors;
    if (!SceneManager::loadProject(errors))
    {
        return nullptr;
    }
    for (const SceneViews& v : VIEWS)
    {
        if (SceneManager::sceneIndex(v.scene) >= 0)
        {
            return &v;
        }
    }
    return nullptr;
}

void runView(benchmark::State& state, const Viewpoint SceneViews::*which, const char* name)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const SceneViews* views = chooseScene();
    World world;
    DisplayOptions o;
    o.hidden = true;
    o.vsync = false;
    if (!views || !displayAvailable() || !world.system<Display>().open(o))
    {
        state.SkipWithError("no scene or no OpenGL 3.3 context here");
        return;
    }
    world.system<UiSystem>();
    if (!SceneManager::loadSceneNow(world, views->scene))
    {
        state.SkipWithError("the scene does not load");
        return;
    }
    Display& display = world.system<Display>();
    for (int i = 0; i < 10; ++i)
    {
        world.frame(1.0f / 60.0f); // starts, first spawns, settled cameras
    }
    for (Camera* c : world.findObjectsOfType<Camera>())
    {
        c->setEnabled(false);
    }
    const Viewpoint& v = views->*which;
    SceneObject& eye = world.createObject("BenchCamera");
    eye.transform().setPosition(v.position);
    eye.transform().setEulerAngles(v.euler);
    Camera& camera = eye.addComponent<Camera>();
    camera.farClipPlane = 600.0f;
    world.frame(1.0f / 60.0f);
    // BT_LOOK_SHOTS=DIR keeps each view's first timed frame (the same every run) as DIR/<view>.png,
    // to compare the look before and after a change to the renderer.
    if (const char* dir = std::getenv("BT_LOOK_SHOTS"))
    {
        display.saveScreenshot(std::string(dir) + "/" + name + ".png");
    }
    for (auto _ : state)
    {
        world.frame(1.0f / 60.0f);
        display.finish();
    }
    state.SetLabel(views->scene);
    state.counters["draw_calls"] = display.stats().drawCalls;
    state.counters["triangles"] = display.stats().triangles;
    state.counters["shadow_calls"] = display.stats().shadowDrawCalls;
}

void BM_CityStreetLevel(benchmark::State& state) { runView(state, &SceneViews::street, "street"); }
void BM_CityDriving(benchmark::State& state) { runView(state, &SceneViews::driving, "driving"); }
void BM_CityHighView(benchmark::State& state) { runView(state, &SceneViews::high, "high"); }
BENCHMARK(BM_CityStreetLevel)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->MinTime(2.0);
BENCHMARK(BM_CityDriving)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->MinTime(2.0);
BENCHMARK(BM_CityHighView)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime()->MinTime(2.0);
} // namespace
} // namespace bt

BENCHMARK_MAIN();

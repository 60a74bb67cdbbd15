// Offscreen frames per second at 1280x720: a demo-like scene (ground, boxes, light, text and a
// button) and 2,000 boxes, with draw calls per frame as counters.
#include "engine/content/SceneLoader.h"
#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UiSystem.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>

namespace bt
{
namespace
{
// Renders two scenes into a hidden display and reports the time per frame, the frame rate and the
// draw counters. Each benchmark makes its own World, opens the display through openDisplay, fills
// the scene and passes it to runFrames, which holds the timed loop. Everything before that loop is
// untimed setup. The demo scene comes from the JSON text here; the box grid is built in code.
const char* DEMO = R"({"objects": [
  {"name": "Ground", "scale": [4, 1, 4],
   "components": [{"type": "MeshRenderer", "mesh": "Plane", "color": [0.35, 0.55, 0.3]}]},
  {"name": "RedBox", "position": [-2, 0.5, 6], "components": [{"type": "MeshRenderer", "color": [0.9, 0.2, 0.2]}]},
  {"name": "GreenBox", "position": [0, 0.5, 8], "components": [{"type": "MeshRenderer", "color": [0.2, 0.9, 0.2]}]},
  {"name": "BlueBox", "position": [2, 0.5, 6], "components": [{"type": "MeshRenderer", "color": [0.2, 0.3, 0.9]}]},
  {"name": "Ball", "position": [0, 1, 4], "components": [{"type": "MeshRenderer", "mesh": "Sphere"}]},
  {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light"}, {"type": "Fog"}]},
  {"name": "Camera", "position": [0, 3, -4], "rotation": [15, 0, 0], "components": [{"type": "Camera"}]},
  {"name": "Title", "components": [
    {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
     "anchoredPosition": [0, -20], "sizeDelta": [600, 60]},
    {"type": "Text", "text": "Blocktown", "fontSize": 48, "alignment": "MiddleCenter"}]},
  {"name": "Play", "components": [
    {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
     "anchoredPosition": [0, 40], "sizeDelta": [240, 70]},
    {"type": "Image", "color": [0.1, 0.1, 0.1, 0.8]}, {"type": "Button"}],
   "children": [{"name": "Label", "components": [
    {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    {"type": "Text", "text": "Play", "fontSize": 32, "alignment": "MiddleCenter"}]}]}]})";

// Opens a hidden 1280x720 display in the world; false (and the benchmark skipped) without one.
bool openDisplay(World& world, benchmark::State& state)
{
    // The last argument, 0, keeps a driver already set in the environment. SDL reads the variable
    // when its video starts, so this must come before the display is opened.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    DisplayOptions o;
    o.hidden = true;
    // Waiting for vertical sync would cap the rate at the screen's refresh.
    o.vsync = false;
    if (!displayAvailable() || !world.system<Display>().open(o))
    {
        // Only marks the run as skipped and does not leave the function, so the callers must
        // return on false.
        state.SkipWithError("no OpenGL 3.3 context can be made here");
        return false;
    }
    world.system<UiSystem>();
    return true;
}

void runFrames(World& world, benchmark::State& state)
{
    Display& display = world.system<Display>();
    for (auto _ : state)
    {
        world.frame(1.0f / 60.0f);
        // Inside the timed loop, so its cost counts towards each frame.
        display.finish();
    }
    // The library divides a rate counter by the elapsed time: 600 iterations in 2 seconds give
    // 300. The counters below are plain values, read once after the loop.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = display.stats().drawCalls;
    state.counters["meshes_drawn"] = display.stats().meshesDrawn;
    state.counters["meshes_culled"] = display.stats().meshesCulled;
}

void BM_DemoScene(benchmark::State& state)
{
    World world;
    if (!openDisplay(world, state))
    {
        return;
    }
    SceneLoader::loadSceneText(world, DEMO, "bench-demo.json");
    runFrames(world, state);
}
// Wall time instead of the thread's CPU time, so time spent waiting counts too.
BENCHMARK(BM_DemoScene)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TwoThousandBoxes(benchmark::State& state)
{
    World world;
    if (!openDisplay(world, state))
    {
        return;
    }
    // A 50 x 40 grid of boxes seen from above and behind, every one of them in view.
    for (int i = 0; i < 2000; ++i)
    {
        SceneObject& o = world.createObject("Box" + std::to_string(i));
        // Integer division picks the row: box 0 is at x -49, z 0; box 49 at x 49; box 50 starts
        // the next row at x -49, z 2; box 1999 ends at x 49, z 78.
        o.transform().setPosition({static_cast<float>(i % 50) * 2.0f - 49.0f, 0.5f, static_cast<float>(i / 50) * 2.0f});
        MeshRenderer& r = o.addComponent<MeshRenderer>();
        // The cycles of 7 and 5 give 35 different colours before the pattern repeats.
        r.color = {static_cast<float>(i % 7) / 7.0f, static_cast<float>(i % 5) / 5.0f, 0.6f, 1.0f};
    }
    SceneObject& cam = world.createObject("Camera");
    cam.transform().setPosition({0, 45, -30});
    cam.transform().setEulerAngles({45, 0, 0});
    cam.addComponent<Camera>();
    world.createObject("Sun").addComponent<Light>().object().transform().setEulerAngles({50, -30, 0});
    runFrames(world, state);
}
BENCHMARK(BM_TwoThousandBoxes)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
} // namespace bt

// Supplies main. The BENCHMARK lines above register their functions during static initialisation,
// before it runs.
BENCHMARK_MAIN();

// Vehicle kit benchmark: 50 raycast cars driving on a flat lot, stepped for 600 frames of one
// physics step each. Reports the cost per vehicle-step (one car through one step: its input,
// gearbox, four wheel rays, Bullet's vehicle update and its share of the rigid-body step), and the
// same lot with the controllers switched off, so the vehicles' own share can be read off.
#include "engine/content/SceneLoader.h"
#include "engine/core/Core.h"
#include "engine/physics/Physics.h"
#include "kits/vehicle/VehicleController.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace bt::bench
{
namespace
{
constexpr int CARS = 50;
constexpr int FRAMES = 600;
constexpr float DT = 0.02f; // the world's fixed step: one physics step per frame

std::string carObject(int i)
{
    const float x = static_cast<float>(i % 10) * 8.0f - 36.0f;
    const float z = static_cast<float>(i / 10) * 12.0f - 24.0f;
    const std::string position = std::to_string(x) + ", 0.05, " + std::to_string(z);
    return std::string(R"({"name": "Car)") + std::to_string(i) + R"(", "position": [)" + position +
           R"(], "components": [
        {"type": "RigidBody", "mass": 1200, "centerOfMass": [0, 0.6, 0]},
        {"type": "VehicleController", "engineRunning": true}],
       "children": [
        {"name": "Body", "children": [{"name": "Shell", "tag": "VehicleCollider", "position": [0, 0.8, 0],
          "components": [{"type": "BoxCollider", "size": [1.7, 0.8, 4.0]}]}]},
        {"name": "FrontLeftWheel", "position": [-0.8, 0.34, 1.3]},
        {"name": "FrontRightWheel", "position": [0.8, 0.34, 1.3]},
        {"name": "RearLeftWheel", "position": [-0.8, 0.34, -1.3]},
        {"name": "RearRightWheel", "position": [0.8, 0.34, -1.3]}]})";
}

std::unique_ptr<World> buildLot(bool driving)
{
    auto world = std::make_unique<World>();
    std::string scene = R"({"objects": [{"name": "Ground", "position": [0, -0.5, 0],
        "components": [{"type": "BoxCollider", "size": [400, 1, 400]}]})";
    for (int i = 0; i < CARS; ++i)
    {
        scene += ",\n" + carObject(i);
    }
    scene += "]}";
    const LoadReport r = SceneLoader::loadSceneText(*world, scene, "vehicle-bench.json");
    if (!r.ok)
    {
        const char* why = r.errors.empty() ? "" : r.errors.front().c_str();
        std::fprintf(stderr, "vehicle bench scene refused: %s\n", why);
        return nullptr;
    }
    for (VehicleController* car : world->findObjectsOfType<VehicleController>())
    {
        // Circles of different sizes: throttle, gear changes and steering all stay busy.
        const int i = std::stoi(car->object().name().substr(3));
        car->drive(0.7f, (i % 2 == 0 ? 1.0f : -1.0f) * (0.2f + 0.05f * static_cast<float>(i % 5)));
        car->setEnabled(driving);
    }
    return world;
}

void run(benchmark::State& state, bool driving)
{
    double total = 0.0;
    int runs = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        std::unique_ptr<World> world = buildLot(driving);
        if (!world)
        {
            state.SkipWithError("scene refused");
            return;
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < FRAMES; ++f)
        {
            world->frame(DT);
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    const double perVehicleStep = total / runs / (CARS * FRAMES);
    state.counters["us_per_vehicle_step"] = perVehicleStep * 1e6;
    state.counters["ms_per_frame"] = total / runs / FRAMES * 1e3;
}

void BM_RaycastVehicles50x600(benchmark::State& state) { run(state, true); }
void BM_ParkedBodies50x600(benchmark::State& state) { run(state, false); }

BENCHMARK(BM_RaycastVehicles50x600)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ParkedBodies50x600)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
} // namespace bt::bench

// The city headless for 3,600 frames (a minute of play) with the player standing at the start:
// once at the default population (30 pedestrians, 15 traffic cars, spawned as the game does) and
// once at ten times the caps, placed at the start (the spawn timers and the 25 m spacing cannot
// reach that within a minute), both without the soldiers' squads; then the whole scene with them.
// Prints "city frame_ms <run> p50 p95", the population reached, the cost of one spawn attempt of
// each kind and "allocations per frame <n> (<run>)": heap allocations of a steady frame, counted
// after the first 600 frames.
#include "engine/app/PointerPresses.h"
#include "engine/audio/Audio.h"
#include "engine/content/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/Physics.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiSystem.h"
#include "game/population/CityCensus.h"
#include "game/population/CreateAI.h"

#include "bench/support/CountingAllocator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int SETTLING_FRAMES = 600; // spawning and the start's first paths: not a steady frame

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

// Ten times the caps, placed now: pedestrians on walkable points around the player, traffic cars
// on distinct road nodes within the spawner's ring.
void populate(game::CreateAI& spawner, int humans, int vehicles)
{
    const bt::Vec3 centre = spawner.transform().position();
    bt::NavMesh& mesh = bt::NavMesh::get();
    for (int placed = 0, tries = 0; placed < humans && tries < humans * 20; ++tries)
    {
        bt::Vec3 p;
        const bt::Vec3 source = centre + bt::Random::insideUnitSphere() * 140.0f;
        if (mesh.samplePosition(source, p, 20.0f, 1u))
        {
            const auto& templates = spawner.humanTemplates;
            bt::instantiate(templates[static_cast<size_t>(placed) % templates.size()], p, bt::Quat(1, 0, 0, 0),
                            game::CreateAI::CROWD_CONTAINER.get());
            ++placed;
        }
    }
    std::vector<bt::Ref<bt::Collider>> nodes =
        bt::Physics::overlapSphere(centre, 199.0f, static_cast<uint32_t>(spawner.nodeMask));
    // The spawner's own first attempt has already put cars on some of these nodes.
    std::vector<bt::Vec3> cars;
    if (bt::SceneObject* traffic = game::CreateAI::TRAFFIC_CONTAINER.get())
    {
        for (bt::Transform* t : traffic->transform().children())
        {
            cars.push_back(t->position());
        }
    }
    const int already = static_cast<int>(cars.size());
    int placed = already;
    for (size_t i = 0; i < nodes.size() && placed < vehicles; ++i)
    {
        bt::Collider* node = nodes[i].get();
        const bt::Vec3 at = node->transform().position();
        // Ten metres apart at least: no car starts inside another.
        if (std::any_of(cars.begin(), cars.end(), [&](const bt::Vec3& c) { return bt::math::length(c - at) < 10.0f; }))
        {
            continue;
        }
        cars.push_back(at);
        const auto& templates = spawner.vehicleTemplates;
        bt::SceneObject* car = bt::instantiate(templates[static_cast<size_t>(placed - already) % templates.size()],
                                               node->transform().position(), bt::Quat(1, 0, 0, 0),
                                               game::CreateAI::TRAFFIC_CONTAINER.get());
        spawner.ActivateCar(*car, node->transform());
        ++placed;
    }
    spawner.maxHumans = spawner.currentHumans = humans;
    spawner.maxVehicles = spawner.currentVehicles = placed;
}

// The drive of the city run test, when asked for: the player walks to the car and drives the route.
void playDrive(bt::World& world, int& frames)
{
    const char* content = std::getenv("BT_CONTENT_DIR");
    std::string error;
    std::optional<bt::InputScript> script =
        bt::InputScript::load(std::string(content ? content : "content") + "/../tests/scripts/city-drive.txt", error);
    if (!script)
    {
        std::printf("city: %s\n", error.c_str());
        return;
    }
    world.system<bt::Input>().play(std::move(*script));
    frames = 36000;
}

void run(const char* label, int scale, bool squads = false)
{
    bt::Screen::setSize(1280, 720);
    bt::World world;
    world.system<bt::Input>().setScreenSize(1280, 720);
    world.system<bt::PointerPresses>();
    world.system<bt::UiSystem>();
    bt::Random::seed(12);
    if (!bt::SceneManager::loadSceneNow(world, "freeRide2"))
    {
        std::printf("city: freeRide2 does not load\n");
        return;
    }
    if (!squads)
    {
        game::CityCensus::removeSquads(world);
    }
    world.frame(1.0f / 60.0f); // the spawner starts and makes its containers
    game::CreateAI* spawner = game::CreateAI::CREATE_AI.get();
    if (scale > 1 && spawner)
    {
        populate(*spawner, 30 * scale, 15 * scale);
    }
    int count = 3600;
    if (std::string(label) == "drive")
    {
        playDrive(world, count);
    }
    game::CityCensus census;
    std::vector<double> frames;
    frames.reserve(static_cast<size_t>(count));
    long allocations = 0;
    for (int f = 1; f <= count; ++f)
    {
        const long before = bt::bench::allocationsSoFar();
        const Clock::time_point start = Clock::now();
        world.frame(1.0f / 60.0f);
        frames.push_back(msSince(start));
        if (f > SETTLING_FRAMES)
        {
            allocations += bt::bench::allocationsSoFar() - before;
        }
        if (f % 60 == 0)
        {
            census.sample(world, 1.0f);
        }
    }
    std::printf("city frame_ms %s p50 %.3f p95 %.3f max %.3f\n", label, percentile(frames, 0.5),
                percentile(frames, 0.95), percentile(frames, 1.0));
    std::printf("%s (%s)\n", census.summary().c_str(), label);
    std::printf("allocations per frame %.1f (%s)\n",
                static_cast<double>(allocations) / std::max(1, count - SETTLING_FRAMES), label);
    if (spawner)
    {
        Clock::time_point start = Clock::now();
        spawner->CreateAIHuman();
        const double human = msSince(start);
        start = Clock::now();
        spawner->CreateAIVehicle();
        std::printf("city spawn_attempt_ms %s human %.3f vehicle %.3f\n", label, human, msSince(start));
    }
}
} // namespace

// Arguments choose the runs ("default", "10x"); without any both run.
int main(int argc, char** argv)
{
    const auto wanted = [&](const std::string& name)
    {
        if (argc < 2)
        {
            return true;
        }
        for (int i = 1; i < argc; ++i)
        {
            if (name == argv[i])
            {
                return true;
            }
        }
        return false;
    };
    bt::Audio::setSilent(true);
    std::vector<std::string> errors;
    if (!bt::SceneManager::loadProject(errors))
    {
        std::printf("city: content/project.json does not load\n");
        return 1;
    }
    if (wanted("default"))
    {
        run("default", 1);
    }
    if (wanted("10x"))
    {
        run("10x", 10);
    }
    if (wanted("squads")) // the whole scene as played: the population and the soldiers' squads
    {
        run("squads", 1, true);
    }
    if (argc > 1 && wanted("drive")) // ten minutes of the city run's drive; only when asked for
    {
        run("drive", 1);
    }
    return 0;
}

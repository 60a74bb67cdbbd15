// The city as a profiler sees it: k groups of (30 pedestrians walking on navigation agents, 15
// traffic cars of the game's own template riding a spline loop, 12 shooter characters casting 5
// sight rays a second) in a city of blocks, run headless frame by frame on one core. Prints
// "city k=<k> frame_ms <p50> <p95>" for k = 1, 2, 5, 10 and the log-log slope of the frame time
// over k as "growth exponent <x>" (1 is linear: each group costs the same whatever the crowd), and
// "city k=<k> allocations per frame <n>": heap allocations of a steady frame, after the first 600.
#include "engine/content/Assets.h"
#include "engine/content/Template.h"
#include "engine/core/Core.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Physics.h"
#include "kits/shooter/CombatCharacter.h"
#include "kits/spline/SplineMover.h"
#include "kits/spline/SplinePath.h"
#include "kits/vehicle/VehicleController.h"

#include "bench/support/CountingAllocator.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace bt::bench
{
namespace
{
constexpr float SIDE = 300.0f; // metres; the same city for every k
constexpr float BLOCK = 50.0f; // a block and its streets
constexpr float DT = 1.0f / 60.0f;
constexpr int WARM_UP_FRAMES = 600;
constexpr int MEASURED_FRAMES = 600;
constexpr int WALKERS = 30;
constexpr int CARS = 15;
constexpr int SHOOTERS = 12;
constexpr float SIGHT_RAYS_PER_SECOND = 5.0f;
constexpr int LOOPS = 4;

// A pedestrian: walks to a point of the mesh, then to another.
class StandInWalker : public Component
{
    BT_COMPONENT(StandInWalker, Component)
public:
    std::vector<Vec3>* goals = nullptr;
    size_t next = 0;

    void onUpdate() override
    {
        NavAgent* agent = getComponent<NavAgent>();
        if (agent && goals && !goals->empty() && !agent->pathPending() && agent->remainingDistance() < 1.5f)
        {
            next = (next + 7) % goals->size();
            agent->setDestination((*goals)[next]);
        }
    }
};
BT_REGISTER_COMPONENT(StandInWalker)

// A shooter's eyes: five rays a second at points around it, as a soldier looks for its enemy.
class StandInSight : public Component
{
    BT_COMPONENT(StandInSight, Component)
public:
    float countdown = 0.0f;
    int seen = 0;
    uint32_t turn = 0;

    void onUpdate() override
    {
        countdown -= Time::deltaTime();
        while (countdown <= 0.0f)
        {
            countdown += 1.0f / SIGHT_RAYS_PER_SECOND;
            const float a = static_cast<float>(turn++) * 2.39996f; // golden angle: every way in turn
            const Vec3 eye = transform().position() + Vec3(0, 1.6f, 0);
            RaycastHit hit;
            seen += Physics::raycast(eye, Vec3(std::sin(a), -0.05f, std::cos(a)), hit, 60.0f) ? 1 : 0;
        }
    }
};
BT_REGISTER_COMPONENT(StandInSight)

SceneObject& block(World& world, const char* name, const Vec3& centre, const Vec3& extent, const char* area)
{
    SceneObject& o = world.createObject(name);
    o.transform().setPosition(centre);
    o.transform().setLocalScale(extent);
    o.addComponent<BoxCollider>();
    o.addComponent<NavigationInput>().setArea(area);
    return o;
}

// A closed square loop along the streets, `inset` metres in from the city's edge.
SplinePath& loop(World& world, int n, float inset)
{
    SceneObject& o = world.createObject("Loop " + std::to_string(n));
    const float h = SIDE * 0.5f - inset;
    const Vec3 corners[] = {{-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h}};
    for (int i = 0; i < 4; ++i)
    {
        SceneObject& w = world.createObject("Waypoint " + std::to_string(i), &o);
        w.transform().setPosition(corners[i]);
    }
    SplinePath& path = o.addComponent<SplinePath>();
    path.closed = true;
    return path;
}

struct City
{
    std::unique_ptr<World> world;
    std::vector<Vec3> goals;
    std::vector<SplinePath*> loops;
};

void buildCity(City& c)
{
    World& w = *c.world;
    block(w, "Ground", {0, -0.5f, 0}, {SIDE, 1, SIDE}, "Walkable");
    const int blocks = static_cast<int>(SIDE / BLOCK);
    for (int i = 0; i < blocks; ++i)
    {
        for (int j = 0; j < blocks; ++j)
        {
            const float x = -SIDE * 0.5f + BLOCK * (static_cast<float>(i) + 0.5f);
            const float z = -SIDE * 0.5f + BLOCK * (static_cast<float>(j) + 0.5f);
            const float height = 8.0f + 4.0f * static_cast<float>((i * 7 + j * 3) % 5);
            block(w, "Block", {x, height * 0.5f, z}, {BLOCK - 16.0f, height, BLOCK - 16.0f}, "NotWalkable");
        }
    }
    NavMesh& mesh = w.system<NavMesh>();
    if (!mesh.bake())
    {
        std::fprintf(stderr, "the stand-in city did not bake\n");
        std::exit(1);
    }
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-SIDE * 0.45f, SIDE * 0.45f);
    for (int tries = 0; c.goals.size() < 400 && tries < 4000; ++tries)
    {
        Vec3 p;
        if (mesh.samplePosition(Vec3(u(rng), 0.5f, u(rng)), p, 4.0f, NavAreas::ALL))
        {
            c.goals.push_back(p);
        }
    }
    for (int n = 0; n < LOOPS; ++n)
    {
        c.loops.push_back(&loop(w, n, 4.0f + BLOCK * static_cast<float>(n) * 0.5f + 4.0f));
    }
}

void addGroup(City& c, int group, const TemplateRef& car)
{
    World& w = *c.world;
    std::mt19937 rng(static_cast<unsigned>(100 + group));
    std::uniform_int_distribution<size_t> pick(0, c.goals.size() - 1);
    for (int i = 0; i < WALKERS; ++i)
    {
        SceneObject& o = w.createObject("Walker");
        o.setLayer(11);
        o.transform().setPosition(c.goals[pick(rng)]);
        o.addComponent<RigidBody>().setKinematic(true);
        o.addComponent<CapsuleCollider>();
        NavAgent& agent = o.addComponent<NavAgent>();
        agent.speed = 1.4f;
        StandInWalker& walker = o.addComponent<StandInWalker>();
        walker.goals = &c.goals;
        walker.next = pick(rng);
        agent.setDestination(c.goals[walker.next]);
    }
    for (int i = 0; i < CARS; ++i)
    {
        // Spread over the loops and along them, each group a little further on.
        const int n = group * CARS + i;
        SplinePath& path = *c.loops[static_cast<size_t>(n % LOOPS)];
        SceneObject* o = instantiate(car, Vec3(0.0f), Quat(1, 0, 0, 0));
        if (!o)
        {
            std::exit(1);
        }
        o->getComponent<RigidBody>()->setKinematic(true); // as the spawner sets a traffic car
        o->getComponent<VehicleController>()->setEnabled(false);
        SplineMover* mover = o->getComponent<SplineMover>();
        mover->speed = 8.0f + static_cast<float>(n % 5);
        mover->setPath(Ref<SplinePath>(&path), (n / LOOPS * 7) % std::max(1, path.pointCount()));
        mover->startMove();
    }
    for (int i = 0; i < SHOOTERS; ++i)
    {
        SceneObject& o = w.createObject("Shooter");
        o.transform().setPosition(c.goals[pick(rng)]);
        o.addComponent<RigidBody>();
        o.addComponent<CapsuleCollider>();
        o.addComponent<CombatCharacter>();
        StandInSight& sight = o.addComponent<StandInSight>();
        sight.countdown = static_cast<float>(i) / (SIGHT_RAYS_PER_SECOND * SHOOTERS);
    }
}

double percentile(std::vector<double> v, double q)
{
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

struct Figures
{
    double p50 = 0.0;
    double p95 = 0.0;
    double allocationsPerFrame = 0.0;
};

// p50 and p95 of the frame time in milliseconds, and the heap allocations of a measured frame.
Figures run(int k)
{
    City c;
    c.world = std::make_unique<World>();
    buildCity(c);
    const TemplateRef car = Templates::find("cars/sedan");
    if (!car)
    {
        std::fprintf(stderr, "no car template: set BT_CONTENT_DIR to the content folder\n");
        std::exit(1);
    }
    for (int g = 0; g < k; ++g)
    {
        addGroup(c, g, car);
    }
    for (int f = 0; f < WARM_UP_FRAMES; ++f)
    {
        c.world->frame(DT);
    }
    std::vector<double> ms;
    ms.reserve(MEASURED_FRAMES); // the bench's own list must not count as the frame's
    long allocations = 0;
    for (int f = 0; f < MEASURED_FRAMES; ++f)
    {
        const long before = allocationsSoFar();
        const auto start = std::chrono::steady_clock::now();
        c.world->frame(DT);
        const auto end = std::chrono::steady_clock::now();
        allocations += allocationsSoFar() - before;
        ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    return {percentile(ms, 0.5), percentile(ms, 0.95), static_cast<double>(allocations) / MEASURED_FRAMES};
}
} // namespace
} // namespace bt::bench

int main(int argc, char** argv)
{
    bt::Log::setQuiet(true);
    if (argc > 1 && std::isdigit(static_cast<unsigned char>(argv[1][0]))) // one k alone: bench_city 10
    {
        const int k = std::max(1, std::atoi(argv[1]));
        const bt::bench::Figures f = bt::bench::run(k);
        std::printf("city k=%d frame_ms %.3f %.3f\n", k, f.p50, f.p95);
        std::printf("city k=%d allocations per frame %.1f\n", k, f.allocationsPerFrame);
        return 0;
    }
    const int ks[] = {1, 2, 5, 10};
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int k : ks)
    {
        const bt::bench::Figures f = bt::bench::run(k);
        std::printf("city k=%d frame_ms %.3f %.3f\n", k, f.p50, f.p95);
        std::printf("city k=%d allocations per frame %.1f\n", k, f.allocationsPerFrame);
        std::fflush(stdout);
        const double x = std::log(static_cast<double>(k));
        const double y = std::log(f.p50);
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double n = static_cast<double>(std::size(ks));
    std::printf("growth exponent %.3f\n", (n * sxy - sx * sy) / (n * sxx - sx * sx));
    return 0;
}

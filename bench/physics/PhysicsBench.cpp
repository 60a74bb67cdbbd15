// Physics benchmarks: each measures our layer and the same work done with raw Bullet calls on the
// same shapes, and prints "ratio <name> <wrapper/raw>" after the table.
#include "bench/physics/BenchPairs.h"
#include "bench/physics/BenchScenes.h"

#include "engine/physics/Physics.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <chrono>
#include <functional>
#include <regex>
#include <string>

namespace bt::bench
{
namespace
{
// Times batches of physics steps, ray casts and sphere overlaps, once through PhysicsWorld and
// once through raw Bullet on the same shapes. The table from pairs() holds both functions of each
// comparison: registerBenchmarks hands them to Google Benchmark, then main runs them again in
// alternating rounds and prints the ratio of their medians. A stepping batch builds a new world
// per call because stepping changes it, while the query batches share one City. Each batch does
// its setup before it reads the clock, so only the work itself is timed.
constexpr int STEPS = 100;
constexpr float DT = 0.02f;
constexpr int RAYS = 10000;
constexpr int OVERLAPS = 1000;
constexpr float CITY = 500.0f;

btVector3 bt3(const Vec3& v) { return btVector3(v.x, v.y, v.z); }

// Each piece of work is one timed batch, returning its duration in seconds; the Google Benchmark
// entries report them per batch, and the ratios come from interleaved batches (robust to a busy
// machine: wrapper and raw see the same load).
using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// ---- stepping: 200 dynamic bodies falling among 500 static ones ---------------------------------

double stepWrapper()
{
    // The specs are static and built once, but the world is new for each batch, so each one starts
    // from unmoved bodies. The return value is computed before the locals are destroyed, so
    // teardown is not timed either.
    static const std::vector<ShapeSpec> specs = stepScene();
    auto world = std::make_unique<World>();
    buildScene(*world, specs);
    PhysicsWorld& physics = world->system<PhysicsWorld>();
    const auto start = Clock::now();
    for (int i = 0; i < STEPS; ++i)
    {
        physics.step(DT);
    }
    return seconds(start);
}

double stepRaw()
{
    static const std::vector<ShapeSpec> specs = stepScene();
    auto raw = std::make_unique<RawWorld>(specs);
    std::vector<btTransform> poses(raw->bodies.size());
    const auto start = Clock::now();
    for (int i = 0; i < STEPS; ++i)
    {
        // With zero substeps Bullet advances once by exactly DT, without its accumulator or
        // interpolation. The 100 calls therefore simulate 2 seconds in 100 real steps.
        raw->world.stepSimulation(DT, 0, DT);
        // A game reads the moved bodies' poses back every step.
        for (size_t b = 0; b < raw->bodies.size(); ++b)
        {
            if (raw->bodies[b]->isActive())
            {
                poses[b] = raw->bodies[b]->getWorldTransform();
            }
        }
        benchmark::DoNotOptimize(poses.data());
    }
    return seconds(start);
}

// ---- queries in a city-like field of blocks -----------------------------------------------------

struct City
{
    std::vector<ShapeSpec> specs = cityField(CITY, 40);
    std::unique_ptr<World> world;
    std::unique_ptr<RawWorld> raw;
    std::vector<Vec3> origins;
    std::vector<Vec3> directions;
    std::vector<Vec3> centres;

    City()
    {
        world = std::make_unique<World>();
        buildScene(*world, specs);
        raw = std::make_unique<RawWorld>(specs);
        // The fixed seed repeats the same queries from run to run, and both sides read the same
        // arrays.
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        for (int i = 0; i < RAYS; ++i)
        {
            // With CITY at 500, x and z fall between -250 and 250, and the height between 1 and
            // 21.
            origins.emplace_back(CITY * (u(rng) - 0.5f), 1.0f + 20.0f * u(rng), CITY * (u(rng) - 0.5f));
            const float yaw = 2.0f * math::PI * u(rng);
            // The y part before normalising runs from 0 to -0.3, so a ray is level or points down
            // by at most about 17 degrees.
            directions.push_back(glm::normalize(Vec3(std::sin(yaw), -0.3f * u(rng), std::cos(yaw))));
        }
        for (int i = 0; i < OVERLAPS; ++i)
        {
            // Centres stay within 225 of the middle on x and z, so a sphere of radius 25 just
            // reaches the field's edge at 250, and one of radius 50 can pass it by 25.
            centres.emplace_back(CITY * 0.9f * (u(rng) - 0.5f), 2.0f, CITY * 0.9f * (u(rng) - 0.5f));
        }
    }
};

// Built on the first call and kept until exit. The query batches call this before they take their
// start time; calling it later would add the building of both worlds to the first batch.
City& city()
{
    static City c;
    return c;
}

constexpr float RAY_LENGTH = 300.0f;
int g_hits = 0; // results are counted, so nothing is optimised away

double raycastWrapper()
{
    City& c = city();
    PhysicsWorld& physics = c.world->system<PhysicsWorld>();
    const auto start = Clock::now();
    for (int i = 0; i < RAYS; ++i)
    {
        RaycastHit hit;
        g_hits += physics.raycast(c.origins[static_cast<size_t>(i)], c.directions[static_cast<size_t>(i)], hit,
                                  RAY_LENGTH, Layers::defaultRayMask(), QueryTriggers::Collide)
                      ? 1
                      : 0;
        benchmark::DoNotOptimize(hit);
    }
    return seconds(start);
}

double raycastRaw()
{
    City& c = city();
    const auto start = Clock::now();
    for (int i = 0; i < RAYS; ++i)
    {
        const btVector3 from = bt3(c.origins[static_cast<size_t>(i)]);
        // Bullet takes the two ends of a segment. The direction has unit length, so the end lies
        // RAY_LENGTH away, as far as the wrapper's ray goes.
        const btVector3 to = from + bt3(c.directions[static_cast<size_t>(i)]) * RAY_LENGTH;
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        c.raw->world.rayTest(from, to, cb);
        g_hits += cb.hasHit() ? 1 : 0;
        benchmark::DoNotOptimize(cb.m_hitPointWorld);
    }
    return seconds(start);
}

constexpr int BUFFER = 64;
constexpr float LONG_RAY = 1000.0f; // across the whole city, through many blocks

Vec3 flatDirection(const City& c, int i) { return glm::normalize(c.directions[static_cast<size_t>(i)] * Vec3(1, 0.05f, 1)); }

double bufferedWrapper()
{
    City& c = city();
    PhysicsWorld& physics = c.world->system<PhysicsWorld>();
    std::array<RaycastHit, BUFFER> buffer;
    const auto start = Clock::now();
    for (int i = 0; i < RAYS; ++i)
    {
        g_hits += physics.raycastNonAlloc(c.origins[static_cast<size_t>(i)], flatDirection(c, i), buffer, LONG_RAY,
                                          Layers::defaultRayMask(), QueryTriggers::Collide);
        benchmark::DoNotOptimize(buffer.data());
    }
    return seconds(start);
}

double bufferedRaw()
{
    City& c = city();
    std::array<int, 512> order;
    const auto start = Clock::now();
    for (int i = 0; i < RAYS; ++i)
    {
        const btVector3 from = bt3(c.origins[static_cast<size_t>(i)]);
        const btVector3 to = from + bt3(flatDirection(c, i)) * LONG_RAY;
        btCollisionWorld::AllHitsRayResultCallback cb(from, to);
        c.raw->world.rayTest(from, to, cb);
        // The nearest 64, nearest first.
        const int m = std::min(cb.m_hitFractions.size(), static_cast<int>(order.size()));
        // Bullet reports hits in no order of distance, so up to 512 are candidates for the 64
        // kept. With 100 hits, m is 100 and n is 64; with 10, both are 10 and the whole range is
        // sorted; with none, the ranges are empty.
        const int n = std::min(m, BUFFER);
        for (int k = 0; k < m; ++k)
        {
            order[static_cast<size_t>(k)] = k;
        }
        // Sorts indices instead of the hits, because the callback keeps its results in parallel
        // arrays that must stay aligned.
        std::partial_sort(order.begin(), order.begin() + n, order.begin() + m,
                          [&](int a, int b) { return cb.m_hitFractions[a] < cb.m_hitFractions[b]; });
        g_hits += n;
        benchmark::DoNotOptimize(order.data());
    }
    return seconds(start);
}

double overlapWrapper(float radius)
{
    City& c = city();
    PhysicsWorld& physics = c.world->system<PhysicsWorld>();
    // Static, so that capacity gained in one batch is still there in the next; the raw side's
    // collector is static for the same reason.
    static std::vector<Ref<Collider>> out;
    const auto start = Clock::now();
    for (const Vec3& centre : c.centres)
    {
        g_hits += physics.overlapSphere(centre, radius, out, ALL_LAYERS, QueryTriggers::Collide);
        benchmark::DoNotOptimize(out.data());
    }
    return seconds(start);
}

// Bullet's own overlap: a sphere probe and contactTest, keeping touching objects once each.
struct Collect : btCollisionWorld::ContactResultCallback
{
    std::vector<const btCollisionObject*> found;
    const btCollisionObject* probe = nullptr;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override
    {
        if (cp.getDistance() > 0)
        {
            return 0; // Bullet also reports shapes that are near, not touching
        }
        // The probe can arrive as either object of the pair, so the one that is not the probe is
        // taken.
        const btCollisionObject* other = a->getCollisionObject() == probe ? b->getCollisionObject()
                                                                          : a->getCollisionObject();
        // The callback runs once per contact point, so one object can come up several times in a
        // query.
        if (std::find(found.begin(), found.end(), other) == found.end())
        {
            found.push_back(other);
        }
        return 0;
    }
};

double overlapRaw(float radius)
{
    City& c = city();
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    static Collect collect;
    // The collector outlives this call but the probe does not, so the pointer must be set again
    // before each batch's first contactTest.
    collect.probe = &probe;
    const auto start = Clock::now();
    for (const Vec3& centre : c.centres)
    {
        btTransform t = btTransform::getIdentity();
        t.setOrigin(bt3(centre));
        // The probe is never added to the world. contactTest works from its shape and transform,
        // so moving it is enough.
        probe.setWorldTransform(t);
        collect.found.clear();
        c.raw->world.contactTest(&probe, collect);
        g_hits += static_cast<int>(collect.found.size());
        benchmark::DoNotOptimize(collect.found.data());
    }
    return seconds(start);
}

const std::vector<Pair>& pairs()
{
    static std::vector<Pair> list = {
        {"physics_step_200_dynamic_500_static", "Step100", stepWrapper, stepRaw},
        {"raycast_nearest_10000", "Raycast10000", raycastWrapper, raycastRaw},
        {"raycast_buffered_64_10000", "BufferedRaycast64x10000", bufferedWrapper, bufferedRaw},
        {"overlap_sphere_r25_1000", "OverlapR25x1000", [] { return overlapWrapper(25.0f); },
         [] { return overlapRaw(25.0f); }},
        {"overlap_sphere_r50_1000", "OverlapR50x1000", [] { return overlapWrapper(50.0f); },
         [] { return overlapRaw(50.0f); }},
    };
    // Function statics are initialised in order and once, so the list exists by now and the
    // moving-world pairs are appended on the first call only. A plain loop here would append them
    // again on every call.
    static const bool withMoving = [] {
        for (Pair& p : movingWorldPairs())
        {
            list.push_back(std::move(p));
        }
        return true;
    }();
    (void)withMoving;
    return list;
}

void registerBenchmarks()
{
    for (const Pair& p : pairs())
    {
        for (int side = 0; side < 2; ++side)
        {
            // Copied into the lambda by value, because the benchmark runs after this loop has
            // ended and the local is gone.
            const std::function<double()> work = side == 0 ? p.wrapper : p.raw;
            benchmark::RegisterBenchmark((std::string(p.label) + (side == 0 ? "Wrapper" : "Raw")).c_str(),
                                         [work](benchmark::State& state) {
                                             for (auto _ : state)
                                             {
                                                 // Reports the seconds the batch measured itself,
                                                 // which leaves out its setup. This needs
                                                 // UseManualTime below.
                                                 state.SetIterationTime(work());
                                             }
                                         })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    }
}

// Sorts its own copy and needs at least one value. For nine values it returns index 4, the middle
// one.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace
} // namespace bt::bench

int main(int argc, char** argv)
{
    // The ratio rounds follow the table's filter too, so one comparison can be run alone.
    std::string filter = ".";
    // Must come before Initialize, which removes the flags it recognises from argv. If the filter
    // is given more than once, the last one counts.
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg.rfind("--benchmark_filter=", 0) == 0)
        {
            filter = arg.substr(std::string("--benchmark_filter=").size());
        }
    }
    benchmark::Initialize(&argc, argv);
    bt::bench::registerBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    constexpr int ROUNDS = 9;
    const std::regex selected(filter);
    for (const bt::bench::Pair& p : bt::bench::pairs())
    {
        // Either name selects the whole pair, since a ratio needs both sides: the filter
        // "Raycast10000Raw" runs the wrapper too.
        if (!std::regex_search(std::string(p.label) + "Wrapper", selected) &&
            !std::regex_search(std::string(p.label) + "Raw", selected))
        {
            continue;
        }
        std::vector<double> w;
        std::vector<double> r;
        for (int i = 0; i < ROUNDS; ++i)
        {
            w.push_back(p.wrapper());
            r.push_back(p.raw());
        }
        // Above 1 the wrapper is slower: medians of 3 ms and 2 ms print 1.500.
        std::printf("ratio %s %.3f\n", p.ratioName, bt::bench::median(w) / bt::bench::median(r));
    }
    benchmark::Shutdown();
    return bt::bench::g_hits == -1 ? 1 : 0;
}

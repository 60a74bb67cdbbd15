// Navigation benchmarks: each measures our layer and the same work done with raw Detour calls on
// the same mesh, and prints "ratio <name> <wrapper/raw>". The mesh is a 500 m x 500 m city.
#include "bench/navigation/CityScene.h"

#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/Physics.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace bt::bench
{
namespace
{
// At 50 m a block, buildCity turns this into 10 by 10 blocks with 400 buildings and 11 roads each
// way.
constexpr float CITY = 500.0f;
constexpr int QUERIES = 1000;
// The crowd benchmarks index starts and goals by agent number, so this must not exceed QUERIES.
constexpr int AGENTS = 100;
// One crowd iteration is 600 steps of 1/30 s, or 20 s of walking.
constexpr int STEPS = 600;
constexpr float DT = 1.0f / 30.0f;

// The fixture shared by the benchmarks that compare the two sides. starts[i] and goals[i] belong
// together, so the two lists must grow in step.
struct City
{
    std::unique_ptr<World> world;
    std::vector<Vec3> points; // query points near the ground
    std::vector<Vec3> starts; // path and agent starts
    std::vector<Vec3> goals;  // path and agent goals, 20 to 120 m from their starts
};

// Builds the city on the first call and hands out the same one afterwards, so objects a benchmark
// adds to its world stay there for the next unless it removes them.
City& city()
{
    static City c = []
    {
        City made;
        made.world = std::make_unique<World>();
        buildCity(*made.world, CITY);
        NavMesh& mesh = made.world->system<NavMesh>();
        const auto start = std::chrono::steady_clock::now();
        // The bake has to follow buildCity, which supplies its inputs, and come before cityPoints,
        // which samples the finished mesh.
        if (!mesh.bake())
        {
            std::fprintf(stderr, "the benchmark city did not bake\n");
            std::exit(1);
        }
        std::printf("city %g m: %d tiles, baked in %.0f ms\n", CITY, mesh.tileCount(),
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        // Fixed seeds here and in cityPoints give every run the same queries, so figures from two
        // runs can be compared.
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> lift(0.0f, 1.5f);
        for (const Vec3& p : cityPoints(mesh, CITY, QUERIES, 1))
        {
            // Moves each mesh point off the surface so the query has some snapping to do. The
            // largest shift is about 1.7 m (0.7 across, 1.5 up, 0.4 back), well inside the 5 m
            // search radius.
            made.points.push_back(p + Vec3(0.7f, lift(rng), -0.4f));
        }
        // 4000 points make 2000 candidate pairs, twice what is wanted, since the distance test
        // below rejects some.
        const std::vector<Vec3> a = cityPoints(mesh, CITY, 4 * QUERIES, 2);
        for (size_t i = 0; i + 1 < a.size() && static_cast<int>(made.starts.size()) < QUERIES; i += 2)
        {
            const float d = glm::length(a[i] - a[i + 1]);
            // Straight-line distance, not walking distance: a pair 60 m apart is kept, while pairs
            // 15 m or 300 m apart are dropped.
            if (d > 20.0f && d < 120.0f)
            {
                made.starts.push_back(a[i]);
                made.goals.push_back(a[i + 1]);
            }
        }
        // Tops the lists up to QUERIES when too few pairs passed, pairing point 0 with point 7, 1
        // with 8 and so on, with no distance test. The benchmarks can then rely on the full count.
        for (size_t i = 0; static_cast<int>(made.starts.size()) < QUERIES; ++i)
        {
            made.starts.push_back(a[i]);
            made.goals.push_back(a[(i + 7) % a.size()]);
        }
        return made;
    }();
    return c;
}

// A Detour filter that admits a polygon with any flag set. Area costs stay at Detour's default of
// 1, so the raw path search weighs roads and sidewalks alike.
dtQueryFilter allAreas()
{
    dtQueryFilter f;
    f.setIncludeFlags(0xffff);
    return f;
}

// ---- nearest point

void NearestPointWrapper(benchmark::State& state)
{
    City& c = city();
    NavMesh& mesh = c.world->system<NavMesh>();
    for (auto _ : state)
    {
        int found = 0;
        for (const Vec3& p : c.points)
        {
            Vec3 out;
            found += mesh.samplePosition(p, out, 5.0f, NavAreas::ALL) ? 1 : 0;
        }
        // Using the count keeps the compiler from dropping the queries as dead work.
        benchmark::DoNotOptimize(found);
    }
}

// The raw twin of NearestPointWrapper: same points, same mesh, and the 5 m radius rebuilt by hand
// from a box search and a distance test.
void NearestPointRaw(benchmark::State& state)
{
    City& c = city();
    dtNavMeshQuery& q = *c.world->system<NavMesh>().detourQuery();
    const dtQueryFilter filter = allAreas();
    // Half extents, so the search box is 10 m on each side.
    const float ext[3] = {5, 5, 5};
    for (auto _ : state)
    {
        int found = 0;
        for (const Vec3& p : c.points)
        {
            dtPolyRef ref = 0;
            float out[3];
            q.findNearestPoly(&p.x, ext, &filter, &ref, out);
            const float dx = out[0] - p.x, dy = out[1] - p.y, dz = out[2] - p.z;
            // ref is 0 when the box holds no polygon. The box reaches past 5 m at its corners, so
            // the distance is tested too: an offset of 4 m in both x and z lies in the box, but 32
            // is over 25 and it does not count.
            found += ref && dx * dx + dy * dy + dz * dz <= 25.0f ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
}

// ---- nearest point in a moving world: N cars moved every frame, then the frame's queries

constexpr int MOVING_FRAMES = 10;
// Ten frames of 100 make 1000 queries, so one iteration goes through the city's points exactly
// once, as the still-world benchmarks do.
constexpr int MOVING_QUERIES = 100; // a frame's share of the nearest-point queries

// The same cars twice: scene objects with kinematic bodies in the city's world, and plain Bullet
// bodies that the raw side moves itself, as a game on raw libraries would.
struct MovingCars
{
    // Not owned: these transforms belong to objects in the city's world.
    std::vector<Transform*> ours;
    // Member order matters from here to rawWorld: the dispatcher is built on the configuration,
    // and the collision world on the dispatcher, broadphase and configuration.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld rawWorld{&dispatcher, &broadphase, &config};
    // Bullet takes half extents, so this is the same 2 x 1.5 x 4.5 m box that movingCars gives the
    // scene objects.
    btBoxShape shape{btVector3(1.0f, 0.75f, 2.25f)};
    // Owns the bodies, for the collision world keeps only plain pointers. Holding them by
    // unique_ptr keeps their addresses fixed while the vector grows.
    std::vector<std::unique_ptr<btCollisionObject>> raw;
    // Carries on from one iteration to the next and is shared by the wrapper and raw benchmarks of
    // the same fleet size.
    float time = 0.0f;

    // Position of car i as a pure function of time, so both sides follow the same routes. Car 0 at
    // time 0 is at (0, 0.75, 200). x and z stay within 200 m of the centre, inside the city's 250
    // m, and 0.75 is half the car's height, which rests it on the ground.
    Vec3 at(size_t i, float t) const
    {
        const float a = 0.3f * t + static_cast<float>(i);
        return Vec3(200.0f * std::sin(a * 0.37f + static_cast<float>(i)), 0.75f, 200.0f * std::cos(a * 0.29f));
    }
};

// Returns the fleet of n cars, building it on the first request. Callers ask for it ahead of their
// timing loop, so the building is not measured.
MovingCars& movingCars(int n)
{
    // Kept to the end of the program, with the city they drive in.
    static auto* fleets = new std::map<int, std::unique_ptr<MovingCars>>();
    // A new n gets an empty slot, which marks the fleet as not yet built. f refers to the slot
    // itself, so the assignment below stores the fleet in the map.
    auto& f = (*fleets)[n];
    if (!f)
    {
        f = std::make_unique<MovingCars>();
        World& world = *city().world;
        for (int i = 0; i < n; ++i)
        {
            SceneObject& car = world.createObject("Car");
            car.transform().setPosition(f->at(static_cast<size_t>(i), 0.0f));
            car.addComponent<RigidBody>().setKinematic(true);
            car.addComponent<BoxCollider>().size = Vec3(2.0f, 1.5f, 4.5f);
            f->ours.push_back(&car.transform());
            auto o = std::make_unique<btCollisionObject>();
            // The shape must be set before the body is added, because Bullet computes the body's
            // bounding box from it at that moment.
            o->setCollisionShape(&f->shape);
            f->rawWorld.addCollisionObject(o.get());
            f->raw.push_back(std::move(o));
        }
    }
    return *f;
}

void NearestPointMovingWrapper(benchmark::State& state)
{
    City& c = city();
    MovingCars& cars = movingCars(static_cast<int>(state.range(0)));
    NavMesh& mesh = c.world->system<NavMesh>();
    PhysicsWorld& physics = c.world->system<PhysicsWorld>();
    for (auto _ : state)
    {
        int found = 0;
        size_t q = 0;
        for (int f = 0; f < MOVING_FRAMES; ++f)
        {
            cars.time += DT;
            for (size_t i = 0; i < cars.ours.size(); ++i)
            {
                cars.ours[i]->setPosition(cars.at(i, cars.time));
            }
            physics.syncTransforms(); // the frame's physics sees the moves, as the raw side's Bullet does
            for (int k = 0; k < MOVING_QUERIES; ++k, ++q)
            {
                Vec3 out;
                found += mesh.samplePosition(c.points[q % c.points.size()], out, 5.0f, NavAreas::ALL) ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(found);
    }
}

// Detour's query looks only at the mesh, so what this adds to NearestPointRaw is the cost of
// moving the Bullet bodies.
void NearestPointMovingRaw(benchmark::State& state)
{
    City& c = city();
    MovingCars& cars = movingCars(static_cast<int>(state.range(0)));
    dtNavMeshQuery& query = *c.world->system<NavMesh>().detourQuery();
    const dtQueryFilter filter = allAreas();
    const float ext[3] = {5, 5, 5};
    for (auto _ : state)
    {
        int found = 0;
        size_t q = 0;
        for (int f = 0; f < MOVING_FRAMES; ++f)
        {
            cars.time += DT;
            for (size_t i = 0; i < cars.raw.size(); ++i)
            {
                const Vec3 p = cars.at(i, cars.time);
                btTransform t = btTransform::getIdentity();
                t.setOrigin(btVector3(p.x, p.y, p.z));
                cars.raw[i]->setWorldTransform(t);
                // Setting the transform alone would leave the body's old box in the broadphase;
                // this refreshes it.
                cars.rawWorld.updateSingleAabb(cars.raw[i].get());
            }
            for (int k = 0; k < MOVING_QUERIES; ++k, ++q)
            {
                const Vec3& p = c.points[q % c.points.size()];
                dtPolyRef ref = 0;
                float out[3];
                query.findNearestPoly(&p.x, ext, &filter, &ref, out);
                const float dx = out[0] - p.x, dy = out[1] - p.y, dz = out[2] - p.z;
                found += ref && dx * dx + dy * dy + dz * dz <= 25.0f ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(found);
    }
}

// ---- paths

void PathWrapper(benchmark::State& state)
{
    City& c = city();
    NavMesh& mesh = c.world->system<NavMesh>();
    NavPath path;
    for (auto _ : state)
    {
        size_t corners = 0;
        for (size_t i = 0; i < c.starts.size(); ++i)
        {
            mesh.calculatePath(c.starts[i], c.goals[i], NavAreas::ALL, path, 32);
            corners += path.corners.size();
        }
        benchmark::DoNotOptimize(corners);
    }
}

// Does a path request by hand: snap both ends to the mesh, find the corridor of polygons, pull it
// straight, and copy the corners out.
void PathRaw(benchmark::State& state)
{
    City& c = city();
    dtNavMeshQuery& q = *c.world->system<NavMesh>().detourQuery();
    const dtQueryFilter filter = allAreas();
    // Taken from our layer so both sides snap path ends within the same box.
    const Vec3 ext = NavMesh::snapExtents();
    // The buffers live outside the loop so their allocation is not timed. Their sizes must match
    // the limits passed below: 4096 polygons, and 32 corners of three floats, the same corner
    // limit PathWrapper passes.
    std::vector<dtPolyRef> polys(4096);
    std::vector<float> straight(32 * 3);
    std::vector<Vec3> corners;
    for (auto _ : state)
    {
        size_t total = 0;
        for (size_t i = 0; i < c.starts.size(); ++i)
        {
            dtPolyRef a = 0, b = 0;
            float pa[3], pb[3];
            q.findNearestPoly(&c.starts[i].x, &ext.x, &filter, &a, pa);
            q.findNearestPoly(&c.goals[i].x, &ext.x, &filter, &b, pb);
            int n = 0, m = 0;
            const dtStatus s = q.findPath(a, b, pa, pb, &filter, polys.data(), &n, 4096);
            // When the goal cannot be reached, Detour returns a corridor to the closest polygon it
            // found. The end point then moves onto that last polygon, as pb still lies on the
            // goal's own.
            if (n > 0 && (polys[static_cast<size_t>(n - 1)] != b || dtStatusDetail(s, DT_PARTIAL_RESULT)))
            {
                q.closestPointOnPoly(polys[static_cast<size_t>(n - 1)], &c.goals[i].x, pb, nullptr);
            }
            // If no corridor was found, n is 0, m stays 0 and the path adds no corners.
            q.findStraightPath(pa, pb, polys.data(), n, straight.data(), nullptr, nullptr, &m, 32);
            corners.clear();
            for (int k = 0; k < m; ++k)
            {
                corners.emplace_back(straight[static_cast<size_t>(k) * 3], straight[static_cast<size_t>(k) * 3 + 1],
                                     straight[static_cast<size_t>(k) * 3 + 2]);
            }
            total += corners.size();
        }
        benchmark::DoNotOptimize(total);
    }
}

// ---- crowd

void CrowdWrapper(benchmark::State& state)
{
    City& c = city();
    World& world = *c.world;
    NavMesh& mesh = world.system<NavMesh>();
    for (auto _ : state)
    {
        // Only the steps are timed; creating and destroying the agents happens with the clock
        // stopped.
        state.PauseTiming();
        std::vector<SceneObject*> objects;
        for (int i = 0; i < AGENTS; ++i)
        {
            SceneObject& o = world.createObject("Agent");
            o.transform().setPosition(c.starts[static_cast<size_t>(i)]);
            NavAgent& a = o.addComponent<NavAgent>();
            // CrowdRaw writes its avoidance settings out itself, so a change on one side needs its
            // match on the other for the ratio to mean anything.
            a.avoidanceQuality = 2;
            a.setDestination(c.goals[static_cast<size_t>(i)]);
            objects.push_back(&o);
        }
        state.ResumeTiming();
        for (int s = 0; s < STEPS; ++s)
        {
            // Steps the agents directly instead of running a world frame, which keeps the other
            // systems out of the figure.
            mesh.stepAgents(DT);
        }
        state.PauseTiming();
        for (SceneObject* o : objects)
        {
            // Without this the next iteration would step 200 agents, then 300.
            world.destroyNow(*o);
        }
        state.ResumeTiming();
    }
}

void CrowdRaw(benchmark::State& state)
{
    City& c = city();
    NavMesh& mesh = c.world->system<NavMesh>();
    dtNavMeshQuery& q = *mesh.detourQuery();
    const dtQueryFilter filter = allAreas();
    const Vec3 ext = NavMesh::snapExtents();
    for (auto _ : state)
    {
        state.PauseTiming();
        dtCrowd* crowd = dtAllocCrowd();
        // Room for exactly AGENTS agents of up to 1 m radius. init wants a mesh it may modify,
        // hence the cast.
        crowd->init(AGENTS, 1.0f, const_cast<dtNavMesh*>(mesh.detourMesh()));
        // Copies the default set that init has just filled in, so this has to come after init. The
        // changed copy goes into slot 1, which each agent picks with obstacleAvoidanceType below.
        dtObstacleAvoidanceParams op = *crowd->getObstacleAvoidanceParams(0);
        op.velBias = 0.5f;
        op.adaptiveDivs = 5;
        op.adaptiveRings = 2;
        op.adaptiveDepth = 2;
        crowd->setObstacleAvoidanceParams(1, &op);
        for (int i = 0; i < AGENTS; ++i)
        {
            // The braces zero the fields not set here, which includes selecting the crowd's query
            // filter 0.
            dtCrowdAgentParams p{};
            p.radius = 0.5f;
            p.height = 2.0f;
            p.maxAcceleration = 8.0f;
            p.maxSpeed = 3.5f;
            p.collisionQueryRange = 6.0f;
            p.pathOptimizationRange = 15.0f;
            p.separationWeight = 2.0f;
            p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                            DT_CROWD_SEPARATION | DT_CROWD_OBSTACLE_AVOIDANCE;
            p.obstacleAvoidanceType = 1;
            const int idx = crowd->addAgent(&c.starts[static_cast<size_t>(i)].x, &p);
            dtPolyRef ref = 0;
            float goal[3];
            // A move target needs both a polygon and a point on it, so the goal is snapped first.
            // The crowd searches for the path during its updates, inside the timed part.
            q.findNearestPoly(&c.goals[static_cast<size_t>(i)].x, &ext.x, &filter, &ref, goal);
            crowd->requestMoveTarget(idx, ref, goal);
        }
        state.ResumeTiming();
        for (int s = 0; s < STEPS; ++s)
        {
            crowd->update(DT, nullptr);
        }
        state.PauseTiming();
        dtFreeCrowd(crowd);
        state.ResumeTiming();
    }
}

// ---- bake file of a 600 m city

void LoadBakeFile600(benchmark::State& state)
{
    // Bakes and writes the file once, however often the library calls this function; only the path
    // outlives the temporary world.
    static const std::string file = []
    {
        World w;
        buildCity(w, 600.0f);
        NavMesh& m = w.system<NavMesh>();
        const std::string path = (std::filesystem::temp_directory_path() / "bt-bench-city600.navbake").string();
        if (!m.bake() || !m.saveBakeFile(path))
        {
            std::fprintf(stderr, "the 600 m city did not bake\n");
            std::exit(1);
        }
        std::printf("city 600 m: %d tiles, baked in %.0f ms, file %.1f MB\n", m.tileCount(), m.lastBuildMilliseconds(),
                    static_cast<double>(std::filesystem::file_size(path)) / 1e6);
        return path;
    }();
    for (auto _ : state)
    {
        // The time covers creating and destroying an empty world as well as loading. No city is
        // built here, as the mesh comes from the file alone.
        World w;
        const bool ok = w.system<NavMesh>().loadBakeFile(file);
        benchmark::DoNotOptimize(ok);
    }
}

// Repeated in random order (see main); the ratios use each one's fastest run, the one least
// disturbed by other work on a shared machine.
BENCHMARK(NearestPointWrapper)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(NearestPointRaw)->Unit(benchmark::kMillisecond)->Repetitions(5);
// The argument is the number of cars and becomes the "/100" or "/1000" that main looks up.
BENCHMARK(NearestPointMovingWrapper)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(NearestPointMovingRaw)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(PathWrapper)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(5);
BENCHMARK(PathRaw)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(5);
BENCHMARK(CrowdWrapper)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(5);
BENCHMARK(CrowdRaw)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(5);
BENCHMARK(LoadBakeFile600)->Unit(benchmark::kMillisecond)->Iterations(3);

// Keeps each run's time so the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // No colours: the closing "ratio" lines must start at the beginning of a line for scripts.
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    std::map<std::string, double> fastest; // by benchmark family name, milliseconds
    // Picks out the times, then passes the runs on to the base class, which prints the table.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
        {
            // Repetitions also yield aggregate rows such as the standard deviation, which is
            // usually far smaller than a run and would pass for the fastest.
            if (r.run_type != Run::RT_Iteration || r.error_occurred)
            {
                continue;
            }
            // Built from the function name and argument only, leaving out the iteration and
            // repetition suffixes: "CrowdRaw/iterations:2/repeats:5" is stored as "CrowdRaw".
            const std::string name =
                r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
            // Time per iteration in the benchmark's own unit, so benchmarks compared with each
            // other must be registered with the same unit.
            const double t = r.GetAdjustedRealTime();
            auto it = fastest.find(name);
            // Repetitions of 5.2, 4.9 and 5.1 ms leave 4.9.
            fastest[name] = it == fastest.end() ? t : std::min(it->second, t);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};
} // namespace
} // namespace bt::bench

int main(int argc, char** argv)
{
    // Random order, so a burst of load elsewhere does not always hit the same side.
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    // Placed right after the program name, so a flag given by the user is read later and wins.
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    // Building the city now prints its bake line ahead of the results table.
    bt::bench::city();
    bt::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Label, benchmark name prefix and argument. The lookup below joins them as prefix, "Wrapper"
    // or "Raw", then argument, so renaming a benchmark function without changing this table
    // silently drops its ratio.
    const std::tuple<const char*, const char*, const char*> pairs[] = {
        {"nearest_point", "NearestPoint", ""},
        {"path", "Path", ""},
        {"crowd", "Crowd", ""},
        {"moving_nearest_point_n100", "NearestPointMoving", "/100"},
        {"moving_nearest_point_n1000", "NearestPointMoving", "/1000"}};
    auto& t = reporter.fastest;
    for (const auto& [name, prefix, arg] : pairs)
    {
        auto w = t.find(std::string(prefix) + "Wrapper" + arg);
        auto r = t.find(std::string(prefix) + "Raw" + arg);
        // A command-line filter may have left out one side; the ratio is then skipped.
        if (w != t.end() && r != t.end() && r->second > 0)
        {
            // Above 1 our layer is slower: 6 ms against 5 ms prints 1.200.
            std::printf("ratio %s %.3f\n", name, w->second / r->second);
        }
    }
    if (auto crowd = t.find("CrowdWrapper"); crowd != t.end())
    {
        // One iteration is 100 x 600 = 60,000 agent-steps, so the target of 0.01 ms is met at 600
        // ms an iteration.
        std::printf("crowd ms per agent-step %.5f (target 0.01)\n",
                    crowd->second / (bt::bench::AGENTS * bt::bench::STEPS));
    }
    benchmark::Shutdown();
    return 0;
}

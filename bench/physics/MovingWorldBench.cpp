// Queries in a moving world: N kinematic cars drive round the blocks of a city, every one of them
// moved by code each frame, and each frame asks its rays and overlaps after the moves, as traffic,
// shooters and the spawner do. Our layer follows the moves through the transforms; the raw side
// moves the same Bullet bodies itself (set the pose, update the bounds) and asks Bullet directly.
#include "bench/physics/BenchPairs.h"
#include "bench/physics/BenchScenes.h"

#include "engine/physics/Physics.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <string>

namespace bt::bench
{
namespace
{
constexpr float SIDE = 500.0f;
constexpr int FRAMES = 50;             // per batch
// With 50 frames this makes 5000 queries a batch, which is how many origins and directions
// MovingCity prepares.
constexpr int QUERIES_PER_FRAME = 100; // after the frame's moves
constexpr float FRAME_DT = 1.0f / 60.0f;
constexpr float RAY_LENGTH = 100.0f;
constexpr float OVERLAP_RADIUS = 10.0f;
constexpr int BUFFER = 16;
const Vec3 CAR_SIZE(2.0f, 1.5f, 4.5f);

btVector3 bt3(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
btQuaternion btq(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A car's pose at a time: round a circle of its own, somewhere in the city.
struct Lap
{
    Vec3 centre;
    float radius;
    float speed; // radians per second
    float phase;

    void pose(float t, Vec3& p, Quat& q) const
    {
        const float a = phase + speed * t;
        p = centre + Vec3(radius * std::cos(a), 0.0f, radius * std::sin(a));
        // The minus sign turns the car's long z axis along the direction of travel. At a = 90
        // degrees the car is at +z of the centre and moving towards -x, and a turn of -90 degrees
        // about y takes +z to -x.
        q = math::angleAxis(-a * math::RAD2DEG, Vec3(0, 1, 0));
    }
};

// One city held twice, in our World and in a RawWorld, with the same n cars in both, so that both
// sides can drive the same laps and ask from the same points. rawCars is declared after raw and
// rawCarShape, so the cars are freed before the shape and the world they point to.
struct MovingCity
{
    int cars = 0;
    std::vector<Lap> laps;
    std::vector<Vec3> origins; // of rays and overlaps, cycled through frame by frame
    std::vector<Vec3> directions;
    std::unique_ptr<World> world;
    std::vector<Transform*> carTransforms;
    std::unique_ptr<RawWorld> raw;
    btBoxShape rawCarShape{bt3(CAR_SIZE * 0.5f)};
    std::vector<std::unique_ptr<btRigidBody>> rawCars;
    float time = 0.0f; // each batch drives on from where the last one stopped

    explicit MovingCity(int n) : cars(n)
    {
        const std::vector<ShapeSpec> specs = cityField(SIDE, 40);
        // The seed depends on n alone, so each car count has its own layout, which a build repeats
        // on every run.
        std::mt19937 rng(static_cast<unsigned>(17 + n));
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        for (int i = 0; i < n; ++i)
        {
            // Centres lie within 200 m of the middle and radii are at most 40 m, so the laps stay
            // on the 250 m half-width of the floor. The height of 0.75 m puts the car's underside
            // at y = 0.
            laps.push_back({Vec3(SIDE * 0.8f * (u(rng) - 0.5f), CAR_SIZE.y * 0.5f, SIDE * 0.8f * (u(rng) - 0.5f)),
                            10.0f + 30.0f * u(rng), 0.2f + 0.5f * u(rng), 6.283f * u(rng)});
        }
        // One entry for each query of a batch: frames() indexes these without a bounds check, so
        // the count must stay FRAMES * QUERIES_PER_FRAME.
        for (int i = 0; i < FRAMES * QUERIES_PER_FRAME; ++i)
        {
            origins.emplace_back(SIDE * 0.8f * (u(rng) - 0.5f), 0.5f + 2.0f * u(rng), SIDE * 0.8f * (u(rng) - 0.5f));
            const float yaw = 6.283f * u(rng);
            // Level or dipping slightly: at the steepest slope of 0.02 a ray drops about 2 m over
            // its 100 m. The direction must have unit length because the raw side multiplies it by
            // RAY_LENGTH to find the ray's end.
            directions.push_back(glm::normalize(Vec3(std::sin(yaw), -0.02f * u(rng), std::cos(yaw))));
        }
        world = std::make_unique<World>();
        buildScene(*world, specs);
        raw = std::make_unique<RawWorld>(specs);
        for (int i = 0; i < n; ++i)
        {
            Vec3 p;
            Quat q;
            laps[static_cast<size_t>(i)].pose(0.0f, p, q);
            SceneObject& car = world->createObject("Car " + std::to_string(i));
            car.transform().setPositionAndRotation(p, q);
            car.addComponent<RigidBody>().setKinematic(true);
            car.addComponent<BoxCollider>().size = CAR_SIZE;
            carTransforms.push_back(&car.transform());

            // Zero mass, as the car is moved by code and not by forces. All the raw cars share one
            // shape, which they don't own.
            btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &rawCarShape);
            info.m_startWorldTransform = btTransform(btq(q), bt3(p));
            auto body = std::make_unique<btRigidBody>(info);
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            // Set before the body is added: addRigidBody puts a zero-mass body to sleep, but that
            // leaves a body in this state awake.
            body->setActivationState(DISABLE_DEACTIVATION);
            raw->world.addRigidBody(body.get());
            rawCars.push_back(std::move(body));
        }
        // Done here, after all the cars are placed, so that the first batch doesn't pay for the
        // setup.
        physics().syncTransforms();
    }

    // The raw cars belong to this struct and not to RawWorld, whose destructor removes just its
    // own objects, so they must leave its world here, while both still exist.
    ~MovingCity()
    {
        for (auto& b : rawCars)
        {
            raw->world.removeRigidBody(b.get());
        }
    }

    PhysicsWorld& physics() { return world->system<PhysicsWorld>(); }

    // Sets the transforms and nothing more. There is no sync call, so what the layer does to
    // follow the moves during the frame's queries counts in the batch's time.
    void moveOurs(float t)
    {
        for (int i = 0; i < cars; ++i)
        {
            Vec3 p;
            Quat q;
            laps[static_cast<size_t>(i)].pose(t, p, q);
            carTransforms[static_cast<size_t>(i)]->setPositionAndRotation(p, q);
        }
    }

    void moveRaw(float t)
    {
        for (int i = 0; i < cars; ++i)
        {
            Vec3 p;
            Quat q;
            laps[static_cast<size_t>(i)].pose(t, p, q);
            btRigidBody& body = *rawCars[static_cast<size_t>(i)];
            body.setWorldTransform(btTransform(btq(q), bt3(p)));
            // setWorldTransform only stores the pose. Without this the broadphase would keep the
            // old bounds, and rays and overlaps would look for the car where it used to be.
            raw->world.updateSingleAabb(&body);
        }
    }
};

// Builds the city for n cars on first use and hands the same one to later calls, so the three
// kinds of query share it. The run functions call this before frames() starts its clock, which
// keeps the building out of the timings.
MovingCity& city(int n)
{
    // Kept to the end of the program (not destroyed with the statics, some of which it uses).
    static auto* cities = new std::map<int, std::unique_ptr<MovingCity>>();
    // operator[] adds an empty pointer for a new n, and the reference lets the lines below fill it
    // in place.
    auto& c = (*cities)[n];
    if (!c)
    {
        c = std::make_unique<MovingCity>(n);
    }
    return *c;
}

int g_found = 0; // results are counted, so nothing is optimised away

// Runs the frames of one batch: the moves, then the frame's queries.
template <class Move, class Query> double frames(MovingCity& c, Move move, Query query)
{
    const float t0 = c.time;
    const auto start = Clock::now();
    // Runs on across the frames and is not reset, so frame 0 uses entries 0 to 99, frame 1 uses
    // 100 to 199, and the last query uses 4999.
    size_t q = 0;
    for (int f = 0; f < FRAMES; ++f)
    {
        move(t0 + static_cast<float>(f) * FRAME_DT);
        for (int i = 0; i < QUERIES_PER_FRAME; ++i, ++q)
        {
            query(c.origins[q], c.directions[q]);
        }
    }
    const double s = seconds(start);
    // The last frame was at t0 + 49 steps, so the next batch starts one step later, at t0 + 50
    // steps or about 0.83 s on.
    c.time = t0 + static_cast<float>(FRAMES) * FRAME_DT;
    return s;
}

// Each side drives the same laps over the same stretch of time, so both see the same scene.
template <class Query> double oursRun(int n, Query query)
{
    MovingCity& c = city(n);
    const float t0 = c.time;
    const double s = frames(
        c, [&c](float t) { c.moveOurs(t); }, query);
    // Winds the clock back so that the raw batch that follows covers the same stretch. rawRun
    // leaves it advanced, so the pair moves on together when ours runs first and raw second.
    c.time = t0;
    return s;
}

template <class Query> double rawRun(int n, Query query)
{
    MovingCity& c = city(n);
    return frames(
        c, [&c](float t) { c.moveRaw(t); }, query);
}

double raycastOurs(int n)
{
    PhysicsWorld& physics = city(n).physics();
    return oursRun(n,
                   [&physics](const Vec3& o, const Vec3& d)
                   {
                       RaycastHit hit;
                       g_found += physics.raycast(o, d, hit, RAY_LENGTH, ALL_LAYERS, QueryTriggers::Collide) ? 1 : 0;
                       benchmark::DoNotOptimize(hit);
                   });
}

double raycastRaw(int n)
{
    MovingCity& c = city(n);
    return rawRun(n,
                  [&c](const Vec3& o, const Vec3& d)
                  {
                      const btVector3 from = bt3(o);
                      const btVector3 to = from + bt3(d) * RAY_LENGTH;
                      btCollisionWorld::ClosestRayResultCallback cb(from, to);
                      c.raw->world.rayTest(from, to, cb);
                      g_found += cb.hasHit() ? 1 : 0;
                      benchmark::DoNotOptimize(cb.m_hitPointWorld);
                  });
}

double bufferedOurs(int n)
{
    PhysicsWorld& physics = city(n).physics();
    std::array<RaycastHit, BUFFER> buffer;
    return oursRun(n,
                   [&](const Vec3& o, const Vec3& d)
                   {
                       g_found += physics.raycastNonAlloc(o, d, buffer, RAY_LENGTH, ALL_LAYERS, QueryTriggers::Collide);
                       benchmark::DoNotOptimize(buffer.data());
                   });
}

double bufferedRaw(int n)
{
    MovingCity& c = city(n);
    // Holds hit indices, so the sort moves small integers and leaves Bullet's parallel result
    // arrays untouched.
    std::array<int, 256> order;
    return rawRun(n,
                  [&](const Vec3& o, const Vec3& d)
                  {
                      const btVector3 from = bt3(o);
                      const btVector3 to = from + bt3(d) * RAY_LENGTH;
                      btCollisionWorld::AllHitsRayResultCallback cb(from, to);
                      c.raw->world.rayTest(from, to, cb);
                      // At most 256 hits are considered and at most 16 kept: 20 hits give m = 20
                      // and k = 16, and no hits give an empty range, on which the sort does
                      // nothing.
                      const int m = std::min(cb.m_hitFractions.size(), static_cast<int>(order.size()));
                      const int k = std::min(m, BUFFER);
                      for (int i = 0; i < m; ++i)
                      {
                          order[static_cast<size_t>(i)] = i;
                      }
                      // Bullet gathers all hits in no set order. Sorting just the first k places
                      // by hit fraction is enough to get the nearest ones.
                      std::partial_sort(order.begin(), order.begin() + k, order.begin() + m,
                                        [&](int a, int b) { return cb.m_hitFractions[a] < cb.m_hitFractions[b]; });
                      g_found += k;
                      benchmark::DoNotOptimize(order.data());
                  });
}

double overlapOurs(int n)
{
    PhysicsWorld& physics = city(n).physics();
    // Static, so one vector serves all the batches instead of each starting with a new one.
    static std::vector<Ref<Collider>> out;
    return oursRun(n,
                   [&physics](const Vec3& o, const Vec3&)
                   {
                       g_found += physics.overlapSphere(o, OVERLAP_RADIUS, out, ALL_LAYERS, QueryTriggers::Collide);
                       benchmark::DoNotOptimize(out.data());
                   });
}

// Bullet's broadphase for the candidates, then the exact sphere-against-shape test of its narrow
// phase (GJK, and EPA for a centre inside the shape) on each, keeping those that touch.
struct RawOverlap : btBroadphaseAabbCallback
{
    btSphereShape sphere{OVERLAP_RADIUS};
    // The sphere's pose; overlapRaw sets its origin before each broadphase query.
    btTransform at = btTransform::getIdentity();
    std::vector<const btCollisionObject*> found;

    bool process(const btBroadphaseProxy* proxy) override
    {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // The cast holds because the raw world contains boxes and spheres only, and both are
        // convex.
        const auto* shape = static_cast<const btConvexShape*>(o->getCollisionShape());
        btVoronoiSimplexSolver simplex;
        btGjkEpaPenetrationDepthSolver epa;
        btGjkPairDetector gjk(&sphere, shape, &simplex, &epa);
        btGjkPairDetector::ClosestPointInput in;
        in.m_transformA = at;
        in.m_transformB = o->getWorldTransform();
        btPointCollector result;
        gjk.getClosestPoints(in, result, nullptr);
        // The detector also reports a positive distance for shapes that are apart, so having a
        // result is not enough. A block 2 m beyond the sphere's surface gives about 2 and is
        // dropped; one that reaches into it gives a negative distance and is kept.
        if (result.m_hasResult && result.m_distance <= 0.0f)
        {
            found.push_back(o);
        }
        return true;
    }
};

double overlapRaw(int n)
{
    MovingCity& c = city(n);
    static RawOverlap probe;
    return rawRun(n,
                  [&c](const Vec3& o, const Vec3&)
                  {
                      probe.at.setOrigin(bt3(o));
                      // process() only appends, so the last query's finds must go first.
                      probe.found.clear();
                      // The box round the sphere, 20 m on each edge. Its corners lie about 17.3 m
                      // from the centre, so it yields candidates outside the sphere, which
                      // process() then rejects.
                      const btVector3 ext(OVERLAP_RADIUS, OVERLAP_RADIUS, OVERLAP_RADIUS);
                      c.raw->broadphase.aabbTest(bt3(o) - ext, bt3(o) + ext, probe);
                      g_found += static_cast<int>(probe.found.size());
                      benchmark::DoNotOptimize(probe.found.data());
                  });
}
} // namespace

std::vector<Pair> movingWorldPairs()
{
    std::vector<Pair> list;
    for (int n : {100, 1000})
    {
        // A deque, because adding at its end leaves the existing strings where they are; a growing
        // vector could move them and break the pointers. Static, so the names outlive this call.
        static std::deque<std::string> names; // the pairs keep pointers to these
        const auto add = [&](const char* what, const char* label, double (*ours)(int), double (*raw)(int))
        {
            names.push_back(std::string("moving_") + what + "_n" + std::to_string(n));
            const char* ratio = names.back().c_str();
            names.push_back(std::string("Moving") + label + "N" + std::to_string(n));
            // n is captured by value, since the loop variable is gone by the time a pair runs. No
            // city is built here; that waits for a pair's first run.
            list.push_back({ratio, names.back().c_str(), [ours, n] { return ours(n); }, [raw, n] { return raw(n); }});
        };
        add("raycast_nearest", "Raycast", raycastOurs, raycastRaw);
        add("raycast_buffered_16", "BufferedRaycast16", bufferedOurs, bufferedRaw);
        add("overlap_sphere_r10", "OverlapR10", overlapOurs, overlapRaw);
    }
    return list;
}
} // namespace bt::bench

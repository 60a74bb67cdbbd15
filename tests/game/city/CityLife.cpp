/*
 * Counts the people and cars in the spawner's two containers and turns routes of points into stick
 * input. CityLife keeps two separate memories: count compares car positions with those of its own
 * previous call, while watchAppearances compares the active objects with those of its previous
 * call, so neither disturbs the other. The walker and the driver each hold the index of their next
 * route point and set the Horizontal and Vertical axes, so a step belongs before the world frame
 * that is to act on it.
 */
#include "tests/game/city/CityLife.h"

#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/population/AICharacterControl.h"
#include "game/population/CreateAI.h"
#include "kits/input/InputKit.h"
#include "kits/vehicle/VehicleController.h"

#include <cmath>

namespace game::test
{
namespace
{
constexpr float REACHED = 2.0f;    // a walker is at a point this close to it
constexpr float LOOK_AHEAD = 5.0f; // the driver steers at the route this far ahead
// Metres along the route, counted from the car, that are searched for a turn.
constexpr float CORNER_SLOWING = 25.0f;
// Heading error in degrees at which the stick reaches its end; smaller errors steer in proportion.
constexpr float FULL_LOCK_DEG = 30.0f;
// Metres, measured from the ray's start ahead of the car and not from the car's position.
constexpr float BRAKING_RANGE = 12.0f;

// Distance on the ground plane; height is ignored, so a route point at y 0 can be reached from any
// height.
float flat(const bt::Vec3& a, const bt::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Index in the upper 32 bits, generation in the lower, so two objects with the same index but
// different generations get different keys.
uint64_t keyOf(bt::SceneObject& o)
{
    const bt::ObjectRef r = o.ref();
    return (static_cast<uint64_t>(r.index()) << 32) | r.generation();
}

// Skips inactive children and those about to be destroyed; an empty container reference visits
// nothing.
template <class Visit> void eachActiveChild(const bt::ObjectRef& container, Visit visit)
{
    if (bt::SceneObject* c = container.get())
    {
        for (bt::Transform* t : c->transform().children())
        {
            if (t->object().activeInHierarchy() && !t->object().pendingDestroy())
            {
                visit(t->object());
            }
        }
    }
}

// Degrees from +Z, growing toward +X: +Z gives 0 and +X gives 90.
float yawOf(const bt::Vec3& d) { return std::atan2(d.x, d.z) * bt::math::RAD2DEG; }

// Brings a difference of two yaws to the short way round: 170 - (-170) = 340 becomes -20.
float wrapDegrees(float a)
{
    while (a > 180.0f)
    {
        a -= 360.0f;
    }
    while (a < -180.0f)
    {
        a += 360.0f;
    }
    return a;
}
} // namespace

Route roundedRoute(const std::vector<bt::Vec3>& corners, float radius, bool loop)
{
    Route route{{}, loop};
    const size_t n = corners.size();
    for (size_t i = 0; i < n; ++i)
    {
        // The two ends of an open route have a neighbour on one side only, so they stay sharp; a
        // loop rounds them too.
        const bool end = !loop && (i == 0 || i + 1 == n);
        if (end)
        {
            route.points.push_back(corners[i]);
            continue;
        }
        const bt::Vec3& v = corners[i];
        // Adding n before subtracting keeps the unsigned index from wrapping below zero at i = 0,
        // where a loop takes its last corner.
        const bt::Vec3 in = glm::normalize(v - corners[(i + n - 1) % n]);
        const bt::Vec3 out = glm::normalize(corners[(i + 1) % n] - v);
        // A quarter-ish arc from `radius` before the corner to `radius` after it.
        for (int s = 0; s <= 4; ++s)
        {
            const float t = static_cast<float>(s) / 4.0f;
            // a runs up to the corner while b runs away from it, and blending them by t gives the
            // curve. With the corner at the origin, in = +Z, out = +X and radius 6, t = 0.5 gives
            // a = (0, -3) and b = (3, 0) in x, z, so the point is (1.5, -1.5), inside the corner.
            const bt::Vec3 a = v - in * radius * (1.0f - t);
            const bt::Vec3 b = v + out * radius * t;
            route.points.push_back(a + (b - a) * t); // a quadratic curve through the corner's sides
        }
    }
    return route;
}

Around CityLife::count(const bt::Vec3& at, float peopleRadius, float carRadius)
{
    Around around;
    eachActiveChild(CreateAI::CROWD_CONTAINER,
                    [&](bt::SceneObject& person)
                    {
                        if (person.getComponent<AICharacterControl>() &&
                            flat(person.transform().position(), at) < peopleRadius)
                        {
                            ++around.people;
                        }
                    });
    std::unordered_map<uint64_t, bt::Vec3> seen;
    eachActiveChild(CreateAI::TRAFFIC_CONTAINER,
                    [&](bt::SceneObject& car)
                    {
                        const bt::Vec3 p = car.transform().position();
                        const uint64_t key = keyOf(car);
                        // Stored before the radius test, so a car that drives into the radius
                        // later already has a position to compare with.
                        seen[key] = p;
                        if (flat(p, at) >= carRadius)
                        {
                            return;
                        }
                        ++around.cars;
                        const auto last = _lastSeen.find(key);
                        // A car unknown to the previous count is not counted as moving, so the
                        // first count reports no moving cars.
                        if (last != _lastSeen.end() && flat(last->second, p) > 1.0f)
                        {
                            ++around.movingCars;
                        }
                    });
    _lastSeen = std::move(seen);
    return around;
}

namespace
{
// The camera sees the point: well inside its picture (the camera may turn a little in the frame
// the spawner looked), nearer than its far plane, and no fixed collider (a house) on the line to it.
bool inSight(const bt::Camera& camera, const bt::Vec3& point)
{
    constexpr float INSET = 0.05f;
    const bt::Vec3 v = camera.worldToViewportPoint(point);
    if (v.z <= 0.0f || v.z > camera.farClipPlane || v.x < INSET || v.x > 1.0f - INSET || v.y < INSET ||
        v.y > 1.0f - INSET)
    {
        return false;
    }
    const bt::Vec3 eye = camera.transform().position();
    const float distance = bt::math::length(point - eye);
    // The ray ends half a metre short of the point, so what stands right at the point does not
    // hide it. Hits with a rigid body are passed over: a car in between does not block the view.
    for (const bt::RaycastHit& hit : bt::Physics::raycastAll(eye, (point - eye) / distance, distance - 0.5f,
                                                             bt::Layers::defaultRayMask(), bt::QueryTriggers::Ignore))
    {
        if (!hit.rigidBody)
        {
            return false;
        }
    }
    return true;
}
} // namespace

int CityLife::watchAppearances(bt::World& world)
{
    std::unordered_map<uint64_t, bool> now;
    const bt::Camera* camera = bt::Camera::main(world).get();
    for (const bt::ObjectRef* container : {&CreateAI::CROWD_CONTAINER, &CreateAI::TRAFFIC_CONTAINER})
    {
        eachActiveChild(*container,
                        [&](bt::SceneObject& o)
                        {
                            const uint64_t key = keyOf(o);
                            now[key] = true;
                            // The first call only records who is there, so the initial population
                            // is not counted. An object that was inactive for a call and comes
                            // back counts as a new appearance.
                            if (_started && !_active.count(key) && camera &&
                                inSight(*camera, o.transform().position() + bt::Vec3(0, 1, 0)))
                            {
                                ++_popped;
                            }
                        });
    }
    _active = std::move(now);
    _started = true;
    // The running total since the first call, not this frame's number.
    return _popped;
}

bool RouteWalker::step(bt::World& world, const bt::Vec3& at)
{
    while (_next < _route.points.size() && flat(at, _route.points[_next]) < REACHED)
    {
        ++_next;
        if (_next == _route.points.size() && _route.loop)
        {
            _next = 0;
        }
    }
    const bt::Camera* camera = bt::Camera::main(world).get();
    if (_next >= _route.points.size() || !camera)
    {
        bt::InputKit::setAxis("Horizontal", 0.0f);
        bt::InputKit::setAxis("Vertical", 0.0f);
        return false;
    }
    bt::Vec3 toward = _route.points[_next] - at;
    toward.y = 0.0f;
    toward = glm::normalize(toward);
    bt::Vec3 forward = camera->transform().forward();
    forward.y = 0.0f;
    forward = glm::normalize(forward);
    // The camera's forward turned a quarter clockwise seen from above: (0, 0, 1) gives (1, 0, 0).
    // Both axes are flattened first, so the camera's pitch does not weaken the stick.
    const bt::Vec3 right(forward.z, 0.0f, -forward.x);
    bt::InputKit::setAxis("Horizontal", glm::dot(toward, right));
    bt::InputKit::setAxis("Vertical", glm::dot(toward, forward));
    return true;
}

bool RouteDriver::turnAhead(const bt::Vec3& at) const
{
    const size_t n = _route.points.size();
    const bt::Vec3 heading = _route.points[_next] - at;
    float along = flat(at, _route.points[_next]);
    // Walks the legs after the next point until 25 m are covered or an open route ends. On a
    // right-angle arc of radius 6 entered straight, the first leg turns about 8 degrees and the
    // second about 31, so the second reports the turn.
    for (size_t i = _next; along < CORNER_SLOWING && (_route.loop || i + 1 < n); i = (i + 1) % n)
    {
        const bt::Vec3 leg = _route.points[(i + 1) % n] - _route.points[i];
        if (std::fabs(wrapDegrees(yawOf(leg) - yawOf(heading))) > 30.0f)
        {
            return true;
        }
        along += flat(_route.points[(i + 1) % n], _route.points[i]);
    }
    return false;
}

bool RouteDriver::somethingAhead(bt::SceneObject& car) const
{
    const bt::Vec3 nose = car.transform().position() + car.transform().forward() * 2.6f + bt::Vec3(0, 0.7f, 0);
    bt::RaycastHit hit;
    if (!bt::Physics::raycast(nose, car.transform().forward(), hit, BRAKING_RANGE, bt::Layers::defaultRayMask(),
                              bt::QueryTriggers::Ignore))
    {
        return false;
    }
    const bt::SceneObject* other = hit.object();
    // Only cars and people count; a wall or a house as the hit does not make the driver brake.
    return other && (other->compareTag("VehicleCollider") || other->compareTag("Human"));
}

void RouteDriver::step(bt::SceneObject& car)
{
    const bt::Vec3 at = car.transform().position();
    const size_t n = _route.points.size();
    // On to the next point once the car is level with it.
    while (_next < n && flat(at, _route.points[_next]) < LOOK_AHEAD)
    {
        // Moves on while the point is still 5 m off, which keeps the target ahead of the car and
        // can pass several close arc points in one frame. An open route ends with _next at n.
        _next = _route.loop ? (_next + 1) % n : _next + 1;
    }
    const bt::VehicleController* drive = car.getComponent<bt::VehicleController>();
    if (_next >= n || !drive)
    {
        bt::InputKit::setAxis("Horizontal", 0.0f);
        bt::InputKit::setAxis("Vertical", 0.0f);
        return;
    }
    const bt::Vec3& target = _route.points[_next];
    const float steer = wrapDegrees(yawOf(target - at) - yawOf(car.transform().forward()));
    bt::InputKit::setAxis("Horizontal", std::clamp(steer / FULL_LOCK_DEG, -1.0f, 1.0f));
    // The steering test keeps the car slow while it is still turning, even when the route ahead is
    // already straight.
    const float wanted = turnAhead(at) || std::fabs(steer) > 20.0f ? CORNER_KMH : TOWN_KMH;
    // Above the wanted speed the car coasts; the brake is used only for something ahead.
    float pedal = drive->speedKmh() < wanted ? 1.0f : 0.0f;
    if (somethingAhead(car))
    {
        // The brake is let go at 1 km/h or less, so a car that has stopped gets no negative pedal.
        pedal = drive->speedKmh() > 1.0f ? -1.0f : 0.0f;
    }
    bt::InputKit::setAxis("Vertical", pedal);
}
} // namespace game::test

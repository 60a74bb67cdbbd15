// What a player sees of the city's life around them, and two simple players for long city runs: a
// walker that follows points along the sidewalks by the stick, and a driver that follows points
// along the lanes at town speed and brakes for what is in front of the car.
#pragma once

#include "engine/core/Core.h"

#include <unordered_map>
#include <vector>

namespace game::test
{
// Live pedestrians (not the dead) and traffic cars near a point; a car moving is one that went
// more than a metre since the last count.
struct Around
{
    int people = 0;
    int cars = 0;
    int movingCars = 0;
};

class CityLife
{
public:
    Around count(const bt::Vec3& at, float peopleRadius, float carRadius);
    // Called every frame: how many pedestrians and traffic cars have come into the city (made, or
    // back from the pool) where the main camera sees them, nearer than it draws and with no house
    // in between, since the first frame.
    int watchAppearances(bt::World& world);

private:
    std::unordered_map<uint64_t, bt::Vec3> _lastSeen;
    std::unordered_map<uint64_t, bool> _active; // of the last frame
    bool _started = false;
    int _popped = 0;
};

// A route of points on the ground, followed in order; `loop` starts again at the first.
struct Route
{
    std::vector<bt::Vec3> points;
    bool loop = false;
};

// The route through these corners with each corner turned on an arc of the radius (as the lanes
// turn), so a car following it keeps to its lane.
Route roundedRoute(const std::vector<bt::Vec3>& corners, float radius, bool loop);

// Steers the player on foot toward the route's next point, relative to the camera's view.
class RouteWalker
{
public:
    explicit RouteWalker(Route route) : _route(std::move(route)) {}
    // Sets the stick for this frame; false once the route is done.
    bool step(bt::World& world, const bt::Vec3& at);

private:
    Route _route;
    size_t _next = 0;
};

// Drives a car along the route: steers at a point a little ahead on it, holds town speed (slower
// before a corner) and brakes for a car or a person just ahead.
class RouteDriver
{
public:
    static constexpr float TOWN_KMH = 30.0f;
    static constexpr float CORNER_KMH = 15.0f;

    explicit RouteDriver(Route route) : _route(std::move(route)) {}
    void step(bt::SceneObject& car);

private:
    bool somethingAhead(bt::SceneObject& car) const;
    bool turnAhead(const bt::Vec3& at) const; // the route turns within the slowing distance
    Route _route;
    size_t _next = 0;
};
} // namespace game::test

// The road ahead of a driving bot: the points it is going to drive through, planned from the road
// map a little way ahead of the car. At each branch it draws once whether to carry straight on,
// so the route wanders the whole city instead of circling one block. The draws come from a seed
// of its own: the same seed drives the same route, and the game's random stream is left alone.
#pragma once

#include "game/bot/RoadMap.h"

#include <cstdint>
#include <vector>

namespace game
{
class RoutePlan
{
public:
    // A car joins its lane at the point nearest to the spot this far ahead of it.
    static constexpr float JOIN_LEAD = 6.0f;

    RoutePlan(const RoadMap& map, uint32_t seed, float straightChance);

    // A route from where the car is to the lane point within `reach` of the spot just ahead of it
    // whose lane heads the car's way (within 60 degrees), and on along the lanes; false, with no
    // route, when there is no such point.
    bool join(const bt::Vec3& at, const bt::Vec3& heading, float reach);
    bool joined() const { return _points.size() >= 2; }
    void clear();

    // Drops the points the car has passed and plans on until the route reaches `ahead` metres
    // beyond the car. A dead end (an open lane with no branch) ends the planning.
    void advance(const bt::Vec3& at, float ahead);

    // The point `distance` along the route from the car's foot on it (clamped to the route's end).
    bt::Vec3 pointAhead(const bt::Vec3& at, float distance) const;
    // The car's foot, then points every `spacing` metres along the route up to `length` (the route's
    // end closes the list). Clears `out`.
    void sample(const bt::Vec3& at, float spacing, float length, std::vector<bt::Vec3>& out) const;
    // The flat distance from the car to the segment it is on.
    float offRoute(const bt::Vec3& at) const;
    // Metres of route planned from the car's foot.
    float lengthAhead(const bt::Vec3& at) const;

    const std::vector<bt::Vec3>& points() const { return _points; }
    int branchesTaken() const { return _branchesTaken; }

private:
    bool extend();
    // The car's foot on the first segment, and how far along that segment it lies (0..1).
    bt::Vec3 foot(const bt::Vec3& at, float* along = nullptr) const;
    float random();

    const RoadMap& _map;
    RoadPoint _last; // the lane point the planned route ends at
    std::vector<bt::Vec3> _points;
    uint32_t _state;
    float _straightChance;
    int _branchesTaken = 0;
};
} // namespace game

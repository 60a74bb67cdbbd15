/*
 * Keeps a rolling line of points ahead of the car, grown along the map's lanes and trimmed behind.
 * A route starts with join; advance then drops passed segments and extends the far end, and the
 * measuring methods work from the car's foot on the first segment. That makes regular advance
 * calls necessary, as later segments are not searched for a nearer foot.
 */
#include "game/bot/RoutePlan.h"

#include <algorithm>

namespace game
{
// Xorshift would stay at zero forever, so a zero seed is replaced.
RoutePlan::RoutePlan(const RoadMap& map, uint32_t seed, float straightChance)
    : _map(map), _state(seed == 0 ? 0x9E3779B9u : seed), _straightChance(straightChance)
{
}

bool RoutePlan::join(const bt::Vec3& at, const bt::Vec3& heading, float reach)
{
    clear();
    // The search is centred ahead of the car, so reach counts from that shifted point.
    const RoadPoint start = _map.nearest(at + onGround(heading) * JOIN_LEAD, heading, reach);
    if (!start.valid())
    {
        return false;
    }
    _last = start;
    _points.push_back(at);
    _points.push_back(_map.at(start));
    return true;
}

void RoutePlan::clear()
{
    _points.clear();
    _last = {};
}

void RoutePlan::advance(const bt::Vec3& at, float ahead)
{
    if (!joined())
    {
        return;
    }
    // Passed: the car's foot has reached the end of the first segment, or the car is at that end.
    const auto passedFirst = [&]
    {
        float along = 0.0f;
        foot(at, &along);
        return along >= 1.0f || groundDistance(at, _points[1]) < 1.0f;
    };
    for (;;)
    {
        // Two points must remain, because foot reads the first segment.
        while (_points.size() > 2 && passedFirst())
        {
            _points.erase(_points.begin());
        }
        if (lengthAhead(at) >= ahead || !extend())
        {
            return;
        }
    }
}

bool RoutePlan::extend()
{
    if (!_last.valid())
    {
        return false;
    }
    RoadPoint next = _map.next(_last);
    const std::vector<RoadPoint>& branches = _map.branches(_last);
    // At an open lane's end a branch is taken without drawing for it.
    if (!branches.empty() && (!next.valid() || random() < _straightChance))
    {
        // With two branches, a draw of 0.7 gives 1.4 and picks index 1.
        const size_t pick = std::min(branches.size() - 1, static_cast<size_t>(random() * branches.size()));
        next = branches[pick];
        ++_branchesTaken;
    }
    // Stored even when invalid, so later calls stop at once after a dead end.
    _last = next;
    if (!next.valid())
    {
        return false;
    }
    _points.push_back(_map.at(next));
    return true;
}

bt::Vec3 RoutePlan::foot(const bt::Vec3& at, float* along) const
{
    const bt::Vec3 a = _points[0];
    const bt::Vec3 ab = _points[1] - a;
    const float len2 = glm::dot(onGround(ab), onGround(ab));
    // A segment without length counts as fully travelled, which lets advance drop it.
    const float t = len2 > 1e-6f ? glm::dot(onGround(at - a), onGround(ab)) / len2 : 1.0f;
    if (along)
    {
        *along = t;
    }
    return a + ab * std::clamp(t, 0.0f, 1.0f);
}

bt::Vec3 RoutePlan::pointAhead(const bt::Vec3& at, float distance) const
{
    if (!joined())
    {
        return at;
    }
    bt::Vec3 from = foot(at);
    for (size_t i = 1; i < _points.size(); ++i)
    {
        const float step = groundDistance(from, _points[i]);
        // For 10 m with 4 m left on the first segment, 6 m carry over; an 8 m segment is then
        // entered by 6/8.
        if (step >= distance && step > 0.0f)
        {
            return from + (_points[i] - from) * (distance / step);
        }
        distance -= step;
        from = _points[i];
    }
    return _points.back();
}

void RoutePlan::sample(const bt::Vec3& at, float spacing, float length, std::vector<bt::Vec3>& out) const
{
    out.clear();
    if (!joined())
    {
        return;
    }
    out.push_back(foot(at));
    const float total = std::min(length, lengthAhead(at));
    // Spacing must be positive for the loop to end; 3 over 10 m gives 0, 3, 6, 9 and the closing
    // 10.
    for (float s = spacing; s < total; s += spacing)
    {
        out.push_back(pointAhead(at, s));
    }
    out.push_back(pointAhead(at, total));
}

float RoutePlan::offRoute(const bt::Vec3& at) const { return joined() ? groundDistance(at, foot(at)) : 0.0f; }

float RoutePlan::lengthAhead(const bt::Vec3& at) const
{
    if (!joined())
    {
        return 0.0f;
    }
    float length = groundDistance(foot(at), _points[1]);
    for (size_t i = 2; i < _points.size(); ++i)
    {
        length += groundDistance(_points[i - 1], _points[i]);
    }
    return length;
}

float RoutePlan::random()
{
    // xorshift32: enough for route choices, and independent of the game's own random stream.
    _state ^= _state << 13;
    _state ^= _state >> 17;
    _state ^= _state << 5;
    // A float holds the remaining 24 bits exactly, so the result stays below 1 and a chance of 1
    // always succeeds.
    return static_cast<float>(_state >> 8) / 16777216.0f;
}
} // namespace game

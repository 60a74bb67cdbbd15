/*
 * Builds a smooth list of points through the numbered waypoint children of an object and caches
 * it. points() compares a stamp of the transforms and the closed flag with those of the last
 * build, and runs build() when they differ. build() collects, sorts and thins out the waypoints,
 * then samples a curve between neighbours so that a waypoint's number fixes its index in the list.
 * stepIndex() holds the rule for walking that list, open or closed.
 */
#include "kits/spline/SplinePath.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace bt
{
BT_REGISTER_COMPONENT(SplinePath)

void SplinePath::describe(TypeBuilder<SplinePath>& t)
{
    t.field("closed", &SplinePath::closed);
}

namespace
{
struct Waypoint
{
    int number;
    Vec3 position;
};

std::string_view trim(std::string_view s)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && isSpace(s.front()))
    {
        s.remove_prefix(1);
    }
    while (!s.empty() && isSpace(s.back()))
    {
        s.remove_suffix(1);
    }
    return s;
}

// Uniform Catmull-Rom between p1 and p2: passes through every waypoint.
Vec3 catmullRom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float t)
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    // At t = 0 only p1 is left; at t = 1 the p0 and p3 terms cancel and p2 remains, so
    // neighbouring segments meet.
    return 0.5f * ((2.0f * p1) + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}
} // namespace

std::optional<int> SplinePath::waypointNumber(std::string_view name)
{
    if (!name.starts_with(WAYPOINT_PREFIX))
    {
        return std::nullopt;
    }
    const std::string_view rest = trim(name.substr(WAYPOINT_PREFIX.size()));
    int value = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    // The number must fill the rest of the name: after the prefix " 12 " gives 12, while "12a",
    // "-3", an empty rest or a value too big for int give none.
    if (ec != std::errc() || end != rest.data() + rest.size() || rest.empty() || value < 0)
    {
        return std::nullopt;
    }
    return value;
}

int SplinePath::stepIndex(int i, int direction, int count, bool isClosed)
{
    if (count <= 0)
    {
        return -1;
    }
    const int next = i + (direction < 0 ? -1 : 1);
    if (next >= 0 && next < count)
    {
        return next;
    }
    // With 4 closed points, 3 steps forward to 0 and 0 steps back to 3. A single point has no
    // neighbour even when closed.
    return isClosed && count > 1 ? (next + count) % count : -1;
}

int SplinePath::segmentCount() const
{
    const int n = pointCount();
    if (n < 2)
    {
        return 0;
    }
    return closed ? n : n - 1;
}

int SplinePath::waypointCount() const
{
    // Called for its effect: it refreshes _waypoints if the path has changed.
    points();
    return _waypoints;
}

uint64_t SplinePath::shapeStamp() const
{
    // Any moved, added or removed child changes the sum of stamps or the count.
    uint64_t stamp = transform().worldChangeStamp() * 31u + transform().childCount();
    for (const Transform* child : transform().children())
    {
        stamp += child->worldChangeStamp();
    }
    return stamp;
}

// The reference is to the cache itself, which a later build clears and refills, so references to
// its elements must not be kept across changes.
const std::vector<Vec3>& SplinePath::points() const
{
    const uint64_t stamp = shapeStamp();
    if (!_built || stamp != _builtStamp || _closedWhenBuilt != closed)
    {
        _builtStamp = stamp;
        build();
    }
    return _points;
}

void SplinePath::rebuild() const
{
    // Storing the stamp here spares the next points() call a second build.
    _builtStamp = shapeStamp();
    build();
}

void SplinePath::build() const
{
    // Set before the early return below, so a path without waypoints also counts as built.
    _built = true;
    _closedWhenBuilt = closed;
    _points.clear();

    std::vector<Waypoint> wps;
    for (const Transform* child : transform().children())
    {
        if (auto n = waypointNumber(child->object().name()))
        {
            wps.push_back({*n, child->position()});
        }
    }
    // The sort must be stable: among equal numbers the earlier child stays first, and that is the
    // one std::unique keeps.
    std::stable_sort(wps.begin(), wps.end(), [](const Waypoint& a, const Waypoint& b) { return a.number < b.number; });
    const auto dup = std::adjacent_find(wps.begin(), wps.end(),
                                        [](const Waypoint& a, const Waypoint& b) { return a.number == b.number; });
    if (dup != wps.end())
    {
        Log::error("SplinePath '" + name() + "': two waypoints numbered " + std::to_string(dup->number) +
                   "; the second is ignored");
        wps.erase(std::unique(wps.begin(), wps.end(),
                              [](const Waypoint& a, const Waypoint& b) { return a.number == b.number; }),
                  wps.end());
    }
    _waypoints = static_cast<int>(wps.size());
    if (wps.empty())
    {
        return;
    }

    // Up to the first waypoint's own index the path waits at that waypoint.
    _points.assign(static_cast<size_t>(pointIndexOfWaypoint(wps.front().number)), wps.front().position);

    const int n = static_cast<int>(wps.size());
    const bool loop = closed && n > 1;
    // The curve needs a neighbour on both sides of each segment. With 4 waypoints, k = -1 gives
    // waypoint 3 on a loop, while an open path repeats its first one.
    const auto at = [&](int k) -> const Vec3& {
        if (loop)
        {
            return wps[static_cast<size_t>((k % n + n) % n)].position;
        }
        return wps[static_cast<size_t>(std::clamp(k, 0, n - 1))].position;
    };
    const int segments = loop ? n : n - 1;
    for (int k = 0; k < segments; ++k)
    {
        // The closing segment of a loop takes one waypoint step.
        const int steps = k + 1 < n ? wps[static_cast<size_t>(k + 1)].number - wps[static_cast<size_t>(k)].number : 1;
        // Gaps in the numbering take up indices too: from waypoint 2 to 5 there are 3 *
        // POINTS_PER_WAYPOINT samples, so waypoint 5 still lands on its own index.
        const int samples = steps * POINTS_PER_WAYPOINT;
        for (int j = 0; j < samples; ++j)
        {
            // t stays below 1 because the next segment starts with that waypoint; otherwise it
            // would be in the list twice.
            const float t = static_cast<float>(j) / static_cast<float>(samples);
            _points.push_back(catmullRom(at(k - 1), at(k), at(k + 1), at(k + 2), t));
        }
    }
    if (!loop)
    {
        // No segment follows on an open path, so the last waypoint is added here. For a single
        // waypoint this is the only point after the leading run.
        _points.push_back(wps.back().position);
    }
}
} // namespace bt
